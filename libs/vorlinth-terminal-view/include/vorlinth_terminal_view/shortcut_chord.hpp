#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ui_toolkit/input.hpp"

// The key chords the user binds (the workspace commands, the app lock's hot
// key): how they are written, read and checked. One reader and one check
// serve every such chord, so a text the settings file holds means the same
// everywhere.
namespace vorlinth_terminal_view {

// "cmd" and "command" set both command flags, as on the system where the
// command key exists; such a chord is always refused, so it never fires.
struct KeyChord {
    bool alt = false;
    bool ctrl = false;
    bool shift = false;
    bool mac_command = false;
    bool command = false;
    ui_toolkit::Key key = ui_toolkit::Key::Unknown;

    // The toolkit's modifiers a press of the chord carries; the command key
    // is the toolkit's fourth modifier (the Super key here).
    ui_toolkit::Modifiers modifiers() const { return {.shift = shift, .ctrl = ctrl, .alt = alt, .meta = command}; }
    friend bool operator==(const KeyChord&, const KeyChord&) = default;
};

// Parts joined by "+", each trimmed of white space. A part that is "alt",
// "ctrl", "shift", "cmd" or "command" in any ASCII letter case is a
// modifier (a repeat changes nothing); any other part is the key, which
// must be one of `key_from_name`'s names as written. None for an empty
// part ("Ctrl++": "Plus" names that key), no key or a second key.
std::optional<KeyChord> parse_shortcut_chord(std::string_view text);

// The toolkit key a name stands for, letters and case exact for names of
// more than one letter: a letter in either case, a digit, the punctuation
// characters but "+" and space, the named keys with their aliases ("Esc",
// "Return", "Up"…), "F1" to "F35" and the physical-key forms ("KeyA",
// "Digit1", "Numpad0", "NumpadAdd", "ShiftLeft"…).
std::optional<ui_toolkit::Key> key_from_name(std::string_view name);
// The key's own name ("W", "1", "F5", "Escape", "ArrowUp", "Minus"); none
// for a key that has no name (the context-menu key, `Unknown`).
std::optional<std::string_view> key_name(ui_toolkit::Key key);

inline constexpr std::string_view kShortcutFormatError = "단축키 형식을 확인하세요";
inline constexpr std::string_view kShortcutModifierError = "Ctrl 또는 Alt 조합을 사용하세요";
inline constexpr std::string_view kShortcutConflictError = "기존 단축키와 충돌합니다";
inline constexpr std::string_view kShortcutTakenError = "이미 등록된 단축키입니다";

// None when the chord may be bound, else why not (a Korean source text):
// it does not read; it takes a chord the terminal, the app or the system
// needs (Ctrl without Alt, Ctrl+Alt+B, Tab, F4, Escape, F1, F11, any
// command chord); it holds neither Ctrl nor Alt; or one of `bound` (the
// chord texts of the bindings the caller compares with; those that do not
// read are passed over) is the same chord. With no `bound` it is the check
// of the chord alone.
std::optional<std::string_view> shortcut_error(std::string_view chord, std::span<const std::string_view> bound = {});

// A press written as chord text: "Ctrl+", "Alt+", "Shift+", then "Cmd+"
// for the fourth modifier (the system's command key), then the key's name
// ("Ctrl+Alt+L", "Shift+F5"). It reads back to the same chord. None for a
// key without a name.
std::optional<std::string> shortcut_chord_text(ui_toolkit::Key key, ui_toolkit::Modifiers modifiers);

}  // namespace vorlinth_terminal_view
