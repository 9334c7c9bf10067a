/*
 * Turns error reports into compact JSON and back, and decides which reports may be kept or sent.
 * The key table drives both directions: its positions select the field to read, form the bits that
 * track which keys were seen, and index the keys when writing. Reading covers structure and field
 * types, so a parsed report still has to go through validate_report, which applies the value rules
 * and returns the encoded text. The same report gives the same text on each encoding, which the
 * queue relies on when it compares payloads.
 */
#include "vorlinth_diagnostics/report.hpp"

#include <algorithm>
#include <array>

#include "strict_object.hpp"
#include "vorlinth_diagnostics/privacy_scan.hpp"
#include "vorlinth_diagnostics/utc_time.hpp"
#include "vorlinth_domain/json/codec.hpp"
#include "vorlinth_domain/json/writer.hpp"

namespace vorlinth_diagnostics {

namespace {

namespace json = vorlinth_domain::json;
using vorlinth_domain::wire_name;

// The position of a key is its identity here: read_field switches on it, encode_report indexes by
// it and kRequired tests it as a bit. Inserting or moving an entry means changing all three, and
// the optional keys have to stay at the end.
constexpr std::array<std::string_view, 19> kKeys = {
    "schemaVersion",    "reportId",    "product",     "source",    "consent",      "version",   "buildCommit",
    "occurredAt",       "severity",    "operation",   "errorCode", "architecture", "osVersion", "cpuFeatures",
    "memoryLimitBytes", "threadCount", "stackFrames", "component", "protocol",
};
// Every key but the last two must be present.
constexpr std::uint64_t kRequired = (std::uint64_t{1} << 17) - 1;

bool is_ascii_alnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
bool is_lower_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// Pieces split at ".", each non-empty and made of `allowed` characters.
template <class Allowed>
bool dotted_pieces(std::string_view text, Allowed allowed) {
    // The start index may equal the length but not pass it, so substr cannot throw. For "1.2." the
    // last round starts at 4, finds an empty piece and returns false; an empty text fails in the
    // first round.
    std::size_t start = 0;
    while (true) {
        const auto dot = text.find('.', start);
        const auto piece = text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (piece.empty()) return false;
        for (char c : piece)
            if (!allowed(c)) return false;
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

// Checks characters and length alone; the fixed prefix is tested separately in validate_report and
// gives a different error.
bool is_error_code_shape(std::string_view code) {
    if (code.size() < 6 || code.size() > 80) return false;
    for (char c : code)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// Accepts 7 to 64 characters, a wider range than the exact 40 that is_build_commit demands when a
// report is built.
bool is_build_commit_shape(std::string_view commit) {
    if (commit.size() < 7 || commit.size() > 64) return false;
    for (char c : commit)
        if (!is_lower_hex(c)) return false;
    return true;
}

json::Result<void> read_field(json::Cursor& c, std::size_t index, ErrorReportV2& r) {
    using detail::read_text;
    using detail::read_wire;
    switch (index) {
        case 0:
            // No particular version is demanded here; validate_report later insists on 2.
            r.schema_version = static_cast<std::uint8_t>(VL_JSON_TRY(json::read_unsigned(c, 255, "u8")));
            break;
        case 1:
            r.report_id = VL_JSON_TRY(read_text(c));
            break;
        case 2:
            r.product = VL_JSON_TRY(read_text(c));
            break;
        case 3:
            r.source = VL_JSON_TRY(read_wire<ReportSource>(c));
            break;
        case 4:
            r.consent = VL_JSON_TRY(detail::read_flag(c));
            break;
        case 5:
            r.version = VL_JSON_TRY(read_text(c));
            break;
        case 6:
            r.build_commit = VL_JSON_TRY(read_text(c));
            break;
        case 7:
            r.occurred_at = VL_JSON_TRY(read_text(c));
            break;
        case 8:
            r.severity = VL_JSON_TRY(read_wire<ReportSeverity>(c));
            break;
        case 9:
            r.operation = VL_JSON_TRY(read_wire<ReportOperation>(c));
            break;
        case 10:
            r.error_code = VL_JSON_TRY(read_text(c));
            break;
        case 11:
            r.architecture = VL_JSON_TRY(read_wire<ReportArchitecture>(c));
            break;
        case 12:
            r.os_version = VL_JSON_TRY(read_text(c));
            break;
        case 13:
            r.cpu_features = VL_JSON_TRY(detail::read_text_list(c));
            break;
        case 14:
            r.memory_limit_bytes = VL_JSON_TRY(json::read_unsigned(c, UINT64_MAX, "u64"));
            break;
        case 15:
            r.thread_count = static_cast<std::uint16_t>(VL_JSON_TRY(json::read_unsigned(c, 65535, "u16")));
            break;
        case 16:
            r.stack_frames = VL_JSON_TRY(detail::read_text_list(c));
            break;
        case 17:
            r.component = VL_JSON_TRY(detail::read_optional_wire<ReportComponent>(c));
            break;
        // The default branch serves index 18, the last key, so a key added to the table without
        // its own case would be read as a protocol.
        default:
            r.protocol = VL_JSON_TRY(detail::read_optional_wire<ReportProtocol>(c));
            break;
    }
    return {};
}

json::Result<ErrorReportV2> read_report_value(json::Cursor& c) {
    ErrorReportV2 report;
    // Bit i of the returned mask stands for kKeys[i]. The lambda fills the local report, which is
    // returned only once the check for missing keys below has passed.
    const std::uint64_t seen = VL_JSON_TRY(detail::read_object(
        c, kKeys, detail::UnknownKeys::Refuse, [&](std::size_t index) { return read_field(c, index, report); }));
    // Shifts run from 0 to 18, well inside the 64-bit mask. kRequired covers bits 0 to 16, so a
    // report lacking protocol (bit 18) passes, while one lacking stackFrames (bit 16) is refused.
    // The first missing key in table order is the one named.
    for (std::size_t i = 0; i < kKeys.size(); ++i)
        if ((kRequired >> i & 1) && !(seen >> i & 1))
            return std::unexpected(c.error("missing field `" + std::string(kKeys[i]) + "`"));
    return report;
}

void write_list(json::Writer& w, const std::vector<std::string>& items) {
    w.begin_array();
    for (const auto& item : items)
        w.string(item);
    w.end_array();
}

std::optional<std::string> encode_report(const ErrorReportV2& r) {
    std::string out;
    json::Writer w(out, json::Layout::Compact);
    w.begin_object();
    w.key(kKeys[0]), w.uint(r.schema_version);
    w.key(kKeys[1]), w.string(r.report_id);
    w.key(kKeys[2]), w.string(r.product);
    w.key(kKeys[3]), w.string(wire_name(r.source));
    w.key(kKeys[4]), w.boolean(r.consent);
    w.key(kKeys[5]), w.string(r.version);
    w.key(kKeys[6]), w.string(r.build_commit);
    w.key(kKeys[7]), w.string(r.occurred_at);
    w.key(kKeys[8]), w.string(wire_name(r.severity));
    w.key(kKeys[9]), w.string(wire_name(r.operation));
    w.key(kKeys[10]), w.string(r.error_code);
    w.key(kKeys[11]), w.string(wire_name(r.architecture));
    w.key(kKeys[12]), w.string(r.os_version);
    w.key(kKeys[13]), write_list(w, r.cpu_features);
    w.key(kKeys[14]), w.uint(r.memory_limit_bytes);
    w.key(kKeys[15]), w.uint(r.thread_count);
    w.key(kKeys[16]), write_list(w, r.stack_frames);
    // An absent optional is left out rather than written as null, matching the two keys the reader
    // does not require. The comma expression keeps key and value together under the one if.
    if (r.component) w.key(kKeys[17]), w.string(wire_name(*r.component));
    if (r.protocol) w.key(kKeys[18]), w.string(wire_name(*r.protocol));
    w.end_object();
    // The writer's state is asked once at the end, so text from a failed write does not leave this
    // function.
    if (!w.ok()) return std::nullopt;
    return out;
}

}  // namespace

// The id starts the file name of a queued record. The allowed characters include no path
// separator, and the first must be a letter or digit, which rules out names beginning with a dot.
bool is_valid_report_id(std::string_view id) {
    if (id.size() < 8 || id.size() > 80 || !is_ascii_alnum(id.front())) return false;
    for (char c : id)
        if (!is_ascii_alnum(c) && c != '.' && c != '_' && c != '-') return false;
    return true;
}

bool is_semantic_version(std::string_view version) {
    if (version.size() > 128) return false;
    std::string_view core = version;
    std::optional<std::string_view> pre, build;
    // The build part is cut off first because it may itself contain hyphens: 1.2.3+a-b must give
    // build a-b and no pre-release. The cut at the first hyphen then leaves later ones in the
    // pre-release, so 1.2.3-rc-1 gives rc-1.
    if (auto plus = core.find('+'); plus != std::string_view::npos) {
        build = core.substr(plus + 1);
        core = core.substr(0, plus);
    }
    if (auto dash = core.find('-'); dash != std::string_view::npos) {
        pre = core.substr(dash + 1);
        core = core.substr(0, dash);
    }
    auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    auto is_ident = [](char c) { return is_ascii_alnum(c) || c == '-'; };
    // Exactly two dots together with non-empty digit pieces mean three numbers, so 1.2 and 1..3
    // are both refused.
    if (std::count(core.begin(), core.end(), '.') != 2 || !dotted_pieces(core, is_digit)) return false;
    // The optional tells a missing part from an empty one: 1.2.3 has no pre-release and passes,
    // while 1.2.3- has an empty one and fails.
    if (pre && !dotted_pieces(*pre, is_ident)) return false;
    if (build && !dotted_pieces(*build, is_ident)) return false;
    return true;
}

std::expected<ErrorReportV2, vorlinth_domain::JsonError> read_report(std::string_view text) {
    return detail::read_whole<ErrorReportV2>(text, read_report_value);
}

// The first group of checks that fails names the error: Contract, then Privacy, then Serialization
// and Oversized for the encoded text. Success returns that text, so a caller that needs the bytes
// does not encode again.
DiagnosticsResult<std::string> validate_report(const ErrorReportV2& r) {
    if (r.schema_version != 2 || !r.consent || !is_valid_report_id(r.report_id) || !is_semantic_version(r.version) ||
        !is_build_commit_shape(r.build_commit) || !is_rfc3339(r.occurred_at) || r.thread_count < 1 ||
        r.thread_count > 1024 || !is_error_code_shape(r.error_code))
        return std::unexpected(DiagnosticsError::Contract);
    for (const auto& frame : r.stack_frames)
        if (is_sensitive_text(frame)) return std::unexpected(DiagnosticsError::Privacy);
    for (const auto& feature : r.cpu_features)
        if (is_sensitive_text(feature)) return std::unexpected(DiagnosticsError::Privacy);
    // An empty frame list passes the loop above untouched and is refused here, as is one with more
    // than 8 entries.
    if (is_sensitive_text(r.os_version) || r.product != "vorlinth" || !r.error_code.starts_with("VLTH_") ||
        r.stack_frames.empty() || r.stack_frames.size() > 8)
        return std::unexpected(DiagnosticsError::Privacy);
    auto text = encode_report(r);
    if (!text) return std::unexpected(DiagnosticsError::Serialization);
    if (text->size() > kMaxReportBytes) return std::unexpected(DiagnosticsError::Oversized);
    return std::move(*text);
}

}  // namespace vorlinth_diagnostics
