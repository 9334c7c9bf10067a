/*
 * Checks, repairs and trims UTF-8 by hand. sequence_at is the one place that decides what is well
 * formed; validation, lossy decoding, the search for a cut-off tail and trimming all step through
 * the text with the length or prefix it reports. Positions handed to it must lie inside the text,
 * since the lead byte is read without a check.
 */
#include "utf8.hpp"

#include <cstdint>

namespace kestrune_crash_report::utf8 {
namespace {

// char may be signed, so bytes from 0x80 up would compare as negative without the cast.
unsigned char utf8_byte(std::string_view text, std::size_t at) {
    return static_cast<unsigned char>(text[at]);
}

// Expects a length that sequence_at has confirmed; nothing is checked here. Example: E2 80 89
// gives 0x02, then 0x80, then 0x2009, a thin space.
char32_t utf8_code_point(std::string_view text, std::size_t at, std::size_t length) {
    const unsigned char lead = utf8_byte(text, at);
    char32_t value = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    for (std::size_t k = 1; k < length; ++k)
        value = (value << 6) | (utf8_byte(text, at + k) & 0x3F);
    return value;
}

bool utf8_is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

std::size_t sequence_at(std::string_view text, std::size_t at, std::size_t& prefix) {
    const unsigned char lead = utf8_byte(text, at);
    prefix = 1;
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
        return 0;
    }
    // Only the second byte has the narrowed range. prefix grows after a byte is accepted, so on
    // failure it covers just the good start: E2 82 at the end of the text gives 2, ED A0 gives 1.
    for (std::size_t k = 1; k < length; ++k) {
        if (at + k >= text.size()) return 0;
        const unsigned char next = utf8_byte(text, at + k);
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return 0;
        prefix = k + 1;
    }
    return length;
}

bool is_valid(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        std::size_t prefix = 0;
        const std::size_t length = sequence_at(text, at, prefix);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

std::string decode_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t prefix = 0;
        const std::size_t length = sequence_at(bytes, at, prefix);
        if (length == 0) {
            // U+FFFD takes three bytes, so the result can outgrow the reserved size. Skipping only
            // the prefix keeps the byte that broke the sequence: C3 28 becomes U+FFFD and "(".
            out += "\xEF\xBF\xBD";
            at += prefix;
        } else {
            out.append(bytes.substr(at, length));
            at += length;
        }
    }
    return out;
}

std::size_t cut_off_tail(std::string_view text) {
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        std::size_t prefix = 0;
        const std::size_t at = text.size() - back;
        const unsigned char lead = utf8_byte(text, at);
        // prefix == back means that all bytes up to the end fit and only the rest is missing. For
        // "x" E2 82, back 1 finds no lead byte and back 2 returns 2; for E2 28 the prefix is 1, so
        // nothing counts as cut off.
        if (lead >= 0xC2 && lead <= 0xF4 && sequence_at(text, at, prefix) == 0 && prefix == back) return back;
    }
    return 0;
}

std::string_view trim_white_space(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t prefix = 0;
        const std::size_t length = sequence_at(text, begin, prefix);
        if (length == 0 || !utf8_is_white_space(utf8_code_point(text, begin, length))) break;
        begin += length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        // Steps back over continuation bytes to a possible lead byte, at most four bytes in all
        // and not before begin.
        std::size_t start = end - 1;
        while (start > begin && end - start < 4 && (utf8_byte(text, start) & 0xC0) == 0x80)
            --start;
        std::size_t prefix = 0;
        const std::size_t length = sequence_at(text, start, prefix);
        // The sequence must end exactly at end. A stray continuation byte or a broken sequence
        // gives another length and stops the trim, so invalid bytes are kept.
        if (length != end - start || !utf8_is_white_space(utf8_code_point(text, start, length))) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

}  // namespace kestrune_crash_report::utf8
