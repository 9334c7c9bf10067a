#pragma once

#include <filesystem>
#include <string_view>

namespace kestrune_crash_report::outbox_files {

inline constexpr std::string_view kLog = "crash.log";
inline constexpr std::string_view kSummary = "summary.json";
inline constexpr std::string_view kSummarySent = "summary-sent";

// Deletes an entry folder with everything in it (links inside are removed,
// never followed); errors are dropped, and the next pass meets the entry
// again.
inline void remove_entry(const std::filesystem::path& entry) {
    std::error_code ignored;
    std::filesystem::remove_all(entry, ignored);
}

}  // namespace kestrune_crash_report::outbox_files
