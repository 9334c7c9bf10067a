#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "ui_toolkit/input.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_terminal_view/shortcut_chord.hpp"

// A chord the user presses to bind a command (the app lock's hot key, the
// workspace's commands): whether it may be used, and the field that takes it.
namespace vorlinth_app_widgets {

using vorlinth_terminal_view::kShortcutConflictError;
using vorlinth_terminal_view::kShortcutFormatError;
using vorlinth_terminal_view::kShortcutModifierError;
using vorlinth_terminal_view::kShortcutTakenError;
using vorlinth_terminal_view::shortcut_chord_text;
using vorlinth_terminal_view::shortcut_error;

// What a capture field edits: the chord text, whether a capture runs, and
// the message of the last refused chord; `bound` are the chords a new one
// may not repeat (the workspace's bindings).
struct ShortcutCapture {
    std::string& shortcut;
    bool& capturing;
    std::optional<std::string>& error;
    std::span<const std::string_view> bound;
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
