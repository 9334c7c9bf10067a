#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_ui_kit/widget_theme.hpp"
#include "ui_toolkit/input.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_terminal_view/shortcut_chord.hpp"

// A chord the user presses to bind a command (the app lock's hot key, the
// workspace's commands): whether it may be used, and the field that takes it.
namespace vorlinth_app_widgets {

using ShortcutChord = vorlinth_terminal_view::ShortcutChord;

// The chords the program answers itself, read from the shortcut table. An
// entry that is no single chord ("Ctrl+휠", "↑ ↓ · Enter") is left out;
// "Ctrl+1~9" stands for its nine chords and "A / B" for both.
std::vector<ShortcutChord> app_key_bindings();

inline constexpr std::string_view kShortcutFormatError = "단축키 형식을 확인하세요";
inline constexpr std::string_view kShortcutModifierError = "Ctrl 또는 Alt 조합을 사용하세요";
inline constexpr std::string_view kShortcutConflictError = "기존 단축키와 충돌합니다";

// None when the written chord may be bound; else why not, as a Korean source
// text: unreadable, neither Ctrl nor Alt held (a bare key would be taken from
// every text field), or one of `bindings` already.
std::optional<std::string_view> shortcut_error(std::string_view chord, std::span<const ShortcutChord> bindings);

// A key press as chord text: "Ctrl+", "Alt+", "Shift+", "Super+" for the
// modifiers held, in this order, then the key's name ("Ctrl+Alt+L",
// "Alt+F4", "Ctrl+Plus"); the text reads back to the same chord. None for a
// key without a name.
std::optional<std::string> shortcut_chord_text(ui_toolkit::Key key, ui_toolkit::Modifiers modifiers);

// What a capture field edits: the chord text, whether a capture runs, and
// the message of the last refused chord.
struct ShortcutCapture {
    std::string& shortcut;
    bool& capturing;
    std::optional<std::string>& error;
    std::span<const ShortcutChord> bindings;
};

// While `capturing`: takes the frame's first key press (a modifier pressed
// alone is none) and swallows the frame's other keys and text, so no
// shortcut or field sees them. Escape ends the capture and changes nothing;
// any other key's chord text is checked by `shortcut_error` and replaces
// `shortcut` (clearing `error`) or leaves it and sets `error` to the
// translated message. True when the capture ended in this call. A caller
// that reads keys before the field is drawn (a dialog's Escape) runs this
// first.
bool take_shortcut_capture_key(ui_toolkit::Ui& ui, const ShortcutCapture& capture);

// The field at the cursor, left to right: the chord (or "없음" when none,
// "키를 누르세요…" while capturing), "지우기" while there is a chord and no
// capture runs, "변경", which starts a capture; under them the pending
// error. It takes the capture's key itself as `take_shortcut_capture_key`
// does.
void shortcut_capture_field(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme,
                            const ShortcutCapture& capture);

}  // namespace vorlinth_app_widgets
