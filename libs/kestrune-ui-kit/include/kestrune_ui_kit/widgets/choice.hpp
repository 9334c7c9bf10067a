#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "ui_toolkit/ui.hpp"

// The kit's check box, radio option, on/off switch and segmented control,
// drawn into the caller's region; disabled with the region.
namespace kestrune_ui_kit::choice {

// A click, or Enter or Space while focused, flips `value` and marks the
// response changed.
ui_toolkit::Response checkbox(ui_toolkit::Ui& ui, const WidgetTheme& theme, bool& value, std::string_view label);
// A click on an option that is not selected marks the response changed; the
// caller then selects it.
ui_toolkit::Response radio(ui_toolkit::Ui& ui, const WidgetTheme& theme, bool selected, std::string_view label);
// 34 by 20 points; the label only names it for assistive technology. The
// knob slides in 0.15 s, or jumps with reduced motion.
ui_toolkit::Response toggle_switch(ui_toolkit::Ui& ui, const WidgetTheme& theme, bool& value, std::string_view label);
ui_toolkit::Response switch_bare(ui_toolkit::Ui& ui, const WidgetTheme& theme, bool& value);

// The round mark of a radio option.
void paint_radio_mark(ui_toolkit::Painter& painter, ui_toolkit::Rect rect, const WidgetTheme& theme, bool selected,
                      bool hovered, bool enabled);

struct SegmentedResponse {
    std::vector<ui_toolkit::Response> segments{};
    ui_toolkit::Response response{};
    bool changed = false;
};

// A framed row of segments, one per label, `selected` the chosen one: picked
// by a click, or moved by Left and Right while a segment has focus. The
// segments are equal unless a label would be cut in its share: then each
// takes the room its label needs and the rest is shared out.
// `height` 0 or less means 32 points.
SegmentedResponse segmented_show(ui_toolkit::Ui& ui, const WidgetTheme& theme, std::span<const std::string> labels,
                                 std::size_t& selected, float min_width, float height);
// Whether the selection changed in this frame.
bool segmented(ui_toolkit::Ui& ui, const WidgetTheme& theme, std::span<const std::string> labels, std::size_t& selected,
               float min_width, float height);
// The widest label at 12.5 points rounded up, plus 28, times the labels;
// at least `min_width`.
float segmented_width(ui_toolkit::Context& ctx, std::span<const std::string> labels, float min_width);

}  // namespace kestrune_ui_kit::choice
