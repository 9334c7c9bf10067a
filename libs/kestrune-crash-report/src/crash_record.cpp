/*
 * Formats the crash record and its time stamp through append functions that write to a sink: a
 * growing string for the record, a fixed stack buffer for the time.
 */
#include "kestrune_crash_report/crash_record.hpp"

#include "record_text.hpp"

namespace kestrune_crash_report {

std::string_view crash_os_text() {
#if defined(__x86_64__)
    return "linux x86_64";
#elif defined(__aarch64__)
    return "linux aarch64";
#else
    return "linux unknown";
#endif
}

std::string format_crash_record(const CrashRecord& record) {
    std::string text;
    StringSink sink{text};
    append_crash_record(sink, record);
    // The cut applies to the finished text, so an overlong record loses the end of its trace
    // first.
    return truncate_crash_text(text);
}

std::string crash_timestamp_utc(std::chrono::system_clock::time_point now) {
    char buffer[kTimestampCapacity];
    FixedText text(buffer, sizeof buffer);
    // Whole seconds toward the past: a fraction never rounds up a second.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(now.time_since_epoch()).count();
    append_crash_timestamp(text, seconds);
    // Copied into a string because `buffer` ends with this call.
    return std::string(text.view());
}

std::string crash_timestamp_utc() {
    return crash_timestamp_utc(std::chrono::system_clock::now());
}

}  // namespace kestrune_crash_report
