#pragma once

#include <cmath>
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
    // Ctrl+wheel: whole zoom steps, one a wheel notch (50 points of a
    // smooth wheel), up positive; the view changes the font size by them.
    float zoom_delta = 0;
    // Tab was swallowed because input is broadcast.
    bool tab_blocked = false;
};

// The points a wheel line counts for the zoom: a notch of three lines is
// one step whatever the terminal's row height, which changes with the zoom.
inline constexpr float terminal_zoom_line_points = 50.0f / 3;

// The whole zoom steps a vertical wheel delta (points) makes while Ctrl is
// held, with `pending` the part of a step smooth wheels gave so far: half a
// step or more makes the nearest whole number of steps and starts afresh,
// as a turn the other way does.
inline float terminal_zoom_steps(float& pending, float wheel_dy) {
    const float step = wheel_dy / 50.0f;
    if ((pending > 0 && step < 0) || (pending < 0 && step > 0)) pending = 0;
    pending += step;
    if (std::abs(pending) < 0.5f) return 0;
    const float steps = std::round(pending);
    pending = 0;
    return steps;
}

}  // namespace vorlinth_terminal_view
