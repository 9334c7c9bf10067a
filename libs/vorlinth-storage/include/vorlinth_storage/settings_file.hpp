#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "vorlinth_domain/json/json_error.hpp"
#include "vorlinth_storage/recovery_notice.hpp"
#include "vorlinth_storage/storage_error.hpp"

namespace vorlinth_storage {

// The size limit of a settings file, of its backup and of bytes to be saved.
inline constexpr std::uint64_t kSettingsSizeLimit = 4 * 1024 * 1024;

// Turns a settings file's bytes into its record, or gives the JSON error.
template <class T>
using SettingsReader = std::function<std::expected<T, vorlinth_domain::JsonError>(std::string_view)>;

// What a caller makes of a value read from a file that someone other than
// this user and root could have changed (its owner or mode, or a folder on
// its way, let them): the value changed in place into what may be used, and
// the bytes that stand for it, which a restore then writes in place of the
// backup's, so that nothing another user wrote becomes a file of this
// user's. An empty function keeps the value as read and restores the
// backup's own bytes: for a file that decides nothing another user could
// turn against this one.
template <class T>
using SettingsDistrust = std::function<std::expected<std::string, vorlinth_domain::JsonError>(T&)>;

// What a settings load found.
template <class T>
struct LoadedSettings {
    T value;
    // Why someone else could have changed the file the value came from (the
    // backup, when it stood in), judged on what was opened and read; the
    // value is then what the caller's `SettingsDistrust` made of it.
    std::optional<vorlinth_domain::TrustProblem> untrusted;
    // When the backup stood in: the file rewritten from it (with the
    // distrusted bytes, when the backup was not trusted), the backup's time,
    // and where the damaged file now lies (no such place when the file was
    // missing), for the caller to tell the person.
    std::optional<BackupRecovery> restored;
};

namespace detail {
// Parses bytes and keeps the value on the caller's side; returns the JSON
// error when they do not parse.
using SettingsParser = std::function<std::optional<vorlinth_domain::JsonError>(std::string_view)>;
// Makes the value the parser last kept the distrusted one and gives its
// bytes; empty: kept as read.
using SettingsDistruster = std::function<std::expected<std::string, vorlinth_domain::JsonError>()>;
struct SettingsFound {
    std::optional<vorlinth_domain::TrustProblem> untrusted;
    std::optional<BackupRecovery> restored;
};
// A value parsed (the parser's last success holds it), or none when neither
// the file nor its backup exists.
std::expected<std::optional<SettingsFound>, StorageError> load_settings(const std::filesystem::path& path,
                                                                        const SettingsParser& parse,
                                                                        const SettingsDistruster& distrust);
std::expected<std::optional<std::filesystem::path>, StorageError> save_settings(const std::filesystem::path& path,
                                                                                std::string_view bytes,
                                                                                const SettingsParser& parse);
}  // namespace detail

// Loads a small JSON settings file that keeps its last good content in
// "<name>.bak". A missing file is recreated from a good backup; a damaged one
// (or one over 4 MiB) is set aside as "<name>.corrupt-<uuid>" and replaced by
// the backup. Gives nothing when neither file exists. Other read failures
// (I/O errors, a link on the way that another user could have placed) are
// returned without looking at the backup. Each file is opened once, by the
// walk that judges who could have changed it, and a value from one that
// someone else could have is what `distrust` makes of it, also in the file a
// restore writes.
template <class T>
std::expected<std::optional<LoadedSettings<T>>, StorageError> load_settings_with_backup(
    const std::filesystem::path& path, const SettingsReader<T>& read, const SettingsDistrust<T>& distrust) {
    std::optional<T> value;
    detail::SettingsDistruster distruster;
    if (distrust) distruster = [&]() { return distrust(*value); };
    auto loaded = detail::load_settings(
        path,
        [&](std::string_view bytes) -> std::optional<vorlinth_domain::JsonError> {
            auto parsed = read(bytes);
            if (!parsed) return parsed.error();
            value = std::move(*parsed);
            return std::nullopt;
        },
        distruster);
    if (!loaded) return std::unexpected(loaded.error());
    if (!*loaded) return std::optional<LoadedSettings<T>>{};
    return LoadedSettings<T>{.value = std::move(*value),
                             .untrusted = std::move((*loaded)->untrusted),
                             .restored = std::move((*loaded)->restored)};
}

// Saves the complete new content of a settings file. The bytes must parse
// with `read` and fit in 4 MiB, else nothing is written. The current good
// content becomes the backup, unless someone other than this user and root
// could have changed it: then the backup gets the new bytes, so that what
// another user wrote is never kept as this user's own to come back with a
// damaged file. A current file that no longer parses (or is
// over 4 MiB) is set aside as "<name>.corrupt-<uuid>" (the backup keeps its
// last good content) so that a damaged file never blocks later saves. Gives
// the path it was set aside at, so that the caller can tell the user where
// the unreadable content went; none when the file read or was missing. A
// backup of another user's that this process cannot give its replacement
// stops the save before the file changes (`BackupOfAnotherUser`).
template <class T>
std::expected<std::optional<std::filesystem::path>, StorageError> save_settings_with_backup(
    const std::filesystem::path& path, std::string_view bytes, const SettingsReader<T>& read) {
    return detail::save_settings(path, bytes,
                                 [&](std::string_view candidate) -> std::optional<vorlinth_domain::JsonError> {
                                     auto parsed = read(candidate);
                                     if (!parsed) return parsed.error();
                                     return std::nullopt;
                                 });
}

}  // namespace vorlinth_storage
