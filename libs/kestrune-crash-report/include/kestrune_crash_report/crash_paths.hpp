#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "kestrune_crash_report/crash_error.hpp"
#include "kestrune_crash_report/crash_outbox.hpp"

namespace kestrune_crash_report {

// The crash files of one folder; building them touches no disk.
struct CrashPaths {
    std::filesystem::path last_log;  // "crash-last.log"
    std::filesystem::path marker;    // "crash.marker"
    std::filesystem::path outbox;    // "crash-outbox", a folder

    static CrashPaths in_folder(const std::filesystem::path& folder);
    CrashOutbox crash_outbox() const { return CrashOutbox{outbox}; }
};

// A crash of an earlier run, found at start-up.
struct PreviousCrash {
    // The record read back: invalid UTF-8 replaced, cut to the limit;
    // "(no crash log)\n" when the log cannot be read.
    std::string log;
    std::filesystem::path log_path;
};

// Looks for a valid marker. A marker that cannot be read reports nothing and
// is left alone; one that reads but is not the marker is deleted. Never
// fails; the marker of a crash found stays until remove_crash_marker.
std::optional<PreviousCrash> check_previous_crash(const CrashPaths& paths);

// Deletes the marker; no marker is success.
CrashResult<void> remove_crash_marker(const CrashPaths& paths);

}  // namespace kestrune_crash_report
