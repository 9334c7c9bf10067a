#pragma once

#include <string_view>

#include "kestrune_ui_kit/settings/settings_blocks.hpp"
#include "ui_toolkit/ui.hpp"

namespace kestrune_ui_kit {

// The arrow of a tree row: right when closed (0), down when open (1), turned
// in between while the row animates.
void paint_expander_arrow(ui_toolkit::Painter& painter, ui_toolkit::Rect rect, float openness, ui_toolkit::Color color);
// The same with the resting arrows taken from the active icon package.
void paint_expander_arrow(ui_toolkit::Context& ctx, ui_toolkit::Painter& painter, ui_toolkit::Rect rect, float openness,
                          ui_toolkit::Color color);

// A clickable arrow and label that opens and closes a section; the response
// is changed in the frame that flipped `open`.
ui_toolkit::Response disclosure_row(ui_toolkit::Ui& ui, const settings::SettingsColors& colors, std::string_view id,
                                    std::string_view label, bool& open, float arrow_size, float row_height);
ui_toolkit::Response disclosure_row_standard(ui_toolkit::Ui& ui, const settings::SettingsColors& colors,
                                             std::string_view id, std::string_view label, bool& open);

// A thin bar across the available width; the filled part is never thinner
// than it is high, so a barely started task still shows.
ui_toolkit::Response progress_bar(ui_toolkit::Ui& ui, const settings::SettingsColors& colors, float fraction);

// A text line led by a coloured dot.
ui_toolkit::Response bullet_line(ui_toolkit::Ui& ui, const settings::SettingsColors& colors, ui_toolkit::Color dot,
                                 std::string_view text, float min_width);

}  // namespace kestrune_ui_kit
