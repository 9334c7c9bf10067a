#include "kestrune_ui_kit/library_store.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "kestrune_ui_kit/account/account_answers.hpp"
#include "kestrune_ui_kit/account/account_records.hpp"
#include "kestrune_ui_kit/prefs_store.hpp"
#include "kestrune_ui_kit/theme_records.hpp"
#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_secrets/encoding.hpp"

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

// Held while the installed-theme folder changes; the removal takes it too.
std::expected<vorlinth_domain::UniqueFd, Error> lock_installed_themes(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return std::unexpected(library_store_error(LibraryStoreCategory::System, ec.message()));
    vorlinth_domain::UniqueFd lock(::open((dir / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (!lock) return std::unexpected(library_store_error(LibraryStoreCategory::System, std::strerror(errno)));
    while (::flock(lock.get(), LOCK_EX) != 0)
        if (errno != EINTR) return std::unexpected(library_store_error(LibraryStoreCategory::System, std::strerror(errno)));
    return lock;
}

// 64 hexadecimal digits naming the same bytes as the lower-case digest.
bool digest_matches(std::string_view text, std::string_view lower_digest) {
    if (text.size() != 64 || lower_digest.size() != 64) return false;
    for (std::size_t i = 0; i < 64; ++i) {
        char ch = text[i];
        if (ch >= 'A' && ch <= 'F') ch = static_cast<char>(ch - 'A' + 'a');
        if (ch != lower_digest[i]) return false;
    }
    return true;
}

}  // namespace

std::expected<InstalledTheme, Error> read_installed_theme(std::string_view product, std::string_view pack_id,
                                                          std::string_view version_id) {
    if (!theme_ids_valid(product, pack_id, version_id))
        return std::unexpected(library_store_error(LibraryStoreCategory::InvalidInput, "Invalid theme package"));
    auto dir = installed_theme_dir();
    if (!dir) return std::unexpected(dir.error());
    auto bytes = read_record(record_path(*dir, product, pack_id, version_id));
    if (!bytes) return std::unexpected(bytes.error());
    auto record = CachedTheme::read(*bytes);
    if (!record) return std::unexpected(record.error());
    auto pack = read_theme_package(record->payload, product);
    if (!pack) return std::unexpected(pack.error());
    return InstalledTheme{std::move(*pack), record->version};
}

std::expected<ThemePack, Error> load_installed_theme(std::string_view product, std::string_view pack_id,
                                                     std::string_view version_id) {
    auto installed = read_installed_theme(product, pack_id, version_id);
    if (!installed) return std::unexpected(installed.error());
    return std::move(installed->pack);
}

std::expected<CachedTheme, Error> store_cached_theme(std::string_view product, std::string_view pack_id,
                                                     std::string_view version_id, std::string_view payload,
                                                     std::string_view sha256, std::uint64_t version) {
    const auto refused = [] {
        return std::unexpected(library_store_error(LibraryStoreCategory::InvalidData, "Invalid theme package"));
    };
    if (!theme_ids_valid(product, pack_id, version_id)) return refused();
    CachedTheme record = CachedTheme::for_payload(std::string(payload), version);
    if (!digest_matches(sha256, record.sha256)) return refused();
    if (!read_theme_package(payload, product)) return refused();
    auto bytes = record.write();
    if (!bytes) return std::unexpected(bytes.error());
    auto dir = installed_theme_dir();
    if (!dir) return std::unexpected(dir.error());
    auto lock = lock_installed_themes(*dir);
    if (!lock) return std::unexpected(lock.error());
    const fs::path target = record_path(*dir, product, pack_id, version_id);
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) return std::unexpected(library_store_error(LibraryStoreCategory::System, ec.message()));
    if (auto kept = read_record(target)) {
        // A version is immutable once kept.
        auto old = CachedTheme::read(*kept);
        if (!old || old->payload != record.payload || old->version != record.version)
            return std::unexpected(
                library_store_error(LibraryStoreCategory::InvalidData, "Conflicting immutable theme version"));
        return record;
    }
    if (auto written = write_file_atomically(target, *bytes); !written) return std::unexpected(written.error());
    return record;
}

std::expected<void, Error> store_scene_pack(std::string_view product, std::string_view pack_id,
                                            std::string_view payload, std::string_view sha256) {
    const auto refused = [] {
        return std::unexpected(library_store_error(LibraryStoreCategory::InvalidInput, "Invalid scene pack"));
    };
    if (!account::is_library_id(pack_id) || payload.empty() || payload.size() > 16384) return refused();
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size());
    if (!digest_matches(sha256, vorlinth_secrets::lower_hex(vorlinth_secrets::sha256(bytes)))) return refused();
    auto doc = account::parse_strict_json(payload);
    if (!doc || !doc->is_object()) return refused();
    const auto format = doc->find("format");
    const auto named = doc->find("product");
    const auto name = doc->find("name");
    if (format == doc->end() || *format != "kestrune-scene-design") return refused();
    if (named == doc->end() || !named->is_string() || named->get_ref<const std::string&>() != product) return refused();
    if (name == doc->end() || !name->is_string()) return refused();
    auto dir = scene_pack_dir(product);
    if (!dir) return std::unexpected(dir.error());
    std::error_code ec;
    fs::create_directories(*dir, ec);
    if (ec) return std::unexpected(library_store_error(LibraryStoreCategory::System, ec.message()));
    return write_file_atomically(*dir / (std::string(pack_id) + ".json"), payload);
}

std::expected<std::optional<account::ThemeVersion>, Error> selected_library_theme(const fs::path& store,
                                                                                   std::string_view product) {
    auto entries = color_theme_store::parse(store);
    if (!entries) return std::unexpected(entries.error());
    const auto it = entries->find("library-theme:" + std::string(product));
    if (it == entries->end()) return std::optional<account::ThemeVersion>();
    const auto refused = [] {
        return std::unexpected(library_store_error(LibraryStoreCategory::InvalidData, "Invalid theme package"));
    };
    if (!it->second) return refused();
    const std::string_view value = *it->second;
    const auto dot = value.find('.');
    if (dot == std::string_view::npos) return refused();
    const std::string_view pack = value.substr(0, dot);
    const std::string_view version = value.substr(dot + 1);
    if (!account::is_library_id(pack) || !account::is_library_id(version)) return refused();
    return std::optional(account::ThemeVersion{std::string(pack), std::string(version)});
}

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
    // Only a version that loads is ever selected.
    if (auto installed = load_installed_theme(product, pack_id, version_id); !installed)
        return std::unexpected(installed.error());
    return color_theme_store::write_entry(store, "library-theme:" + std::string(product),
                                          std::string(pack_id) + "." + std::string(version_id));
}

std::expected<void, Error> remove_installed_library_theme(std::string_view product, std::string_view pack_id,
                                                          std::string_view version_id) {
    if (!theme_ids_valid(product, pack_id, version_id))
        return std::unexpected(library_store_error(LibraryStoreCategory::InvalidInput, "Invalid theme package"));
    auto dir = installed_theme_dir();
    if (!dir) return std::unexpected(dir.error());
    // Held until the record is gone; the downloads take the same lock.
    auto lock = lock_installed_themes(*dir);
    if (!lock) return std::unexpected(lock.error());
    std::error_code ec;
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
