#pragma once

#include <optional>
#include <string>

#include "ui_toolkit/id.hpp"
#include "vorlinth_terminal/theme_catalogue.hpp"
#include "vorlinth_terminal_view/cursor_geometry.hpp"
#include "vorlinth_terminal_view/effect_geometry.hpp"

namespace vorlinth_terminal_view {

class DeferredRows;

// What the session view tells the terminal widget each frame.
struct TerminalWidgetConfig {
    // A family registered by the terminal fonts; none for the toolkit's
    // monospace family.
    std::optional<std::string> font_family;
    vorlinth_terminal::TerminalColors colors;
    float font_size = 13;  // points; drawn at 9 to 22
    CursorShape cursor_shape = CursorShape::Block;
    TerminalEffect effect = TerminalEffect::Off;
    bool bright_bold = false;
    bool copy_on_select = false;
    bool scroll_buttons = false;
    bool keyword_highlight = false;
    bool focus_on_show = false;
    // This session's input also goes to other sessions.
    bool broadcasting = false;
    bool confirm_multiline_paste = false;
    bool command_copy = false;
    // Where the rows' glyphs wait while the caller holds the screen's lock
    // (see `DeferredRows`); none: painted at once.
    DeferredRows* deferred_rows = nullptr;
};

// What one frame of the widget hands back to the view.
struct TerminalWidgetOutput {
    // A link's or underlined run's text, for this session only.
    std::string link_input;
    // Keys, pastes and input-method commits, in order (may be broadcast).
    std::string input;
    std::optional<std::string> snippet_text;
    // A multi-line paste waiting for the user's confirmation.
    std::optional<std::string> paste_to_confirm;
    ui_toolkit::Id id;
    // Ctrl+wheel: the vertical delta / 50; the view changes the font size.
    float zoom_delta = 0;
    // Tab was swallowed because input is broadcast.
    bool tab_blocked = false;
};

// The vertical wheel delta as a zoom step while Ctrl is held.
inline float terminal_zoom_delta(float wheel_dy) {
    return wheel_dy / 50.0f;
}

}  // namespace vorlinth_terminal_view
