/*
 * Builds, annotates, trims and matches session log records, with no storage access or locking of
 * its own. The service methods load the data, pass records or the list in, and save the result.
 * make_session_log sends the recorded output through truncate_session_log_content, so a new record
 * holds its text already shortened and flagged.
 */
#include "vorlinth_vault_service/session_log_rules.hpp"

#include <algorithm>
#include <chrono>
#include <utility>

#include "vorlinth_domain/field_rules.hpp"
#include "vorlinth_domain/limits.hpp"
#include "vorlinth_domain/text.hpp"

namespace vorlinth_vault_service {

// A system clock set before the epoch gives 0, since casting a negative count would wrap to a huge
// time.
std::uint64_t now_unix_ms() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
    return ms <= 0 ? 0 : static_cast<std::uint64_t>(ms);
}

using namespace vorlinth_domain;

namespace {

// True for the second and later bytes of a multi-byte UTF-8 character: é is C3 A9, and A9 is such
// a byte.
bool is_continuation_byte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 && byte <= 0xBF;
}

bool contains(std::string_view haystack, std::string_view needle) {
    return haystack.find(needle) != std::string_view::npos;
}

}  // namespace

// Long output keeps its end, not its beginning, behind a marker. Output of exactly
// kContentMaxBytes still counts as short and is not flagged.
SessionLogContent truncate_session_log_content(std::string_view output) {
    using namespace session_log_limits;
    if (output.size() <= kContentMaxBytes) {
        return {lossy_utf8(output), false};
    }
    const std::size_t end = output.size();
    // The subtraction cannot wrap as long as kTailMaxBytes is no larger than kContentMaxBytes.
    std::size_t start = end - kTailMaxBytes;
    // The cut may fall inside a character. Cutting between C3 and A9 would leave a stray A9 at the
    // front, so the start moves past it.
    while (start < end && is_continuation_byte(output[start])) {
        ++start;
    }
    const std::size_t window_end = std::min(start + kLineSearchWindowBytes, end);
    const std::size_t line_feed = output.substr(start, window_end - start).find('\n');
    // Starts the tail on a whole line when a line feed is near: with start 100 and a line feed at
    // offset 5, it moves to 106. The search is limited to a window so that a very long first line
    // does not cost most of the tail; without a line feed there, the tail begins mid-line.
    if (line_feed != std::string_view::npos) {
        start += line_feed + 1;
    }
    std::string text(kTruncationMarker);
    text += lossy_utf8(output.substr(start));
    return {std::move(text), true};
}

std::expected<SessionLog, ValidationError> make_session_log(Uuid vault_id, Uuid host_id, std::string_view host_name,
                                                            std::uint64_t started_at_ms, std::uint64_t ended_at_ms,
                                                            std::optional<std::uint32_t> exit_code, std::string reason,
                                                            std::string_view output) {
    const std::string_view trimmed = trim_ws(host_name);
    if (trimmed.empty() || char_count(trimmed) > session_log_limits::kHostNameMaxChars) {
        return std::unexpected(ValidationError::Kind::InvalidSessionLogHostName);
    }
    // Equal times pass, so a session may last zero milliseconds.
    if (ended_at_ms < started_at_ms) {
        return std::unexpected(ValidationError::Kind::InvalidSessionLogTimestamps);
    }
    auto content = truncate_session_log_content(output);

    SessionLog log;
    log.id = Uuid::new_v4();
    log.vault_id = vault_id;
    log.host_id = host_id;
    log.host_name = std::string(trimmed);
    log.started_at_ms = started_at_ms;
    log.ended_at_ms = ended_at_ms;
    log.exit_code = exit_code;
    log.reason = std::move(reason);
    log.content = std::move(content.text);
    log.truncated = content.truncated;
    return log;
}

std::expected<void, ValidationError> annotate_session_log_record(SessionLog& log, bool bookmarked,
                                                                 std::string comment) {
    // Normalised first, so the length limit and the control check both apply to the text that is
    // stored.
    std::string normalized = normalize_line_endings(std::move(comment));
    if (char_count(normalized) > vorlinth_domain::limits::kSessionLogCommentMaxChars) {
        return std::unexpected(ValidationError::Kind::InvalidSessionLogComment);
    }
    for (std::size_t pos = 0; pos < normalized.size();) {
        // Only valid scalars are tested; an invalid byte sequence is stepped over, not rejected.
        // Tabs and line feeds are allowed.
        const Utf8Step step = next_utf8(normalized, pos);
        if (step.valid && is_control(step.scalar) && step.scalar != U'\t' && step.scalar != U'\n') {
            return std::unexpected(ValidationError::Kind::InvalidSessionLogComment);
        }
        pos += step.length;
    }
    // Assigned only after the checks have passed, so a rejected comment leaves the bookmark
    // unchanged too.
    log.bookmarked = bookmarked;
    log.comment = std::move(normalized);
    return {};
}

// Trims by age first and then by count. The list is left sorted by end time, newest first, which
// the count limit relies on to cut the oldest.
void apply_session_log_retention(std::vector<SessionLog>& logs, std::uint64_t reference_ms,
                                 const SessionLogSettings& settings) {
    const std::uint64_t span = std::uint64_t{settings.retention_days} * session_log_limits::kRetentionDayMs;
    // With reference 10000 and span 4000 the cutoff is 6000: a log ending at 6000 stays and one
    // ending at 5999 goes. A span longer than the reference gives 0, which drops nothing, where
    // the subtraction would wrap.
    const std::uint64_t cutoff = span > reference_ms ? 0 : reference_ms - span;
    std::erase_if(logs, [cutoff](const SessionLog& log) { return log.ended_at_ms < cutoff; });
    // The sort is stable, so among equal end times the log stored earlier stays ahead and a newly
    // appended one is cut first.
    std::stable_sort(logs.begin(), logs.end(),
                     [](const SessionLog& a, const SessionLog& b) { return a.ended_at_ms > b.ended_at_ms; });
    if (logs.size() > settings.max_entries) {
        logs.resize(settings.max_entries);
    }
}

// The needle must already be lower case, as only the log's fields are lowered here. A bookmarked
// log also matches any part of the word "bookmarked", so "book" finds it even when its text does
// not contain it.
bool session_log_matches(const SessionLog& log, std::string_view lower_needle) {
    return contains(unicode_lower(log.host_name), lower_needle) || contains(unicode_lower(log.content), lower_needle) ||
           contains(unicode_lower(log.reason), lower_needle) || contains(unicode_lower(log.comment), lower_needle) ||
           (log.bookmarked && contains("bookmarked", lower_needle));
}

}  // namespace vorlinth_vault_service
