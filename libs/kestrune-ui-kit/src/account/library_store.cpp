#include "kestrune_ui_kit/library_store.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "kestrune_ui_kit/account/account_records.hpp"
#include "kestrune_ui_kit/prefs_store.hpp"
#include "kestrune_ui_kit/theme_records.hpp"
#include "vorlinth_domain/unique_fd.hpp"

namespace kestrune_ui_kit {
namespace {

namespace fs = std::filesystem;
using LibraryStoreCategory = Error::Preferences::Category;

Error library_store_error(LibraryStoreCategory category, std::string text) {
    return Error{Error::Preferences{category, std::move(text)}};
}

// An installed record is the package document with its digest; the largest
// package (64 KiB) fits with room for the JSON around it.
constexpr std::size_t library_store_record_cap = 132096;

std::expected<fs::path, Error> store_folder() {
    auto store = color_theme_store_path();
    if (!store) return std::unexpected(store.error());
    if (store->parent_path().empty())
        return std::unexpected(library_store_error(LibraryStoreCategory::InvalidData, "Invalid theme package"));
    return store->parent_path();
}

bool theme_ids_valid(std::string_view product, std::string_view pack_id, std::string_view version_id) {
    return is_family_product_key(product) && account::is_library_id(pack_id) && account::is_library_id(version_id);
}

fs::path record_path(const fs::path& dir, std::string_view product, std::string_view pack_id,
                     std::string_view version_id) {
    return dir / std::string(product) / (std::string(pack_id) + "." + std::string(version_id) + ".json");
}

std::expected<std::string, Error> read_record(const fs::path& path) {
    const vorlinth_domain::UniqueFd f(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!f) return std::unexpected(library_store_error(LibraryStoreCategory::NotFound, std::strerror(errno)));
    std::string bytes;
    char buf[8192];
    while (bytes.size() <= library_store_record_cap) {
        const ssize_t n = ::read(f.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::unexpected(library_store_error(LibraryStoreCategory::System, std::strerror(errno)));
        if (n == 0) break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    if (bytes.size() > library_store_record_cap)
        return std::unexpected(library_store_error(LibraryStoreCategory::InvalidData, "Invalid theme package"));
    return bytes;
}

}  // namespace

std::expected<fs::path, Error> installed_theme_dir() {
    auto folder = store_folder();
    if (!folder) return std::unexpected(folder.error());
    return *folder / "installed-themes";
}

std::expected<fs::path, Error> scene_pack_dir(std::string_view product) {
    if (!account::is_library_id(product))
        return std::unexpected(library_store_error(LibraryStoreCategory::InvalidInput, "Invalid scene pack"));
    auto store = color_theme_store_path();
    if (!store || store->parent_path().empty())
        return std::unexpected(library_store_error(LibraryStoreCategory::InvalidInput, "Invalid scene pack"));
    return store->parent_path() / "installed-scenes" / std::string(product);
}

std::expected<void, Error> select_library_theme(const fs::path& store, std::string_view product,
                                                std::string_view pack_id, std::string_view version_id) {
    if (!theme_ids_valid(product, pack_id, version_id))
        return std::unexpected(library_store_error(LibraryStoreCategory::InvalidInput, "Invalid theme package"));
    auto dir = installed_theme_dir();
    if (!dir) return std::unexpected(dir.error());
    auto bytes = read_record(record_path(*dir, product, pack_id, version_id));
    if (!bytes) return std::unexpected(bytes.error());
    if (auto record = CachedTheme::read(*bytes); !record) return std::unexpected(record.error());
    return color_theme_store::write_entry(store, "library-theme:" + std::string(product),
                                          std::string(pack_id) + "." + std::string(version_id));
}

std::expected<void, Error> remove_installed_library_theme(std::string_view product, std::string_view pack_id,
                                                          std::string_view version_id) {
    if (!theme_ids_valid(product, pack_id, version_id))
        return std::unexpected(library_store_error(LibraryStoreCategory::InvalidInput, "Invalid theme package"));
    auto dir = installed_theme_dir();
    if (!dir) return std::unexpected(dir.error());
    std::error_code ec;
    fs::create_directories(*dir, ec);
    if (ec) return std::unexpected(library_store_error(LibraryStoreCategory::System, ec.message()));
    // Held until the record is gone; the downloads take the same lock.
    const vorlinth_domain::UniqueFd lock(::open((*dir / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (!lock) return std::unexpected(library_store_error(LibraryStoreCategory::System, std::strerror(errno)));
    while (::flock(lock.get(), LOCK_EX) != 0)
        if (errno != EINTR) return std::unexpected(library_store_error(LibraryStoreCategory::System, std::strerror(errno)));
    const fs::path record = record_path(*dir, product, pack_id, version_id);
    fs::path aside = record;
    aside += ".removing";
    // A reader sees the whole record or none: the rename is the removal.
    if (::rename(record.c_str(), aside.c_str()) != 0) {
        if (errno == ENOENT) return {};
        return std::unexpected(library_store_error(LibraryStoreCategory::System, std::strerror(errno)));
    }
    fs::remove(aside, ec);
    if (ec) return std::unexpected(library_store_error(LibraryStoreCategory::System, ec.message()));
    return {};
}

}  // namespace kestrune_ui_kit
