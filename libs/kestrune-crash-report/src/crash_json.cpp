/*
 * Builds an upload body by splicing text: the summary's members are copied byte for byte and the
 * log follows as an escaped string, so no JSON tree is built.
 */
#include "kestrune_crash_report/crash_outbox.hpp"
#include "utf8.hpp"

namespace kestrune_crash_report {

std::string json_string_literal(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    for (char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    out += "\\u00";
                    out.push_back("0123456789abcdef"[(c >> 4) & 0xF]);
                    out.push_back("0123456789abcdef"[c & 0xF]);
                } else {
                    out.push_back(c);
                }
        }
    }
    out.push_back('"');
    return out;
}

std::optional<std::string> add_crash_log_field(std::string_view summary, std::string_view crash_log) {
    if (!utf8::is_valid(summary)) return std::nullopt;
    const std::string_view trimmed = utf8::trim_white_space(summary);
    // The size test comes first because front() and back() need a non-empty view.
    if (trimmed.size() < 2 || trimmed.front() != '{' || trimmed.back() != '}') return std::nullopt;
    const std::string_view inner = trimmed.substr(1, trimmed.size() - 2);
    std::string out;
    out.reserve(trimmed.size() + crash_log.size() + 16);
    out.push_back('{');
    out.append(inner);
    // White space alone counts as no members: "{ }" gets no comma, which would break the JSON,
    // while {"a":1} continues as {"a":1,"crashLog":...
    if (!utf8::trim_white_space(inner).empty()) out.push_back(',');
    out += json_string_literal("crashLog");
    out.push_back(':');
    out += json_string_literal(crash_log);
    out.push_back('}');
    return out;
}

}  // namespace kestrune_crash_report
