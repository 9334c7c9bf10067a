// Installed library theme versions: one immutable record file per version,
// guarded across processes by the version's own lock file, which is always
// taken before the store's lock and never deleted.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kestrune_ui_kit/prefs/prefs_store.hpp"
#include "kestrune_ui_kit/themes/library_theme.hpp"
#include "prefs/atomic_file.hpp"
#include "text/unicode_text.hpp"
#include "vorlinth_domain/file_read.hpp"
#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_secrets/encoding.hpp"

namespace kestrune_ui_kit {
namespace {

namespace fs = std::filesystem;
using StoreCategory = Error::Preferences::Category;
using vorlinth_domain::UniqueFd;

// A product's library choice is stored under this prefix plus the product key, its built-in choice
// under the bare key. restore_builtin_theme_choice spells out the same prefix, so both must change
// together.
constexpr std::string_view installed_theme_key_prefix = "library-theme:";

std::unexpected<Error> installed_theme_refused() {
    return std::unexpected(Error{Error::Preferences{StoreCategory::InvalidData, "Invalid theme package"}});
}

std::unexpected<Error> installed_theme_conflict() {
    return std::unexpected(
        Error{Error::Preferences{StoreCategory::AlreadyExists, "Conflicting immutable theme version"}});
}

// Only the last extension is replaced: "a.b.json" becomes "a.b.lock", so each version has its own
// lock file.
fs::path installed_lock_path(const fs::path& record) {
    fs::path lock = record;
    lock.replace_extension("lock");
    return lock;
}

// Opens the version's lock file and takes its exclusive lock; closing the
// descriptor releases it.
std::expected<UniqueFd, Error> installed_theme_lock(const fs::path& record, bool wait) {
    const fs::path path = installed_lock_path(record);
    // O_CREAT makes the file but not its folder, so a missing product folder is an error here.
    // O_CLOEXEC matters because a descriptor inherited by a started program would keep the lock
    // held.
    UniqueFd lock(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (!lock) return std::unexpected(atomic_file_os_error(errno, path.string()));
    while (::flock(lock.get(), wait ? LOCK_EX : LOCK_EX | LOCK_NB) != 0) {
        // A signal only interrupts the wait, so it is tried again. With LOCK_NB a lock held
        // elsewhere is returned as an error at once.
        if (errno == EINTR) continue;
        return std::unexpected(atomic_file_os_error(errno, path.string()));
    }
    return lock;
}

std::string installed_theme_digest(std::string_view payload) {
    return vorlinth_secrets::lower_hex(
        vorlinth_secrets::sha256(std::span(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size())));
}

std::string installed_theme_entry(std::string_view product) {
    return std::string(installed_theme_key_prefix) + std::string(product);
}

// read_theme_choice splits this value at its dot and refuses a value with none or more than one.
std::string installed_theme_value(std::string_view theme_id, std::string_view version_id) {
    return std::string(theme_id) + "." + std::string(version_id);
}

// The record path, the store path and the version's lock taken without
// waiting: what applying and removing a version start with.
struct InstalledThemeHeld {
    fs::path record;
    fs::path store;
    // The lock lasts as long as this struct, so a caller that keeps it until returning also covers
    // its write to the store.
    UniqueFd lock;
};

std::expected<InstalledThemeHeld, Error> installed_theme_held(std::string_view product, std::string_view theme_id,
                                                              std::string_view version_id) {
    auto path = installed_theme_path(product, theme_id, version_id);
    if (!path) return std::unexpected(path.error());
    auto store = color_theme_store_path();
    if (!store) return std::unexpected(store.error());
    // Taken last, so a refused id or an unknown store path creates no lock file.
    auto lock = installed_theme_lock(*path, false);
    if (!lock) return std::unexpected(lock.error());
    return InstalledThemeHeld{std::move(*path), std::move(*store), std::move(*lock)};
}

}  // namespace

std::expected<fs::path, Error> installed_theme_dir() {
    auto store = color_theme_store_path();
    if (!store) return std::unexpected(store.error());
    // A bare file name has no parent folder, and the result would then depend on the working
    // directory.
    if (store->parent_path().empty()) return installed_theme_refused();
    return store->parent_path() / "installed-themes";
}

std::expected<fs::path, Error> installed_theme_path(std::string_view product, std::string_view theme_id,
                                                   std::string_view version_id) {
    // These strings become a folder name and a file name, so they are checked before any path is
    // built. Product "p", theme "a" and version "b" give p/a.b.json inside the installed themes
    // folder.
    if (!is_family_product_key(product) || !account::is_library_id(theme_id) || !account::is_library_id(version_id))
        return installed_theme_refused();
    auto dir = installed_theme_dir();
    if (!dir) return std::unexpected(dir.error());
    return *dir / std::string(product) / (installed_theme_value(theme_id, version_id) + ".json");
}

std::expected<CachedTheme, Error> read_cached_theme(const fs::path& path) {
    auto bytes = vorlinth_domain::read_regular_file(path, installed_record_max_bytes);
    if (!bytes) {
        // An oversized record counts as an invalid package, not as a read error.
        if (bytes.error().too_large_size()) return installed_theme_refused();
        return std::unexpected(file_read_error(bytes.error(), path.string()));
    }
    auto record = CachedTheme::read(*bytes);
    if (!record) {
        if (std::holds_alternative<Error::DigestMismatch>(record.error().error)) return installed_theme_refused();
        return std::unexpected(Error{Error::Preferences{StoreCategory::InvalidData, record.error().message()}});
    }
    if (record->schema_version != 1) return installed_theme_refused();
    return record;
}

std::expected<ThemePack, Error> store_cached_theme(std::string_view product, std::string_view theme_id,
                                                   std::string_view version_id, std::string_view payload,
                                                   std::string_view sha256, std::uint64_t pack_version) {
    auto path = installed_theme_path(product, theme_id, version_id);
    if (!path) return std::unexpected(path.error());
    const std::string digest = installed_theme_digest(payload);
    // The digest is compared as text, so sha256 must be lower-case hex. This check and the package
    // parse come before the folder is created, so a bad delivery leaves nothing on disk.
    if (sha256 != digest) return installed_theme_refused();
    auto pack = read_theme_package(payload, product);
    if (!pack) return std::unexpected(pack.error());
    std::error_code ec;
    fs::create_directories(path->parent_path(), ec);
    if (ec) return std::unexpected(atomic_file_os_error(ec.value(), path->parent_path().string()));
    // Waits, unlike applying and removing: of two processes storing the same version, the second
    // continues once the first is done and then finds its record.
    auto lock = installed_theme_lock(*path, true);
    if (!lock) return std::unexpected(lock.error());

    // An existing record that cannot be read or parsed does not block the store; it falls through
    // and is overwritten.
    if (auto existing = read_cached_theme(*path); existing && read_theme_package(existing->payload, product)) {
        if (existing->sha256 != digest) return installed_theme_conflict();
        // A stored version of 0 may still be filled in: 0 followed by 5 rewrites the record with
        // 5, while 5 followed by 6, or by 0, is a conflict.
        if (existing->version != 0 && existing->version != pack_version) return installed_theme_conflict();
        // An identical re-delivery leaves the record as it is.
        if (existing->version == pack_version) return pack;
    }
    if (!trim_unicode(payload)) return installed_theme_refused();
    auto record = CachedTheme::for_payload(std::string(payload), pack_version).write();
    if (!record) return installed_theme_refused();
    if (auto written = write_file_atomically(*path, *record); !written) return std::unexpected(written.error());
    return pack;
}

// Takes no lock itself. apply_installed_theme calls this through load_installed_theme while
// holding the version's lock, and flock on a newly opened descriptor would conflict with that lock
// even within one process.
std::expected<std::pair<ThemePack, std::uint64_t>, Error> load_installed_theme_with_version(
    std::string_view product, std::string_view theme_id, std::string_view version_id) {
    auto path = installed_theme_path(product, theme_id, version_id);
    if (!path) return std::unexpected(path.error());
    auto record = read_cached_theme(*path);
    if (!record) return std::unexpected(record.error());
    auto pack = read_theme_package(record->payload, product);
    if (!pack) return std::unexpected(pack.error());
    return std::pair{std::move(*pack), record->version};
}

std::expected<ThemePack, Error> load_installed_theme(std::string_view product, std::string_view theme_id,
                                                     std::string_view version_id) {
    auto loaded = load_installed_theme_with_version(product, theme_id, version_id);
    if (!loaded) return std::unexpected(loaded.error());
    return std::move(loaded->first);
}

std::expected<void, Error> apply_installed_theme(std::string_view product, std::string_view theme_id,
                                                 std::string_view version_id) {
    auto held = installed_theme_held(product, theme_id, version_id);
    if (!held) return std::unexpected(held.error());
    auto& [path, store, lock] = *held;
    // The pack is loaded only to prove that the record reads and parses before the store names it.
    // The held lock keeps remove_installed_theme from taking the record away between this check
    // and the write.
    if (auto pack = load_installed_theme(product, theme_id, version_id); !pack) return std::unexpected(pack.error());
    return color_theme_store::write_entry(store, installed_theme_entry(product),
                                          installed_theme_value(theme_id, version_id));
}

std::expected<void, Error> remove_installed_theme(std::string_view product, std::string_view theme_id,
                                                  std::string_view version_id) {
    // The product folder is not created: without it nothing was installed
    // and opening the lock file says so.
    auto held = installed_theme_held(product, theme_id, version_id);
    if (!held) return std::unexpected(held.error());
    auto& [record, store, lock] = *held;
    const fs::path* path = &record;
    const fs::path folder = path->parent_path();
    // The temporary folder sits beside the record, so both renames stay within one directory tree
    // and move the record without copying it. mkdir fails when the name is taken, and its errno is
    // handed back to create_unique_temporary.
    auto aside = create_unique_temporary(folder, [](const fs::path& candidate) {
        return ::mkdir(candidate.c_str(), 0755) == 0 ? 0 : errno;
    });
    if (!aside) return std::unexpected(aside.error());
    const fs::path moved = *aside / "theme.json";
    std::error_code ec;
    // A record that is already gone is not an error: the store entry is still dealt with, so a
    // removal that was cut short can be repeated.
    if (::rename(path->c_str(), moved.c_str()) != 0 && errno != ENOENT) {
        // Saved first, because remove_all may overwrite errno.
        const int code = errno;
        fs::remove_all(*aside, ec);
        return std::unexpected(atomic_file_os_error(code, path->string()));
    }
    // The record is only moved aside until this write succeeds, so a failure can still be undone.
    // The last argument is the value apply_installed_theme writes for this version.
    auto cleared = color_theme_store::write_entry(store, installed_theme_entry(product), "",
                                                  installed_theme_value(theme_id, version_id));
    if (cleared) {
        fs::remove_all(*aside, ec);
        if (ec) return std::unexpected(atomic_file_os_error(ec.value(), aside->string()));
        return {};
    }
    // The store kept naming this version: the record goes back. When even
    // that fails the folder stays, so the record is not lost.
    if (fs::exists(moved, ec)) {
        if (::rename(moved.c_str(), path->c_str()) == 0) fs::remove_all(*aside, ec);
    } else {
        // Nothing was moved because the record was already missing, so only the empty folder has
        // to go.
        fs::remove_all(*aside, ec);
    }
    // The caller gets the store's error, whether or not the record could be put back.
    return std::unexpected(cleared.error());
}

std::expected<ThemeChoice, Error> read_theme_choice(const fs::path& store, std::string_view product) {
    if (!is_family_product_key(product)) return installed_theme_refused();
    auto entries = color_theme_store::parse(store);
    if (!entries) return std::unexpected(entries.error());
    // The library entry is looked at first and wins over a built-in one. If its value is malformed
    // the read fails instead of falling back to the built-in choice.
    if (const auto it = entries->find(installed_theme_entry(product)); it != entries->end() && it->second) {
        const std::string& value = *it->second;
        const auto dot = value.find('.');
        // "a.b" passes; "ab" and "a.b.c" are refused.
        if (dot == std::string::npos || value.find('.', dot + 1) != std::string::npos) return installed_theme_refused();
        std::string theme = value.substr(0, dot);
        std::string version = value.substr(dot + 1);
        if (!account::is_library_id(theme) || !account::is_library_id(version)) return installed_theme_refused();
        return ThemeChoice{ThemeChoice::Library{std::move(theme), std::move(version)}};
    }
    if (const auto it = entries->find(std::string(product)); it != entries->end() && it->second)
        return ThemeChoice{ThemeChoice::Builtin{*it->second}};
    // Neither entry has a value, so the choice is left at its default.
    return ThemeChoice{};
}

}  // namespace kestrune_ui_kit
