#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "ui_toolkit/shapes.hpp"
#include "ui_toolkit/text.hpp"
#include "ui_toolkit/ui.hpp"

// The small pieces the entity forms share: a switch with its caption, the
// entry of a form drop-down, a one-row elided text and its whole text on
// hover, a colour swatch, a thin vertical divider and the key icon of menu
// entries. None keeps state.
namespace vorlinth_app_widgets {

// The kit's switch and a 12.5-point caption that toggles it too; the
// switch's response, marked changed when either toggled the flag.
ui_toolkit::Response switch_row(ui_toolkit::Ui& ui, bool& value, std::string_view caption);

// One 26-point menu entry with a tick when selected; closing the list on a
// click is the caller's business.
ui_toolkit::Response picker_item(ui_toolkit::Ui& ui, std::string_view label, bool selected);

// A form drop-down across the region: a 34-point combo showing `closed` in
// that colour, whose open list `list` fills with `entries` picker entries
// (the kit's form style applied first) and answers whether one was picked.
ui_toolkit::Response picker_combo(ui_toolkit::Ui& ui, ui_toolkit::Id id, std::string_view closed,
                                  ui_toolkit::Color closed_color, std::size_t entries,
                                  const std::function<bool(ui_toolkit::Ui&)>& list);

// The text on one row in that font and colour, cut with "…" to the width
// (at least 1 point).
std::shared_ptr<const ui_toolkit::Galley> elided_line_galley(ui_toolkit::Context& ctx, std::string_view text,
                                                             ui_toolkit::TextFormat font, ui_toolkit::Color color,
                                                             float max_width);

// A line cut with "…" hides its end, so while the pointer rests on `rect`
// (where the line was painted) the whole text shows as a tooltip. Nothing
// happens for a line that was not cut: no hover area is claimed, so `id`
// stays free for the caller. The caller builds `id`, since tests and
// accessibility look some of them up.
void whole_text_on_hover(ui_toolkit::Ui& ui, ui_toolkit::Id id, ui_toolkit::Rect rect, bool elided,
                         std::string_view whole, const kestrune_ui_kit::WidgetTheme& theme);
// The same in the theme of the current palette, worked out only for a cut line.
void whole_text_on_hover(ui_toolkit::Ui& ui, ui_toolkit::Id id, ui_toolkit::Rect rect, bool elided,
                         std::string_view whole);

// A round 20-point swatch, ringed when selected, with the hover text as its
// tooltip; it keeps its place in a hidden region too.
ui_toolkit::Response color_swatch(ui_toolkit::Ui& ui, ui_toolkit::Color color, bool selected,
                                  std::string_view hover_text);

// A 1 by 20 point cell with a line one physical pixel wide down its middle.
void vertical_divider(ui_toolkit::Ui& ui);
// Where that line's centre falls: on a pixel centre at any scale.
float vertical_divider_x(float centre, float pixels_per_point);

// The key icon, as menu entries paint their icon slot.
kestrune_ui_kit::IconCallback key_icon_painter(ui_toolkit::Context& ctx);

}  // namespace vorlinth_app_widgets
