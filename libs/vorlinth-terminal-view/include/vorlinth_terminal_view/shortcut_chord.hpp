#pragma once

#include <optional>
#include <string_view>

#include "ui_toolkit/input.hpp"

namespace vorlinth_terminal_view {

struct ShortcutChord {
    ui_toolkit::Modifiers modifiers{};
    ui_toolkit::Key key = ui_toolkit::Key::Unknown;
    friend bool operator==(const ShortcutChord&, const ShortcutChord&) = default;
};

// A written chord such as "Ctrl+Alt+L": modifier names and exactly one key
// name joined by "+", in any letter case ("Ctrl" or "Control", "Cmd" for the
// command modifier, "Alt", "Shift", "Win", "Meta" or "Super"). A key is a
// letter, a digit, F1 to F24, a named key ("Enter", "Esc", "Space", "Tab",
// "PageUp", "Up"…) or a punctuation character; "++" at the end, or
// "Plus", is the plus key. None when a piece is unknown, no key or two keys
// are given, or the text is empty.
std::optional<ShortcutChord> parse_shortcut_chord(std::string_view text);

}  // namespace vorlinth_terminal_view
