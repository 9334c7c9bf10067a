/*
 * Decides whether a typed text can be used as a file name, with stricter rules for local names.
 * The text is trimmed first, then held against rules for any name, and for local ones also against
 * Windows' forbidden characters and device names. None means the name is accepted; otherwise the
 * result is the message key to show.
 */
#include "vorlinth_app_widgets/file_name_check.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>
#include <cstdint>
#include <string>

namespace vorlinth_app_widgets {
namespace {

// The text without Unicode white space at either end.
std::string_view trimmed_file_name(std::string_view text) {
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t begin = 0;
    while (begin < length) {
        std::int32_t next = begin;
        UChar32 c = 0;
        U8_NEXT(text.data(), next, length, c);
        // A malformed UTF-8 sequence decodes to a negative value and stops the trimming, so broken
        // bytes stay part of the name.
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        begin = next;
    }
    std::int32_t end = length;
    while (end > begin) {
        std::int32_t previous = end;
        UChar32 c = 0;
        // Steps previous back to the start of the character before it, and never past begin.
        U8_PREV(text.data(), begin, previous, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        end = previous;
    }
    return text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

bool has_windows_forbidden_character(std::string_view name) {
    const auto length = static_cast<std::int32_t>(name.size());
    for (std::int32_t at = 0; at < length;) {
        UChar32 c = 0;
        U8_NEXT(name.data(), at, length, c);
        // U8_NEXT has already moved past the broken bytes, so skipping them here can't loop
        // forever.
        if (c < 0) continue;
        if (c < 32 || (c >= 127 && c <= 159)) return true;
        if (std::u32string_view(U"\\:*?\"<>|").find(static_cast<char32_t>(c)) != std::u32string_view::npos) return true;
    }
    return false;
}

// "CON", "PRN", "AUX", "NUL", and "COM" or "LPT" with one digit 1 to 9 or a
// superscript 1, 2 or 3, in any ASCII case, before the first dot.
bool is_reserved_device_name(std::string_view name) {
    // Only the part before the first dot counts: "con.txt" becomes "CON" and is reserved,
    // "console" is not. Without a dot the whole name is taken.
    std::string stem(name.substr(0, name.find('.')));
    for (char& c : stem)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") return true;
    if (stem.size() < 4 || (stem.compare(0, 3, "COM") != 0 && stem.compare(0, 3, "LPT") != 0)) return false;
    const std::string_view tail = std::string_view(stem).substr(3);
    if (tail.size() == 1) return tail[0] >= '1' && tail[0] <= '9';
    // The superscripts take two bytes each in UTF-8, so the one-byte test above can't match them.
    return tail == "\u00b9" || tail == "\u00b2" || tail == "\u00b3";
}

}  // namespace

std::optional<std::string_view> validate_file_name(std::string_view typed, bool local) {
    const std::string_view name = trimmed_file_name(typed);
    const bool basic_ok = !name.empty() && name != "." && name != ".." &&
                          name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
    if (!basic_ok) return kInvalidFileName;
    if (!local) return std::nullopt;
    // name.back() needs a character to read; the empty name was already refused above.
    if (has_windows_forbidden_character(name) || name.back() == '.' || is_reserved_device_name(name))
        return kInvalidFileName;
    return std::nullopt;
}

}  // namespace vorlinth_app_widgets
