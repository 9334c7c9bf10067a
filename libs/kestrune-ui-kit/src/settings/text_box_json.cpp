/*
 * Reformats a JSON object or array with line breaks and two-space indentation, and returns other
 * text untouched. The input is trimmed of Unicode white space, checked by a real parser and then
 * rewritten character by character from the source. Because the parsed values are never printed
 * back, number spellings, key order, duplicate keys and escapes stay as they were written. The
 * small UTF-8 decoder above the walk serves the trimming alone.
 */
#include <nlohmann/json.hpp>

#include "kestrune_ui_kit/settings/text_box.hpp"

namespace kestrune_ui_kit::text_box {
namespace {

// A byte that starts no valid sequence counts as one character of its own.
std::size_t pretty_sequence_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

char32_t pretty_code_point(std::string_view text, std::size_t i, std::size_t length) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    // A sequence cut off by the end of the text yields its lead byte, which keeps the reads inside
    // the view.
    if (length == 1 || i + length > text.size()) return byte(0);
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
    // The bytes E3 80 80 give 3, then 0xC0, then 0x3000, the ideographic space.
    char32_t cp = byte(0) & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k)
        cp = (cp << 6) | (byte(k) & 0x3F);
    return cp;
}

bool is_unicode_space(char32_t c) {
    return (c >= 9 && c <= 13) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string_view trim_unicode_space(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        const auto length = pretty_sequence_length(static_cast<unsigned char>(text[start]));
        if (!is_unicode_space(pretty_code_point(text, start, length))) break;
        // Cannot pass the end: a truncated sequence decodes to a lead byte of 0xC0 or more, which
        // is not a space and has already stopped the loop.
        start += length;
    }
    std::size_t end = text.size();
    while (end > start) {
        std::size_t lead = end - 1;
        // Steps back over at most three continuation bytes, since a sequence has no more than four
        // bytes in all.
        while (lead > start && end - lead < 4 && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80)
            --lead;
        // Stray continuation bytes are characters of their own, like any
        // byte that starts no valid sequence.
        if (pretty_sequence_length(static_cast<unsigned char>(text[lead])) != end - lead) lead = end - 1;
        if (!is_unicode_space(pretty_code_point(text, lead, end - lead))) break;
        end = lead;
    }
    return text.substr(start, end - start);
}

// Outside strings a document that parsed holds only JSON's own blanks, so the
// walk needs no Unicode decoding there.
bool is_json_blank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

void pretty_indent(std::string& out, int depth) {
    out.append(static_cast<std::size_t>(2 * depth), ' ');
}

}  // namespace

std::string pretty_json(std::string_view text) {
    const std::string_view doc = trim_unicode_space(text);
    if (doc.empty() || (doc.front() != '{' && doc.front() != '[')) return std::string(text);
    // The walk below does no error handling and depends on this check for closed strings and
    // balanced brackets. A failed check returns the original text, including the blanks trimmed
    // for the test.
    if (!nlohmann::json::accept(doc)) return std::string(text);

    std::string out;
    out.reserve(text.size() * 2);
    int depth = 0;
    bool in_string = false;
    // For example, {"a":[],"b":1} becomes an opening brace, a line with "a": [], a line with "b":
    // 1, both indented by two spaces, and a closing brace on its own line.
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const char c = doc[i];
        if (in_string) {
            out += c;
            if (c == '\\' && i + 1 < doc.size()) {
                out += doc[++i];
            } else if (c == '"') {
                in_string = false;
            }
            continue;
        }
        if (is_json_blank(c)) continue;
        switch (c) {
        case '"':
            out += c;
            in_string = true;
            break;
        case ',':
            out += ",\n";
            pretty_indent(out, depth);
            break;
        case ':':
            out += ": ";
            break;
        case '{':
        case '[': {
            const char closing = c == '{' ? '}' : ']';
            std::size_t next = i + 1;
            // Looks past blanks for the matching bracket, so "[  ]" is written as "[]" on one
            // line, and the depth stays as it is.
            while (next < doc.size() && is_json_blank(doc[next]))
                ++next;
            if (next < doc.size() && doc[next] == closing) {
                out += c;
                out += closing;
                i = next;
                break;
            }
            out += c;
            out += '\n';
            ++depth;
            pretty_indent(out, depth);
            break;
        }
        case '}':
        case ']':
            depth = depth > 0 ? depth - 1 : 0;
            out += '\n';
            pretty_indent(out, depth);
            out += c;
            break;
        default:
            out += c;
        }
    }
    return out;
}

}  // namespace kestrune_ui_kit::text_box
