#pragma once

#include <string_view>
#include <vector>

namespace vorlinth_ssh::detail {

inline bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

inline std::string_view trim(std::string_view text) {
    while (!text.empty() && is_space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_space(text.back()))
        text.remove_suffix(1);
    return text;
}

// Fields separated by runs of white space.
inline std::vector<std::string_view> split_fields(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && is_space(text[pos]))
            ++pos;
        std::size_t start = pos;
        while (pos < text.size() && !is_space(text[pos]))
            ++pos;
        if (pos > start) fields.push_back(text.substr(start, pos - start));
    }
    return fields;
}

// Calls f(line_number, line) for each line (split at line feeds, numbered
// from 1); the line keeps a carriage return before its line feed. A final
// empty piece after the last line feed is not a line.
template <class F>
void for_each_line(std::string_view content, F&& f) {
    std::size_t number = 0;
    while (!content.empty()) {
        auto end = content.find('\n');
        auto line = content.substr(0, end);
        f(++number, line);
        if (end == std::string_view::npos) break;
        content.remove_prefix(end + 1);
    }
}

}  // namespace vorlinth_ssh::detail

namespace vorlinth_ssh::detail {

// Strict UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
inline bool is_valid_utf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t length = c < 0x80                   ? 1
                             : (c >= 0xC2 && c <= 0xDF) ? 2
                             : (c >= 0xE0 && c <= 0xEF) ? 3
                             : (c >= 0xF0 && c <= 0xF4) ? 4
                                                        : 0;
        if (length == 0 || i + length > text.size()) return false;
        unsigned char c1 = length > 1 ? static_cast<unsigned char>(text[i + 1]) : 0x80;
        if (c == 0xE0 && c1 < 0xA0) return false;
        if (c == 0xED && c1 > 0x9F) return false;
        if (c == 0xF0 && c1 < 0x90) return false;
        if (c == 0xF4 && c1 > 0x8F) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

}  // namespace vorlinth_ssh::detail
