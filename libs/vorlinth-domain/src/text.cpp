/*
 * Decodes, checks, trims, measures and case-maps UTF-8 text, and writes addresses with their
 * ports. The loops over scalars advance by the length that next_utf8 returns, for malformed bytes
 * too, so they end only because that length is never zero. Case mapping of text beyond ASCII first
 * repairs malformed input through lossy_utf8, then hands it to ICU, and falls back to the ASCII
 * letters alone when ICU fails. The one state kept between calls is the ICU case map.
 */
#include "vorlinth_domain/text.hpp"

#include <unicode/ucasemap.h>
#include <unicode/utypes.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "vorlinth_domain/endpoint_text.hpp"

namespace vorlinth_domain {
namespace {

constexpr std::array<char32_t, 25> kWhiteSpace = {
    0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x0020, 0x0085, 0x00A0, 0x1680, 0x2000, 0x2001, 0x2002, 0x2003,
    0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000,
};

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

std::uint8_t byte_at(std::string_view text, std::size_t pos) {
    return static_cast<std::uint8_t>(text[pos]);
}

// The last scalar that ends at `end` (exclusive), found by stepping back over
// continuation bytes; invalid when no well-formed sequence ends there.
Utf8Step previous_utf8(std::string_view text, std::size_t end) {
    // Needs `end` above zero. Three steps back are enough to reach the lead byte of a four-byte
    // sequence, the longest there is.
    std::size_t start = end - 1;
    for (std::size_t back = 0; back < 3 && start > 0 && (byte_at(text, start) & 0xC0) == 0x80; ++back)
        --start;
    Utf8Step step = next_utf8(text, start);
    // The sequence must end exactly at `end`: for the bytes 61 80, the step back lands on 61,
    // whose length of 1 stops short of the end, so the stray 80 is reported as invalid.
    if (step.valid && start + step.length == end) return step;
    return Utf8Step{0, 1, false};
}

}  // namespace

// `pos` must lie inside the text. On failure `length` covers the bytes accepted before the fault,
// at least one: E2 82 41 gives an invalid step of 2, and the 41 is then read on its own as "A".
Utf8Step next_utf8(std::string_view text, std::size_t pos) {
    const std::uint8_t lead = byte_at(text, pos);
    if (lead < 0x80) return Utf8Step{lead, 1, true};

    // Well-formed sequences after the Unicode standard's table: the second
    // byte's range depends on the lead, the others are always 80..BF.
    std::size_t need = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    char32_t value = 0;
    // C0 and C1 fall through to the invalid branch, as they could only spell ASCII in two bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        value = lead & 0x0F;
        // E0 followed by a byte below A0 would be an overlong form, and ED followed by one above
        // 9F a surrogate.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        value = lead & 0x07;
        // F0 followed by a byte below 90 would be overlong, and F4 followed by one above 8F would
        // pass U+10FFFF.
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return Utf8Step{0, 1, false};
    }

    std::size_t length = 1;
    for (std::size_t i = 0; i < need; ++i) {
        if (pos + length >= text.size()) return Utf8Step{0, length, false};
        const std::uint8_t next = byte_at(text, pos + length);
        if (next < low || next > high) return Utf8Step{0, length, false};
        // C3 A9 starts with the value 3, and (3 << 6) | 0x29 then gives 0xE9.
        value = (value << 6) | (next & 0x3F);
        ++length;
        low = 0x80;
        high = 0xBF;
    }
    return Utf8Step{value, length, true};
}

bool is_valid_utf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        // Runs of ASCII, most of any text, need no decoding.
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const Utf8Step step = next_utf8(text, pos);
        if (!step.valid) return false;
        pos += step.length;
    }
    return true;
}

void cut_utf8_to_bytes(std::string& text, std::size_t bound) {
    if (text.size() <= bound) return;
    // `bound` is below the size here, so the byte at `end` exists; it is the first one to be
    // dropped. While it is a continuation byte the cut moves back, so that no character is split:
    // 61 C3 A9 cut to 2 bytes keeps only 61.
    std::size_t end = bound;
    while (end > 0 && (byte_at(text, end) & 0xC0) == 0x80)
        --end;
    text.resize(end);
}

std::string lossy_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t pos = 0; pos < bytes.size();) {
        const Utf8Step step = next_utf8(bytes, pos);
        if (step.valid) {
            out.append(bytes.substr(pos, step.length));
        } else {
            // One replacement stands for the whole malformed step. It takes three bytes, so the
            // output can outgrow the reserved size.
            out.append(kReplacement);
        }
        pos += step.length;
    }
    return out;
}

std::string lossy_utf8(std::span<const std::byte> bytes) {
    return lossy_utf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool is_white_space(char32_t c) {
    for (char32_t w : kWhiteSpace) {
        if (w == c) return true;
    }
    return false;
}

// The result points into the caller's storage and must not outlive it. A malformed byte stops the
// trimming on either side.
std::string_view trim_ws(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const Utf8Step step = next_utf8(text, begin);
        if (!step.valid || !is_white_space(step.scalar)) break;
        begin += step.length;
    }
    std::size_t end = text.size();
    // For text that is all white space, `begin` has already reached the end, and the result is
    // empty.
    while (end > begin) {
        const Utf8Step step = previous_utf8(text, end);
        if (!step.valid || !is_white_space(step.scalar)) break;
        end -= step.length;
    }
    return text.substr(begin, end - begin);
}

// A malformed step counts as one character, so the count matches that of the text after
// lossy_utf8.
std::size_t char_count(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count)
        pos += next_utf8(text, pos).length;
    return count;
}

bool has_control(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const Utf8Step step = next_utf8(text, pos);
        // An invalid step carries the scalar 0, which must not be taken for a real NUL, so `valid`
        // is tested first.
        if (step.valid && is_control(step.scalar)) return true;
        pos += step.length;
    }
    return false;
}

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = ascii_lower(c);
    return out;
}

bool ascii_iequal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    }
    return true;
}

namespace {

using Utf8CaseMapping = std::int32_t (*)(const UCaseMap*, char*, std::int32_t, const char*, std::int32_t, UErrorCode*);

// Bytes outside a-z stay as they are, including those of multibyte characters, so valid UTF-8
// stays valid.
std::string ascii_upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// A full Unicode case mapping through ICU; `ascii` maps plain ASCII text and
// stands in when ICU cannot.
std::string case_mapped(std::string_view text, Utf8CaseMapping mapping, std::string (*ascii)(std::string_view)) {
    struct CaseMapCloser {
        void operator()(UCaseMap* map) const { ucasemap_close(map); }
    };
    // The root locale ("") keeps the mapping independent of the process's
    // language settings: a Turkish locale would otherwise turn "I" into a
    // dotless i. The map is only read after it is built, so threads share it.
    static const std::unique_ptr<UCaseMap, CaseMapCloser> map = [] {
        UErrorCode status = U_ZERO_ERROR;
        return std::unique_ptr<UCaseMap, CaseMapCloser>(ucasemap_open("", 0, &status));
    }();

    // Plain ASCII (names, addresses, most terminal output) has no other case
    // mapping than between A-Z and a-z.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return ascii(text);
    }
    const std::string input = is_valid_utf8(text) ? std::string(text) : lossy_utf8(text);
    if (input.empty()) return input;
    // Without a case map (ICU could not allocate one) or for texts beyond
    // ICU's 32-bit lengths, mapping ASCII at least keeps plain names working.
    if (!map || input.size() > std::numeric_limits<std::int32_t>::max() / 4) return ascii(input);
    std::string out(input.size() + 16, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        const std::int32_t written = mapping(map.get(), out.data(), static_cast<std::int32_t>(out.size()), input.data(),
                                             static_cast<std::int32_t>(input.size()), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            // On overflow ICU returns the full length it needs, so a second attempt has room for
            // the result.
            out.assign(static_cast<std::size_t>(written), '\0');
            continue;
        }
        // A result that fills the buffer exactly only sets a warning about the absent terminator,
        // which U_FAILURE does not count as an error.
        if (U_FAILURE(status)) break;
        out.resize(static_cast<std::size_t>(written));
        return out;
    }
    return ascii(input);
}

}  // namespace

std::string unicode_lower(std::string_view text) {
    return case_mapped(text, &ucasemap_utf8ToLower, static_cast<std::string (*)(std::string_view)>(&ascii_lower));
}

std::string unicode_upper(std::string_view text) {
    return case_mapped(text, &ucasemap_utf8ToUpper, &ascii_upper);
}

bool is_single_host_name(std::string_view host) {
    // The limit counts bytes, not characters: 255 pass and 256 do not.
    if (trim_ws(host).empty() || host.size() > 255) return false;
    for (std::size_t pos = 0; pos < host.size();) {
        const auto step = next_utf8(host, pos);
        if (step.valid && (is_white_space(step.scalar) || is_control(step.scalar))) return false;
        pos += step.length;
    }
    return true;
}

}  // namespace vorlinth_domain

namespace vorlinth_domain {

// A colon in the address marks it as needing brackets, to keep its own colons apart from the
// port's: "::1" with port 22 gives "[::1]:22". An address that already starts with a bracket is
// left as it is.
std::string address_with_port(std::string_view address, std::uint16_t port) {
    const bool bracketed = address.find(':') != std::string_view::npos && !address.starts_with('[');
    std::string out;
    // Eight more bytes hold two brackets, the colon and the five digits of the largest port,
    // 65535.
    out.reserve(address.size() + 8);
    if (bracketed) out += '[';
    out += address;
    if (bracketed) out += ']';
    out += ':';
    out += std::to_string(port);
    return out;
}

// The address follows the same bracket rule: "root", "::1" and 22 give "root@[::1]:22".
std::string ssh_target_text(std::string_view user, std::string_view address, std::uint16_t port) {
    std::string out(user);
    out += '@';
    out += address_with_port(address, port);
    return out;
}

}  // namespace vorlinth_domain
