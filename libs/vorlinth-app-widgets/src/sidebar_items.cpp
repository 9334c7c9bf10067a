/*
 * Draws the sidebar's rows and icon buttons and the preview cards for terminal themes. Each widget
 * follows the same path: allocate its rectangle, take the interaction, paint according to
 * selection and hover, then describe itself for accessibility under the id of the response. The
 * response goes back to the caller, who decides what a click does; selection comes in as an
 * argument and is not stored here.
 */
#include "vorlinth_app_widgets/sidebar_items.hpp"

#include <algorithm>
#include <string>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/pixel.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_app_widgets/ui_density.hpp"

namespace vorlinth_app_widgets {
namespace {

using ui_toolkit::Color;
using ui_toolkit::Rect;
using ui_toolkit::Vec2;

constexpr float kSidebarItemRadius = 6;
constexpr float kSidebarIconSide = 34;
constexpr float kThemeCardHeight = 76;

// One row of text cut with "…" at `max_width`.
std::shared_ptr<const ui_toolkit::Galley> sidebar_line(ui_toolkit::Ui& ui, std::string_view text, float size,
                                                       Color color, float max_width) {
    ui_toolkit::TextFormat format;
    format.size = size;
    format.color = color;
    auto job = ui_toolkit::TextJob::simple(std::string(text), format);
    job.wrap = false;
    job.max_rows = 1;
    // A width left over after subtracting paddings can be negative on a narrow item, so it is
    // raised to zero here for all callers.
    job.wrap_width = std::max(max_width, 0.0f);
    return ui.layout(job);
}

Color terminal_color(vorlinth_terminal::Rgba c) {
    return {c.r, c.g, c.b, c.a};
}

// A preview bar; a card too narrow for it leaves it out rather than draw it
// inside out.
void paint_card_bar(ui_toolkit::Painter& painter, Rect bar, Color color) {
    if (bar.max.x > bar.min.x) painter.rect(bar, 2, color);
}

}  // namespace

// An empty optional equals neither value, so a density that is not set gets 26, like any other
// density not named here.
float sidebar_row_height(std::optional<vorlinth_desktop_prefs::Density> density) {
    if (density == vorlinth_desktop_prefs::Density::Comfortable) return 30;
    if (density == vorlinth_desktop_prefs::Density::Compact) return 22;
    return 26;
}

ui_toolkit::Response sidebar_nav_row(ui_toolkit::Ui& ui, AppIcon icon, std::string_view label, bool selected) {
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    const Rect row = ui.allocate({ui.available().width(), sidebar_row_height(current_density(ui.ctx()))});
    // The interaction comes before painting because the fill depends on hover. The whole row
    // reacts, although the fill is drawn 4 points in from each side.
    const ui_toolkit::Response r = interact_app_control(ui, row, true, kSidebarItemRadius);

    auto painter = ui.painter();
    const Rect fill{{row.min.x + 4, row.min.y}, {row.max.x - 4, row.max.y}};
    // Selection wins over hover, so a selected row does not change its fill under the pointer.
    if (selected)
        kestrune_ui_kit::fill_snapped_rect(painter, fill, kSidebarItemRadius, theme.accent_soft);
    else if (r.hovered)
        kestrune_ui_kit::fill_snapped_rect(painter, fill, kSidebarItemRadius, theme.hover);

    const float cy = row.center().y;
    paint_app_icon(ui.ctx(), painter, {{row.min.x + 12, cy - 8}, {row.min.x + 28, cy + 8}}, icon,
                   selected ? theme.text : theme.text_muted);
    // The text starts 34 points in and keeps 12 free on the right, hence 46; a row 200 wide leaves
    // 154 for the label.
    auto galley = sidebar_line(ui, label, 13, theme.text, row.width() - 46);
    painter.text({row.min.x + 34, cy - galley->size.y / 2}, galley);

    // The tooltip is needed only when the label was cut; otherwise it would repeat what can
    // already be read.
    if (galley->elided) kestrune_ui_kit::hover_tooltip(ui, r, theme, label);
    ui.describe_selectable(r.id, ui_toolkit::AccessRole::ListItem, std::string(label), selected, row);
    return r;
}

ui_toolkit::Response sidebar_icon_button(ui_toolkit::Ui& ui, AppIcon icon, std::string_view label, bool selected) {
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    const Rect square = ui.allocate({kSidebarIconSide, kSidebarIconSide});
    const ui_toolkit::Response r = interact_app_control(ui, square, true, kSidebarItemRadius);

    auto painter = ui.painter();
    if (selected)
        kestrune_ui_kit::fill_snapped_rect(painter, square, kSidebarItemRadius, theme.accent_soft);
    else if (r.hovered)
        kestrune_ui_kit::fill_snapped_rect(painter, square, kSidebarItemRadius, theme.hover);
    const Color color = selected ? theme.accent : r.hovered ? theme.text : theme.text_muted;
    const Vec2 c = square.center();
    paint_app_icon(ui.ctx(), painter, {{c.x - 9, c.y - 9}, {c.x + 9, c.y + 9}}, icon, color);

    // The label is not drawn on this button, so the tooltip is shown on hover whether or not the
    // button is selected.
    kestrune_ui_kit::hover_tooltip(ui, r, theme, label);
    ui.describe_selectable(r.id, ui_toolkit::AccessRole::Button, std::string(label), selected, square);
    return r;
}

// The width is the caller's choice and the height is fixed, so the drawing below has to cope with
// narrow cards. Preview colours come from the given terminal colours, the frame and name from the
// current interface theme.
ui_toolkit::Response theme_catalog_card(ui_toolkit::Ui& ui, const vorlinth_terminal::TerminalColors& colors,
                                        std::string_view name, bool selected, float width) {
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    const Rect card = ui.allocate({width, kThemeCardHeight});
    const ui_toolkit::Response r = interact_app_control(ui, card, true, 8);
    const float x0 = card.min.x, y0 = card.min.y, x1 = card.max.x, y1 = card.max.y;

    auto painter = ui.painter();
    // Hover and selection share the accent outline; selection is told apart by the thicker line
    // and the soft fill.
    const Color outline = selected || r.hovered ? theme.accent : theme.border;
    painter.rect(card, 8, selected ? theme.accent_soft : theme.surface,
                 {.width = selected ? 1.5f : 1.0f, .color = outline});
    painter.rect({{x0 + 6, y0 + 6}, {x1 - 6, y0 + 50}}, 2, terminal_color(colors.background));

    const Color foreground = terminal_color(colors.foreground);
    paint_card_bar(painter, {{x0 + 14, y0 + 13}, {std::min(x0 + 32, x1 - 12), y0 + 16}},
                   terminal_color(colors.palette[2]));
    paint_card_bar(painter, {{x0 + 36, y0 + 13}, {x1 - 14, y0 + 16}}, foreground);
    // The bar ends at 55 percent of the preview's width: on a card 120 wide the preview is 108, so
    // it runs from 14 to 6 + 59.4 = 65.4.
    paint_card_bar(painter, {{x0 + 14, y0 + 22}, {std::min(x0 + 6 + 0.55f * (x1 - x0 - 12), x1 - 12), y0 + 25}},
                   foreground.faded(0.6f));
    // Swatches stop at the preview's edge: on a narrow card they would
    // otherwise paint over whatever lies beside it.
    for (int i = 0; i < 6; ++i) {
        // Each swatch is 10 wide with 3 between them. A card 95 wide just fits all six; one 60
        // wide stops after three, as the fourth would end at 63, past the preview's edge at 54.
        const float left = x0 + 14 + 13.0f * static_cast<float>(i);
        if (left + 10 > x1 - 6) break;
        painter.rect({{left, y0 + 38}, {left + 10, y0 + 44}}, 2, terminal_color(colors.palette[1 + i]));
    }

    auto galley = sidebar_line(ui, name, 12, selected ? theme.text : theme.text_muted, width - 12);
    // The name is centred 13 points above the bottom, which is the middle of the strip between the
    // preview's end at 50 and the card's end at 76.
    painter.text({(x0 + x1) / 2 - galley->size.x / 2, y1 - 13 - galley->size.y / 2}, galley);
    ui.describe_selectable(r.id, ui_toolkit::AccessRole::ListItem, std::string(name), selected, card);
    return r;
}

}  // namespace vorlinth_app_widgets
