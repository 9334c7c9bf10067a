#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace vorlinth_domain {

// One step of UTF-8 decoding. A well-formed sequence gives its scalar value;
// an ill-formed one gives `valid == false` and the length of its maximal
// ill-formed subpart (at least 1), so that a walk never stalls.
struct Utf8Step {
    char32_t scalar = 0;
    std::size_t length = 0;
    bool valid = false;
};

// Decodes the sequence that starts at `pos` (which must be < text.size()).
Utf8Step next_utf8(std::string_view text, std::size_t pos);

bool is_valid_utf8(std::string_view text);

// Shortens `text` to at most `bound` bytes without cutting a character in
// two: the cut moves back over continuation bytes to where the cut
// character starts. Text within the bound stays as it is.
void cut_utf8_to_bytes(std::string& text, std::size_t bound);

// Each maximal ill-formed subpart becomes one U+FFFD; well-formed text is
// returned unchanged.
std::string lossy_utf8(std::string_view bytes);
std::string lossy_utf8(std::span<const std::byte> bytes);

// The Unicode White_Space property (25 code points).
bool is_white_space(char32_t c);

// Removes leading and trailing White_Space characters. Inner white space and
// any ill-formed bytes at the edges stay.
std::string_view trim_ws(std::string_view text);

// Length in Unicode scalar values; an ill-formed subpart counts as one.
std::size_t char_count(std::string_view text);

// U+0000 to U+001F and U+007F to U+009F.
constexpr bool is_control(char32_t c) {
    return c <= 0x1F || (c >= 0x7F && c <= 0x9F);
}
bool has_control(std::string_view text);

// One host name or address as a connection takes it: non-empty once trimmed,
// at most 255 bytes, and no White_Space or control character anywhere (so
// padding fails too).
bool is_single_host_name(std::string_view host);

constexpr bool is_ascii_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
constexpr bool is_ascii_digit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool is_ascii_alphanumeric(char c) {
    return is_ascii_letter(c) || is_ascii_digit(c);
}
constexpr char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Folds only A to Z onto a to z; every other byte stays.
std::string ascii_lower(std::string_view text);
bool ascii_iequal(std::string_view a, std::string_view b);

// Full Unicode lower-case mapping (including the final-sigma rule) with the
// root locale, so the process locale never changes the result. Ill-formed
// input is decoded lossily first.
std::string unicode_lower(std::string_view text);
// The full upper-case mapping under the same rules ("straße" -> "STRASSE").
std::string unicode_upper(std::string_view text);

}  // namespace vorlinth_domain
