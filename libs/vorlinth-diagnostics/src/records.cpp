/*
 * Converts settings, queue records and the service's answers between JSON and their structs.
 * Reading goes through a shared strict object reader, which calls back with the index of the key
 * it found; the key tables therefore fix what each index means. Settings tolerate missing keys but
 * refuse unknown ones, while records and answers do the reverse. Writing builds compact JSON with
 * a fixed key order and checks the writer for errors once, at the end.
 */
#include "vorlinth_diagnostics/records.hpp"

#include <array>

#include "build_settings.hpp"
#include "strict_object.hpp"
#include "vorlinth_domain/maker_services.hpp"
#include "vorlinth_domain/json/codec.hpp"
#include "vorlinth_domain/json/writer.hpp"

namespace vorlinth_diagnostics {

namespace {

namespace json = vorlinth_domain::json;

// The position of a key in these tables is the index the readers below branch on, so reordering a
// table means changing its reader too.
constexpr std::array<std::string_view, 3> kSettingsKeys = {"enabled", "automatic", "endpoint"};
constexpr std::array<std::string_view, 5> kRecordKeys = {"reportId", "payload", "enqueuedAt", "nextAttemptAt",
                                                         "attempts"};
constexpr std::array<std::string_view, 3> kAcceptedKeys = {"accepted", "duplicate", "reportId"};

// Bit i of `seen` stands for keys[i], and the first clear bit is reported. For a queue record, a
// `seen` of binary 10111 lacks bit 3 and gives "missing field `nextAttemptAt`". The mask has 64
// bits, so a table may not hold more keys than that.
template <std::size_t N>
json::Result<void> require_all(json::Cursor& c, std::uint64_t seen, const std::array<std::string_view, N>& keys) {
    for (std::size_t i = 0; i < N; ++i)
        if (!(seen >> i & 1)) return std::unexpected(c.error("missing field `" + std::string(keys[i]) + "`"));
    return {};
}

// An offset is turned into UTC: "2026-12-17T04:39:11+01:00" is read as 03:39:11Z, and a record
// written again shows it in that form.
json::Result<UtcTime> read_time(json::Cursor& c) {
    std::string text = VL_JSON_TRY(detail::read_text(c));
    if (auto time = parse_rfc3339(text)) return *time;
    return std::unexpected(c.error("invalid date-time `" + text + "`"));
}

// The mask of seen keys is not checked, so a missing key leaves the default of TelemetrySettings
// in place.
json::Result<TelemetrySettings> read_settings_value(json::Cursor& c) {
    TelemetrySettings s;
    VL_JSON_CHECK(
        detail::read_object(c, kSettingsKeys, detail::UnknownKeys::Refuse, [&](std::size_t i) -> json::Result<void> {
            if (i == 0) {
                s.enabled = VL_JSON_TRY(detail::read_flag(c));
            } else if (i == 1) {
                s.automatic = VL_JSON_TRY(detail::read_flag(c));
            } else if (VL_JSON_TRY(c.peek()) == json::ValueKind::Null) {
                // An explicit null means no endpoint, which is how encode_settings writes an unset
                // one.
                VL_JSON_CHECK(c.read_null());
                s.endpoint.reset();
            } else {
                s.endpoint = VL_JSON_TRY(detail::read_text(c));
            }
            return {};
        }));
    return s;
}

json::Result<QueueRecord> read_record_value(json::Cursor& c) {
    QueueRecord r;
    const std::uint64_t seen = VL_JSON_TRY(
        detail::read_object(c, kRecordKeys, detail::UnknownKeys::Skip, [&](std::size_t i) -> json::Result<void> {
            switch (i) {
                case 0:
                    r.report_id = VL_JSON_TRY(detail::read_text(c));
                    break;
                case 1:
                    r.payload = VL_JSON_TRY(detail::read_text(c));
                    break;
                case 2:
                    r.enqueued_at = VL_JSON_TRY(read_time(c));
                    break;
                case 3:
                    r.next_attempt_at = VL_JSON_TRY(read_time(c));
                    break;
                default:
                    // The limit given to the reader is the largest 16-bit value, so the cast loses
                    // nothing.
                    r.attempts = static_cast<std::uint16_t>(VL_JSON_TRY(json::read_unsigned(c, 65535, "u16")));
            }
            return {};
        }));
    // Without this check a record lacking a key would pass with a default value, for example an
    // unset time for its next attempt.
    VL_JSON_CHECK(require_all(c, seen, kRecordKeys));
    return r;
}

json::Result<Accepted> read_accepted_value(json::Cursor& c) {
    Accepted a;
    const std::uint64_t seen = VL_JSON_TRY(
        detail::read_object(c, kAcceptedKeys, detail::UnknownKeys::Skip, [&](std::size_t i) -> json::Result<void> {
            if (i == 0)
                a.accepted = VL_JSON_TRY(detail::read_flag(c));
            else if (i == 1)
                a.duplicate = VL_JSON_TRY(detail::read_flag(c));
            else
                a.report_id = VL_JSON_TRY(detail::read_text(c));
            return {};
        }));
    VL_JSON_CHECK(require_all(c, seen, kAcceptedKeys));
    return a;
}

// Must come after the last write, because it empties the caller's buffer into the result. `out` is
// a reference, so without the move the text would be copied.
DiagnosticsResult<std::string> finish(json::Writer& w, std::string& out) {
    if (!w.ok()) return std::unexpected(DiagnosticsError::Serialization);
    return std::move(out);
}

}  // namespace

std::string_view default_report_endpoint() {
    // Built on the first call and kept for the rest of the run, so the returned view stays valid.
    static const std::string endpoint = vorlinth_domain::maker_site() + "/api/telemetry/v2/reports";
    return endpoint;
}

DiagnosticsResult<std::string> encode_settings(const TelemetrySettings& s) {
    std::string out;
    json::Writer w(out, json::Layout::Compact);
    w.begin_object();
    w.key("enabled");
    w.boolean(s.enabled);
    w.key("automatic");
    w.boolean(s.automatic);
    w.key("endpoint");
    if (s.endpoint)
        w.string(*s.endpoint);
    else
        w.null();
    w.end_object();
    return finish(w, out);
}

DiagnosticsResult<std::string> encode_queue_record(const QueueRecord& r) {
    std::string out;
    json::Writer w(out, json::Layout::Compact);
    w.begin_object();
    w.key("reportId");
    w.string(r.report_id);
    w.key("payload");
    // The payload is stored as a string, not as a nested object: {"a":1} becomes "{\"a\":1}".
    // Reading the record gives back the same text, with its spacing and key order intact.
    w.string(r.payload);
    w.key("enqueuedAt");
    // The exact form keeps every nanosecond digit that matters, so read_time gets back the same
    // instant.
    w.string(format_exact_time(r.enqueued_at));
    w.key("nextAttemptAt");
    w.string(format_exact_time(r.next_attempt_at));
    w.key("attempts");
    w.uint(r.attempts);
    w.end_object();
    return finish(w, out);
}

std::expected<TelemetrySettings, vorlinth_domain::JsonError> read_settings(std::string_view text) {
    return detail::read_whole<TelemetrySettings>(text, read_settings_value);
}

std::expected<QueueRecord, vorlinth_domain::JsonError> read_queue_record(std::string_view text) {
    return detail::read_whole<QueueRecord>(text, read_record_value);
}

std::expected<Accepted, vorlinth_domain::JsonError> read_accepted(std::string_view text) {
    return detail::read_whole<Accepted>(text, read_accepted_value);
}

}  // namespace vorlinth_diagnostics
