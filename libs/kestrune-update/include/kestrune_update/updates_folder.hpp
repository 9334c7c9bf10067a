#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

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

}  // namespace kestrune_update
