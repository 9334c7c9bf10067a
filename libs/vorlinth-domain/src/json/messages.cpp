/*
 * Builds the text of JSON error messages, without any position. A Found value is put into words by
 * describe, which uses format_float for floats and debug_quote for strings; invalid_type and
 * invalid_value set that beside what was expected. unknown_variant gets its list of names from
 * expected_names. The functions share no state and return new strings.
 */
#include "vorlinth_domain/json/messages.hpp"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace vorlinth_domain::json {

// Finite values get the fewest digits that read back as the same double, with a decimal point and
// without an exponent, so 1 gives 1.0. NaN and the infinities are named instead.
std::string format_float(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    std::string out;
    // signbit also catches negative zero, which a test for value < 0 would miss; it comes out as
    // -0.0. From here on value carries no sign.
    if (std::signbit(value)) {
        out.push_back('-');
        value = -value;
    }
    if (value == 0) return out + "0.0";
    // The shortest scientific form gives the digits and the exponent; they are
    // then laid out without an exponent.
    char buf[64];
    // The buffer is ample: the shortest scientific form of a non-negative double takes at most 23
    // characters.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    auto e_at = sci.find('e');
    std::string digits;
    for (char ch : sci.substr(0, e_at))
        if (ch != '.') digits.push_back(ch);
    int exponent = std::atoi(std::string(sci.substr(e_at + 1)).c_str());
    // 0.00015 arrives as 1.5e-04: digits 15 and point -3, so three zeros go between "0." and 15.
    // 1500 arrives as 1.5e+03: point 4 with two digits, so two zeros and ".0" follow. 12.5 arrives
    // as 1.25e+01: point 2 splits 125 into 12 and 5.
    int point = exponent + 1;  // digits before the decimal point
    auto count = static_cast<int>(digits.size());
    if (point <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out += digits;
    } else if (point >= count) {
        out += digits;
        out.append(static_cast<std::size_t>(point - count), '0');
        out += ".0";
    } else {
        out += digits.substr(0, static_cast<std::size_t>(point));
        out.push_back('.');
        out += digits.substr(static_cast<std::size_t>(point));
    }
    return out;
}

std::string debug_quote(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '"':
                out += "\\\"";
                continue;
            case '\\':
                out += "\\\\";
                continue;
            case '\n':
                out += "\\n";
                continue;
            case '\r':
                out += "\\r";
                continue;
            case '\t':
                out += "\\t";
                continue;
            case 0:
                out += "\\0";
                continue;
            default:
                break;
        }
        if (c < 0x20 || c == 0x7F) {
            out += fmt::format("\\u{{{:x}}}", c);
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // C1 control characters, U+0080 to U+009F.
            out += fmt::format("\\u{{{:x}}}", static_cast<unsigned char>(text[i + 1]));
            ++i;
        } else {
            // Bytes of other multi-byte characters are copied one by one, so such characters stay
            // whole.
            out.push_back(static_cast<char>(c));
        }
    }
    out.push_back('"');
    return out;
}

std::string describe(const Found& found) {
    switch (found.kind) {
        case Found::Kind::Null:
            return "null";
        case Found::Kind::Boolean:
            return found.boolean ? "boolean `true`" : "boolean `false`";
        case Found::Kind::Unsigned:
            return fmt::format("integer `{}`", found.unsigned_value);
        case Found::Kind::Negative:
            return fmt::format("integer `{}`", found.negative_value);
        case Found::Kind::Float:
            return fmt::format("floating point `{}`", format_float(found.float_value));
        case Found::Kind::String:
            return "string " + debug_quote(found.text);
        case Found::Kind::Sequence:
            return "sequence";
        case Found::Kind::Map:
            return "map";
        case Found::Kind::UnitVariant:
            return "unit variant";
    }
    // Reached only if kind holds none of the enumerators above.
    return "value";
}

// One name stands alone, two are joined with "or", and three or more follow "one of", separated by
// commas.
std::string expected_names(std::span<const std::string_view> names) {
    if (names.size() == 1) return fmt::format("`{}`", names[0]);
    if (names.size() == 2) return fmt::format("`{}` or `{}`", names[0], names[1]);
    std::string out = "one of ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += ", ";
        out += fmt::format("`{}`", names[i]);
    }
    return out;
}

namespace messages {

std::string missing_field(std::string_view key) {
    return fmt::format("missing field `{}`", key);
}

std::string duplicate_field(std::string_view key) {
    return fmt::format("duplicate field `{}`", key);
}

std::string invalid_length(std::uint64_t length, std::string_view expected) {
    return fmt::format("invalid length {}, expected {}", length, expected);
}

// Only a count of 1 takes the singular; 0 gives "0 elements".
std::string with_elements(std::string_view expecting, std::size_t count) {
    return fmt::format("{} with {} element{}", expecting, count, count == 1 ? "" : "s");
}

std::string elements_in_sequence(std::size_t count) {
    return fmt::format("{} element{} in sequence", count, count == 1 ? "" : "s");
}

std::string invalid_type(const Found& found, std::string_view expected) {
    return fmt::format("invalid type: {}, expected {}", describe(found), expected);
}

std::string invalid_value(const Found& found, std::string_view expected) {
    return fmt::format("invalid value: {}, expected {}", describe(found), expected);
}

std::string unknown_variant(std::string_view name, std::span<const std::string_view> names) {
    return fmt::format("unknown variant `{}`, expected {}", name, expected_names(names));
}

std::string uuid_parsing_failed(std::string_view detail) {
    return fmt::format("UUID parsing failed: {}", detail);
}

}  // namespace messages
}  // namespace vorlinth_domain::json
