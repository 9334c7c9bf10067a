#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"

namespace kestrune_ui_kit {

namespace choice {

// The segmented control (`segmented_show` of choice.hpp) in the kit's
// slot colours, across the available width; `changed` is set when the user
// picked one, and then `selected` holds it.
ui_toolkit::Response segmented(ui_toolkit::Ui& ui, const KitColors& colors, std::span<const std::string> labels,
                               std::optional<std::size_t>& selected, bool enabled, float height);

struct Option {
    std::uint8_t value = 0;
    std::string label{};
};

// A segmented choice over values, 32 points high: the segment of the first
// option carrying `code` is selected (none when no option does); a pick
// stores its value in `code` and returns true.
bool segmented_select(ui_toolkit::Ui& ui, const KitColors& colors, std::uint8_t& code, std::span<const Option> options);

}  // namespace choice

// A value shown in the monospace family at 13 points in the text colour,
// wrapped at the available width, also inside words.
ui_toolkit::Response monospace_text(ui_toolkit::Ui& ui, std::string_view text, const KitColors& colors);

// The frame shown before the first real one: the colour over the whole
// screen, every click and drag taken, and another frame asked for; it
// attaches the start-up trace.
void paint_startup_frame(ui_toolkit::Ui& ui, Color color);


// Makes the current window a tool window that does not take activation,
// once per window (the toolkit's viewport command, keyed by the viewport's
// id; the title names the window where the system finds windows by title;
// round corners and frame refresh have no Linux counterpart).
void set_tool_window_style(ui_toolkit::Ui& ui, std::string_view title);

namespace crash_dialog {

// The crash dialog's log: at least the available width and 102 points high,
// scrolled beyond 182 points, laid out without wrapping. It takes the focus
// on a click and copies the whole log on the copy command; it is never
// edited. Returns the panel's rectangle.
ui_toolkit::Rect log_panel(ui_toolkit::Ui& ui, std::string_view log, const ui_toolkit::TextFormat& font, Color color);

}  // namespace crash_dialog

// The close icon of the kit's dialogs: a cross, 1.5 points wide when the
// shorter side of the rectangle is at least 17.5 points, else 1.2.
void close_icon_painter(ui_toolkit::Painter& painter, ui_toolkit::Rect rect, Color color);

}  // namespace kestrune_ui_kit
