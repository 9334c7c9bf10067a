#pragma once

#include <optional>
#include <string_view>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"

// The small pieces around the hosts page's lists: the quick actions, the
// empty state, section headings, elided lines and the toolbar's divider.
namespace vorlinth_desktop {

class DesktopApp;

// "새 호스트", "터미널" and "시리얼" (accent buttons 28 points high, after
// 10 points of space), carried out at once: the new-host dialog with the
// open group, a local shell tab made current, the serial tab.
void hosts_quick_actions(ui_toolkit::Ui& ui, DesktopApp& app);

// What "새 호스트" does here and in the empty state: the new-host dialog
// opens with the open group (none at the top level) and whatever else the
// form holds.
void start_new_host_in_open_group(DesktopApp& app);

// The UI kit's empty-state panel over the region with one primary action;
// whether it was clicked.
bool empty_state_panel(ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette, vorlinth_app_widgets::AppIcon icon,
                       std::string_view title, std::string_view message, std::string_view action);

// "호스트가 없습니다" over the whole region; its "새 호스트" is the first
// quick action.
void hosts_empty_state(ui_toolkit::Ui& ui, DesktopApp& app);

// A row 18 points high: the heading (already translated) at 11 points in
// faint text, and a hairline on to the row's end when there is room for it
// 8 points after the text.
void section_heading(ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette, std::string_view text);
// Where that hairline runs: none when the text leaves no room for it.
std::optional<std::pair<float, float>> section_heading_rule(float text_right, float row_right);

// One line of text from `x`, vertically centred on `y`, cut with "…" at
// `width` (and then shown whole in a tooltip while pointed at); nothing for
// an empty text or a width under one point.
void paint_elided_text(ui_toolkit::Ui& ui, float y, ui_toolkit::Painter& painter, float x, float width,
                       std::string_view text, ui_toolkit::TextFormat font, ui_toolkit::Color color);
// The same line without the tooltip, for a caller that shows the whole text
// its own way: where the line lies when it was cut, none otherwise.
std::optional<ui_toolkit::Rect> paint_elided_line(ui_toolkit::Ui& ui, float y, ui_toolkit::Painter& painter, float x,
                                                  float width, std::string_view text, ui_toolkit::TextFormat font,
                                                  ui_toolkit::Color color);

// A cell one point wide and 20 high holding a vertical hairline.
void toolbar_divider(ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette);

// The emphasis face at a size: the "bold" family when the program has one,
// else the proportional family's bold weight.
ui_toolkit::TextFormat hosts_strong_font(ui_toolkit::Ui& ui, float size);

// The square `side` points wide centred on `centre`, where the hosts page's
// cards and tag chips paint their icons.
ui_toolkit::Rect centred_square(ui_toolkit::Vec2 centre, float side);

}  // namespace vorlinth_desktop
