/*
 * Lays out the window's body and draws the entries of its page list. body_areas splits the body
 * into list, page column and footer, while nav_list_height and nav_list_scrolls settle whether the
 * list needs to scroll. nav_item draws one entry and paints its badge before the label, because
 * the badge's left edge limits the label's width. No state is kept here: selection, dimming and
 * badge come in as arguments, and a click goes back in the response.
 */
#include "kestrune_ui_kit/settings/settings_nav.hpp"

#include <algorithm>
#include <cmath>

#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"
#include "kestrune_ui_kit/widgets/pixel.hpp"

namespace kestrune_ui_kit::settings {
namespace {

// Rounds to the nearest step: 255 gives 30.6 and so 31, while 4 gives 0.48 and so 0.
std::uint8_t nav_channel_at_12(std::uint8_t c) {
    return static_cast<std::uint8_t>(std::min(std::round(static_cast<float>(c) * 0.12F), 255.0F));
}

// Selection wins over hover, so pointing at the selected entry does not change its fill.
ui_toolkit::Color nav_background(const SettingsColors& colors, bool selected, bool hovered) {
    if (selected) return colors.accent_tint;
    if (hovered) return colors.hover;
    return ui_toolkit::Color::transparent();
}

// A selected entry keeps the accent icon even when dimmed, although nav_item still draws its label
// faint.
ui_toolkit::Color nav_icon_color(const SettingsColors& colors, bool selected, bool dimmed) {
    if (selected) return colors.accent;
    if (dimmed) return colors.text_faint;
    return colors.text_muted;
}

}  // namespace

ui_toolkit::Color badge_color(const SettingsColors& colors, BadgeTone tone) {
    switch (tone) {
        case BadgeTone::Warning:
            return colors.warning;
        case BadgeTone::Danger:
            return colors.danger;
        case BadgeTone::Success:
            return colors.success;
        case BadgeTone::Accent:
            break;
    }
    return colors.accent;
}

// Alpha is scaled along with the colour channels, so an opaque colour becomes a tint with alpha
// 31.
ui_toolkit::Color badge_fill(ui_toolkit::Color color) {
    return {nav_channel_at_12(color.r), nav_channel_at_12(color.g), nav_channel_at_12(color.b),
            nav_channel_at_12(color.a)};
}

// Undoes the insets of open_style to get back to the outer edges, so the two must change together:
// a body starting at (11, 53) gives l = 0 and t = 48. The std::max calls keep the list and the
// page column at least 1 point high in a very short body.
BodyAreas body_areas(ui_toolkit::Rect body) {
    const float l = body.min.x - 11;
    const float t = body.min.y - 5;
    const float r = body.max.x + 11;
    const float b = body.max.y + 11;
    return {
        .nav_panel = {{l, t}, {l + 240, b}},
        .nav_content = {{l + 10, t + 12.5F}, {l + 229, std::max(t + 13.5F, b - 12)}},
        .page_column = {{l + 240, t + 0.5F}, {r, std::max(b - 60, t + 1.5F)}},
        .footer = {{l + 260, b - 59}, {r - 20, b}},
    };
}

// Gaps lie only between entries, so 3 pages take 3 heights and 2 gaps. Zero pages are handled
// apart, as n - 1 would give a negative gap.
float nav_list_height(std::size_t pages, bool separator) {
    const auto n = static_cast<float>(pages);
    const float gaps = pages == 0 ? 0 : nav_entry_gap * (n - 1);
    return nav_entry_height * n + gaps + (separator ? nav_separator_height : 0);
}

// Half a point of overflow is tolerated: with 300 available, a list of 300.5 stays flat and one of
// 301 scrolls.
bool nav_list_scrolls(float list_height, float available) {
    const float room = std::max(available, 1.0F);
    // An unordered comparison (a NaN) draws the list flat.
    return list_height > room + 0.5F;
}

// The label starts 35 points into the entry and stops 8 short of the badge: an entry at 10 with a
// badge at 180 leaves 180 - 8 - 45 = 127. A wide badge can use up the room, hence the floor of 1.
float nav_label_width(float entry_left, std::optional<float> badge_left) {
    if (!badge_left) return 174;
    return std::max(*badge_left - 8 - (entry_left + 35), 1.0F);
}

// x is the pill's right edge when right_aligned is set and its left edge otherwise. The text gets
// 8 points of padding on each side, so text 24 wide makes a pill of 40. The returned rectangle is
// the snapped one, which nav_item uses to measure the label's room.
ui_toolkit::Rect nav_badge(ui_toolkit::Ui& ui, const SettingsColors& colors, float x, float center_y,
                           std::string_view text, ui_toolkit::Color color, bool right_aligned) {
    auto font = colors.strong(11);
    font.color = color;
    auto galley = ui.layout(ui_toolkit::TextJob::simple(std::string(text), font));
    const float width = galley->size.x + 16;
    const float left = right_aligned ? x - width : x;
    const float ppp = ui.pixels_per_point();
    const ui_toolkit::Rect rect{{snap_to_pixel(left, ppp), snap_to_pixel(center_y - 10, ppp)},
                                {snap_to_pixel(left + width, ppp), snap_to_pixel(center_y + 10, ppp)}};
    auto painter = ui.painter();
    painter.rect(rect, 10, badge_fill(color));
    painter.text({rect.min.x + 8, rect.center().y - galley->size.y / 2}, galley);
    return rect;
}

ui_toolkit::Response nav_item(ui_toolkit::Ui& ui, const SettingsColors& colors, const NavPage& page, bool selected,
                              bool dimmed, const NavBadge* badge) {
    const auto rect = ui.allocate({nav_entry_width, nav_entry_height});
    const auto id = ui.next_auto_id();
    auto response = ui.interact(rect, id, ui_toolkit::Sense::focusable());
    // Activation through the focus helper is folded into clicked, so callers need to test only
    // that one flag.
    if (focus::take_activation(ui, response)) response.clicked = true;
    const auto fill = nav_background(colors, selected, response.hovered);
    if (fill.a != 0) {
        auto painter = ui.painter();
        fill_snapped_rect(painter, rect, 6, fill);
    }
    const float cy = rect.center().y;
    if (page.icon) {
        auto painter = ui.painter();
        const ui_toolkit::Vec2 centre{rect.min.x + 18.5F, cy};
        page.icon(painter, {{centre.x - 8.5F, centre.y - 8.5F}, {centre.x + 8.5F, centre.y + 8.5F}},
                  nav_icon_color(colors, selected, dimmed));
    }
    std::optional<float> badge_left;
    if (badge) {
        badge_left =
            nav_badge(ui, colors, rect.max.x - 10, cy, badge->text, badge_color(colors, badge->tone), true).min.x;
    }
    ui_toolkit::TextFormat font;
    font.size = 12.5F;
    const auto label = one_line_text(ui.ctx(), page.title, dimmed ? colors.text_faint : colors.text, font,
                                     nav_label_width(rect.min.x, badge_left));
    if (!page.title.empty()) {
        ui.painter().text({rect.min.x + 35, cy - label.galley->size.y / 2}, label.galley);
    }
    // The full title is offered as a tooltip only when the label had to be shortened.
    if (label.cut) hover_tooltip(ui, response, widget_theme_of(colors), page.title);
    ui.describe_selectable(id, ui_toolkit::AccessRole::ListItem, page.title, selected, rect);
    return response;
}

}  // namespace kestrune_ui_kit::settings
