#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_domain/records/vault_records.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_domain/validation_error.hpp"
#include "vorlinth_vault_service/domain_names.hpp"

// The rules of recorded terminal sessions: how a finished session becomes a
// stored log, how long output is cut down, how the stored list is kept within
// the recording policy, and how a log is annotated and searched.
namespace vorlinth_vault_service {

namespace session_log_limits {
// Output up to this size is kept whole.
inline constexpr std::size_t kContentMaxBytes = 1'048'576;
// Put in front of a cut tail; marker and tail stay within kContentMaxBytes.
inline constexpr std::string_view kTruncationMarker = "[... earlier output truncated ...]\n";
inline constexpr std::size_t kTailMaxBytes = kContentMaxBytes - kTruncationMarker.size();
// How far after the cut point a line start is looked for.
inline constexpr std::size_t kLineSearchWindowBytes = 4096;
inline constexpr std::uint64_t kRetentionDayMs = 86'400'000;
inline constexpr std::size_t kHostNameMaxChars = 80;
}  // namespace session_log_limits

// Milliseconds since the Unix epoch, as logs store their times; 0 for a
// clock before 1970.
std::uint64_t now_unix_ms();

// One finished session handed to the batch append. The caller keeps the
// output; the append only reads it.
struct FinishedSession {
    std::string reason;
    std::optional<std::uint32_t> exit_code;
    std::string_view content;  // raw output bytes, not necessarily UTF-8
    Uuid host_id;
    std::uint64_t started_at_ms = 0;
    std::uint64_t ended_at_ms = 0;
};

// A log built by an append. `kept` is false when the retention pass of the
// same append dropped it again (the list was full of logs that ended no
// earlier), so the caller never takes a discarded log for a stored one.
struct AppendedSessionLog {
    SessionLog log;
    bool kept = true;

    friend bool operator==(const AppendedSessionLog&, const AppendedSessionLog&) = default;
};

struct SessionLogContent {
    std::string text;
    bool truncated = false;
};

// Output of at most 1 MiB is kept whole; longer output keeps its tail behind
// the marker, starting at a line start when one lies close to the cut point
// and never inside a character. Ill-formed UTF-8 becomes U+FFFD.
SessionLogContent truncate_session_log_content(std::string_view output);

// A new log with a fresh id, no comment and no bookmark. The host name is
// trimmed and must hold 1 to 80 characters; the end may equal the start but
// not precede it. The reason is kept as given.
std::expected<SessionLog, ValidationError> make_session_log(Uuid vault_id, Uuid host_id, std::string_view host_name,
                                                            std::uint64_t started_at_ms, std::uint64_t ended_at_ms,
                                                            std::optional<std::uint32_t> exit_code, std::string reason,
                                                            std::string_view output);

// Sets the bookmark and replaces the comment (line ends normalised to LF).
// A comment longer than 2,000 characters, or holding a control character
// other than tab and line feed, fails and leaves the log untouched.
std::expected<void, ValidationError> annotate_session_log_record(SessionLog& log, bool bookmarked, std::string comment);

// Drops logs that ended before the retention window that ends at
// `reference_ms`, orders the rest newest first (ties keep their order) and
// keeps at most `max_entries` of them.
void apply_session_log_retention(std::vector<SessionLog>& logs, std::uint64_t reference_ms,
                                 const SessionLogSettings& settings);

// Whether `lower_needle` (already lower-cased) occurs in the lower-cased host
// name, content, reason or comment, or in "bookmarked" for a bookmarked log.
bool session_log_matches(const SessionLog& log, std::string_view lower_needle);

// Recorded terminal output as plain text: operating-system commands, control
// sequences and other escapes are dropped with their parameters, and so is
// every control character but tab and line feed (carriage returns included).
// An unterminated sequence at the end drops everything after its start.
std::string strip_terminal_sequences(std::string_view output);

// The text with every C0 control, DEL and C1 control removed.
std::string remove_control_characters(std::string_view text);

// The text file a log is exported as: a heading with the log's facts, a blank
// line, "--- terminal output ---" and the stripped output.
std::string render_session_log_export(const SessionLog& log);

}  // namespace vorlinth_vault_service
