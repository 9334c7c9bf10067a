#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "kestrune_update/update_error.hpp"

// The updates folder: downloads, scripts, locks, the result and log files.
namespace kestrune_update {

inline constexpr std::string_view kInstallLockName = ".update-install.lock";
inline constexpr std::string_view kProgressLockName = ".update-progress.lock";
inline constexpr std::string_view kUpdateResultName = "update-result.txt";
inline constexpr std::string_view kUpdateLogName = "update-log.txt";
inline constexpr std::string_view kProgressPrefix = "progress-";
inline constexpr std::string_view kRestartPrefix = "progress-restart-";
inline constexpr std::string_view kViewerLogSuffix = ".viewer-log.txt";
// The logs are kept up to this size and deleted beyond it.
inline constexpr std::uintmax_t kKeptLogBytes = 262'144;

// Deletes what is no longer needed: everything but the locks, the result,
// the restart hand-off files, the status window's files while it shows (its
// lease, ".update-progress.lock", is held by another open file), and
// logs up to kKeptLogBytes. Folders go with their contents; a symbolic link,
// whatever its name, is removed itself, never followed. A folder that is itself a symbolic link
// or belongs to another user is left alone. Errors are swallowed: what
// stays is tried again next time.
void tidy_updates_folder(const std::filesystem::path& folder);

// Makes the updates folder ready to receive files that may later run as
// root: the folders above it are created as needed, the folder itself with
// mode 0700. An existing one must be a real folder (not a symbolic link)
// that belongs to `owner`; it is then narrowed to 0700 if it was wider. Io
// with the reason otherwise, so no other local user can plant or swap a
// file in it.
UpdateResult<void> prepare_updates_folder(const std::filesystem::path& folder, uid_t owner);

}  // namespace kestrune_update
