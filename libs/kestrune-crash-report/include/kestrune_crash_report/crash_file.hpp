#pragma once

#include <filesystem>
#include <string_view>

#include "kestrune_crash_report/crash_error.hpp"

namespace kestrune_crash_report {

// Writes a crash file through ".crash-<pid>-<nanoseconds>.tmp" in its folder:
// the bytes are flushed to the device and the temporary file is renamed over
// the target, which keeps its old content until then. No temporary file is
// left behind on failure. A target without a folder is `InvalidInput`.
CrashResult<void> write_crash_file_atomic(const std::filesystem::path& target, std::string_view bytes);

}  // namespace kestrune_crash_report
