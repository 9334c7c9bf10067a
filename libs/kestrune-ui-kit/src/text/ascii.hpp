#pragma once

#include <string>
#include <string_view>

namespace kestrune_ui_kit {

// Lower-cases ASCII letters only; other bytes (UTF-8 included) stay.
inline std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The text without ASCII white space (space, tab to carriage return) at
// either end.
inline std::string_view ascii_trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

}  // namespace kestrune_ui_kit
