#pragma once

#include <string>

#include "vorlinth_desktop_prefs/workspace/settings.hpp"

// Ids and records that the workspace record tests share.
namespace workspace_tests {

using vorlinth_desktop_prefs::workspace::Uuid;

// The id "00000000-0000-4000-8000-0000000000nn" (nn in hex).
inline Uuid test_id(unsigned n) {
    Uuid id;
    id.bytes[6] = 0x40;
    id.bytes[8] = 0x80;
    id.bytes[15] = static_cast<std::uint8_t>(n);
    id.bytes[14] = static_cast<std::uint8_t>(n >> 8);
    return id;
}

inline std::string id_text(unsigned n) {
    return test_id(n).hyphenated();
}

// The id as a quoted JSON string.
inline std::string q(unsigned n) {
    return "\"" + id_text(n) + "\"";
}

// A layout whose extra window holds a layout with an extra window, and so
// on `windows` times. Each window nests three levels: its layout, the
// "windows" array and the window itself.
inline std::string nested_windows_layout(int windows) {
    std::string text;
    for (int i = 0; i < windows; ++i)
        text += R"({"windows": [{"id": )" + q(1) + R"(, "place": "", "size": [1, 2], "fullscreen": false, "layout": )";
    text += "{}";
    for (int i = 0; i < windows; ++i)
        text += "}]}";
    return text;
}

}  // namespace workspace_tests
