#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_crash_report/crash_error.hpp"

namespace kestrune_crash_report {

// Entries kept after one is added, and the age past which a pass deletes one.
inline constexpr std::size_t kMaxOutboxEntries = 20;
inline constexpr std::chrono::seconds kMaxOutboxEntryAge{2'505'600};  // 29 days
// The largest "summary.json" taken or read back: a report is at most 64 KiB,
// so anything larger is not one of ours.
inline constexpr std::size_t kMaxCrashSummaryBytes = 131'072;

// The "crash-outbox" folder: one subfolder per report, named by its id,
// holding "crash.log", "summary.json" (its presence marks the entry
// complete) and, once the summary alone reached the service, "summary-sent".
struct CrashOutbox {
    std::filesystem::path folder;
};

struct CrashOutboxEntry {
    std::filesystem::path path;
    // When its "summary.json" was last written.
    std::chrono::system_clock::time_point summary_time;
};

enum class OutboxOutcome : std::uint8_t {
    Delivered = 0,                // the report with its log was accepted: deleted
    SummaryDelivered = 1,         // refused with its log, the summary alone accepted: kept
    SummaryAlreadyDelivered = 2,  // refused with its log, the summary had been sent before: kept
    RetryLater = 3,               // no answer, or one that is neither acceptance nor refusal: kept
    Rejected = 4,                 // not a JSON object, or the summary alone refused: deleted
    Expired = 5,                  // older than 29 days: deleted unsent
};

// No answer from the service (connection, TLS, time-out).
struct CrashUploadFailure {
    std::string detail;
};
// Posts one JSON body; the HTTP status of the answer.
using CrashUpload = std::function<std::expected<std::uint16_t, CrashUploadFailure>(std::string_view body)>;

// 8 to 80 bytes; an ASCII letter or digit first, then letters, digits, ".",
// "-" and "_".
bool is_crash_report_id(std::string_view id);

// Adds (or replaces) the entry `id`: refuses a bad id and a summary that is
// not an object (`InvalidInput`), deletes the oldest entries so that 20
// remain, then writes "crash.log" (cut to the limit) and "summary.json".
CrashResult<void> enqueue_crash_report(const CrashOutbox& outbox, std::string_view id, std::string_view summary,
                                       std::string_view crash_text);

// The complete entries, oldest summary first. Only real folders with a valid
// id holding a regular "summary.json" count: links, plain files and foreign
// names are never listed, sent or deleted. An unreadable outbox is empty.
std::vector<CrashOutboxEntry> list_crash_outbox(const CrashOutbox& outbox);
bool crash_outbox_is_empty(const CrashOutbox& outbox);

// Deletes every listed entry; how many were listed.
std::size_t clear_crash_outbox(const CrashOutbox& outbox);

// One upload pass, at `now` (read once by the caller): each entry is expired,
// sent with its log, or sent as the summary alone after a refusal, and kept
// or deleted by the answer. The outcome of every entry that reached one, in
// order; an entry whose summary cannot be read is left alone.
std::vector<OutboxOutcome> process_crash_outbox(const CrashOutbox& outbox, std::chrono::system_clock::time_point now,
                                                const CrashUpload& upload);

// The summary object with a "crashLog" string member added before its closing
// brace (after a comma when it has members). None when the summary is not
// UTF-8 or, trimmed, is not "{...}". The members are not parsed.
std::optional<std::string> add_crash_log_field(std::string_view summary, std::string_view crash_log);

// A JSON string: quotes and backslashes escaped, tab, line feed and carriage
// return as \t \n \r, other controls as \u00XX, everything else (non-ASCII,
// "/") as it is.
std::string json_string_literal(std::string_view text);

}  // namespace kestrune_crash_report
