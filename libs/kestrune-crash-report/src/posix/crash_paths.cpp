#include "kestrune_crash_report/crash_paths.hpp"

#include <unistd.h>

#include <cerrno>

#include "kestrune_crash_report/crash_file.hpp"
#include "kestrune_crash_report/crash_record.hpp"
#include "kestrune_crash_report/crash_text.hpp"
#include "posix/raw_files.hpp"

namespace kestrune_crash_report {

CrashPaths CrashPaths::in_folder(const std::filesystem::path& folder) {
    return {folder / "crash-last.log", folder / "crash.marker", folder / "crash-outbox"};
}

std::optional<PreviousCrash> check_previous_crash(const CrashPaths& paths) {
    // One byte past the longest marker tells a long file from a marker.
    bounded_read::ReadBack marker;
    if (bounded_read::read_regular_file(paths.marker.string(), kMaxMarkerBytes + 1, true, marker) != 0)
        return std::nullopt;
    if (!is_crash_marker(marker.bytes)) {
        std::error_code ignored;
        std::filesystem::remove(paths.marker, ignored);
        return std::nullopt;
    }
    // The log goes into a report: a link in its place is not followed, and
    // only what the limit can keep is read (a character's worth more, so a
    // long log is still cut where a whole read would cut it).
    bounded_read::ReadBack log;
    if (bounded_read::read_regular_file(paths.last_log.string(), kCrashTextLimit + 4, false, log) != 0)
        return PreviousCrash{"(no crash log)\n", paths.last_log};
    return PreviousCrash{read_back_crash_text(log.bytes, log.unread), paths.last_log};
}

CrashResult<void> remove_crash_marker(const CrashPaths& paths) {
    if (::unlink(paths.marker.c_str()) != 0 && errno != ENOENT)
        return std::unexpected(CrashError::io(errno, paths.marker));
    return {};
}

CrashResult<void> write_crash_record(const CrashPaths& paths, std::string_view text) {
    const auto marker_folder = paths.marker.parent_path();
    if (marker_folder.empty())
        return std::unexpected(CrashError::invalid_input("the crash marker needs a folder: " + paths.marker.string()));
    std::error_code error;
    std::filesystem::create_directories(marker_folder, error);
    if (error) return std::unexpected(CrashError{CrashErrorKind::Io, error, marker_folder, {}});
    const auto log_folder = paths.last_log.parent_path();
    if (!log_folder.empty()) {
        std::filesystem::create_directories(log_folder, error);
        if (error) return std::unexpected(CrashError{CrashErrorKind::Io, error, log_folder, {}});
    }
    // Written whole or not at all, so a marker never points at half a log.
    if (auto written = write_crash_file_atomic(paths.last_log, truncate_crash_text(text)); !written) return written;
    return write_crash_file_atomic(paths.marker, kCrashMarker);
}

}  // namespace kestrune_crash_report
