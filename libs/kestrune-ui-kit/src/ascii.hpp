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

}  // namespace kestrune_ui_kit
