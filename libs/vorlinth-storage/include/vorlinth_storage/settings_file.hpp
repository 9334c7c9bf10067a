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

namespace detail {
// Parses bytes and keeps the value on the caller's side; returns the JSON
// error when they do not parse.
using SettingsParser = std::function<std::optional<vorlinth_domain::JsonError>(std::string_view)>;
// True when a value was parsed (the parser's last success holds it), false
// when neither the file nor its backup exists. When the backup stood in,
// `restored` (if given) says so.
std::expected<bool, StorageError> load_settings(const std::filesystem::path& path, const SettingsParser& parse,
                                                std::optional<BackupRecovery>* restored = nullptr);
std::expected<std::optional<std::filesystem::path>, StorageError> save_settings(const std::filesystem::path& path,
                                                                                std::string_view bytes,
                                                                                const SettingsParser& parse);
}  // namespace detail

// Loads a small JSON settings file that keeps its last good content in
// "<name>.bak". A missing file is recreated from a good backup; a damaged one
// (or one over 4 MiB) is set aside as "<name>.corrupt-<uuid>" and replaced by
// the backup. Gives nothing when neither file exists. Other read failures
// (I/O errors) are returned without looking at the backup. When the backup
// stood in, `restored` (if given) is set to what was done: the file
// rewritten from the backup, the backup's time, and where the damaged file
// now lies (no such place when the file was missing), for the caller to
// tell the person.
template <class T>
std::expected<std::optional<T>, StorageError> load_settings_with_backup(
    const std::filesystem::path& path, const SettingsReader<T>& read,
    std::optional<BackupRecovery>* restored = nullptr) {
    std::optional<T> value;
    auto loaded = detail::load_settings(
        path,
        [&](std::string_view bytes) -> std::optional<vorlinth_domain::JsonError> {
            auto parsed = read(bytes);
            if (!parsed) return parsed.error();
            value = std::move(*parsed);
            return std::nullopt;
        },
        restored);
    if (!loaded) return std::unexpected(loaded.error());
    if (!*loaded) return std::optional<T>{};
    return value;
}

// Saves the complete new content of a settings file. The bytes must parse
// with `read` and fit in 4 MiB, else nothing is written. The current good
// content becomes the backup; a current file that no longer parses (or is
// over 4 MiB) is set aside as "<name>.corrupt-<uuid>" (the backup keeps its
// last good content) so that a damaged file never blocks later saves. Gives
// the path it was set aside at, so that the caller can tell the user where
// the unreadable content went; none when the file read or was missing.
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
