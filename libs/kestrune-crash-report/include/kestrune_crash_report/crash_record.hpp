#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "kestrune_crash_report/crash_error.hpp"
#include "kestrune_crash_report/crash_paths.hpp"

namespace kestrune_crash_report {

// The eight texts of one crash record, in the order they are written.
struct CrashRecord {
    std::string_view program_name;
    std::string_view program_version;
    std::string_view time;
    std::string_view os;
    // Empty: the thread has no name of its own.
    std::string_view thread;
    std::string_view message;
    // "<file>:<line>:<column>", or what the platform offers instead.
    std::string_view location;
    // One frame per line, without a line feed after the last.
    std::string_view stack_trace;
};

// The build's "os:" text: "linux x86_64", "linux aarch64".
std::string_view crash_os_text();

// The text of "crash-last.log": "program: ", "time: ", "os: ", "thread: ",
// "message: " (line breaks flattened to " / "), "location: ", an empty line,
// "backtrace:" and the trace, cut to the limit.
std::string format_crash_record(const CrashRecord& record);

// "2024-05-01 12:30:05 +0000" in UTC; a time before 1970 counts as 1970.
std::string crash_timestamp_utc();
std::string crash_timestamp_utc(std::chrono::system_clock::time_point now);

// Writes the record as "crash-last.log" (cut to the limit) and then the
// marker, each through a temporary file; no marker when the log failed.
CrashResult<void> write_crash_record(const CrashPaths& paths, std::string_view text);

}  // namespace kestrune_crash_report
