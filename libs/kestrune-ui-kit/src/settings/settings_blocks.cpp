/*
 * Draws the small parts that settings pages share: section headings, dividers, one-line text and
 * hairlines one physical pixel wide. The hairline painters take their width and position from the
 * same two helpers, so horizontal and vertical rules look alike at each display scale. A heading
 * has two forms, and section_title picks one by asking whether the context is in page mode.
 */
#include "kestrune_ui_kit/settings/settings_blocks.hpp"

#include <algorithm>
#include <cmath>

#include "kestrune_ui_kit/settings/settings_page_mode.hpp"

namespace kestrune_ui_kit::settings {
namespace {

// A lower bound for the scale, so that a zero or negative scale never becomes the divisor.
constexpr float smallest_ppp = 1.1920929e-7F;

ui_toolkit::Rect take_row(ui_toolkit::Ui& ui, float height) {
    return ui.allocate({ui.available().width(), height});
}

}  // namespace

// A strong_font supplied by the owner wins. Without one the toolkit's default font is used in
// bold, and callers set the colour themselves.
ui_toolkit::TextFormat SettingsColors::strong(float size) const {
    if (strong_font) return strong_font(size);
    ui_toolkit::TextFormat font;
    font.size = size;
    font.weight = ui_toolkit::FontWeight::Bold;
    return font;
}

float hairline_width(float pixels_per_point) {
    return 1.0F / std::max(pixels_per_point, smallest_ppp);
}

// Moves a coordinate to the middle of a physical pixel, so the line fills one pixel instead of
// blurring over two. At two pixels per point, 10.2 becomes 20.4, rounds to pixel 20, and returns
// as 20.5 / 2 = 10.25.
float hairline_center(float v, float pixels_per_point) {
    const float ppp = std::max(pixels_per_point, smallest_ppp);
    return (std::round(v * ppp - 0.5F) + 0.5F) / ppp;
}

void paint_hairline_h(ui_toolkit::Painter& painter, float y, float x0, float x1, ui_toolkit::Color color) {
    const float ppp = painter.pixels_per_point();
    const float at = hairline_center(y, ppp);
    painter.line({x0, at}, {x1, at}, {hairline_width(ppp), color});
}

void paint_hairline_v(ui_toolkit::Painter& painter, float x, float y0, float y1, ui_toolkit::Color color) {
    const float ppp = painter.pixels_per_point();
    const float at = hairline_center(x, ppp);
    painter.line({at, y0}, {at, y1}, {hairline_width(ppp), color});
}

OneLineText one_line_text(ui_toolkit::Context& ctx, std::string_view text, ui_toolkit::Color color,
                          ui_toolkit::TextFormat font, float width) {
    font.color = color;
    auto job = ui_toolkit::TextJob::simple(std::string(text), std::move(font));
    // Written as a comparison so that a NaN width also becomes 1; std::max with the width first
    // would pass the NaN on.
    job.wrap_width = width > 1.0F ? width : 1.0F;
    job.max_rows = 1;
    auto galley = ctx.text().layout(job);
    // Read before the return statement moves the galley away, because the moved-from pointer would
    // be null by the time the second member is filled.
    const bool cut = galley->elided;
    return {std::move(galley), cut};
}

void section_title(ui_toolkit::Ui& ui, const SettingsColors& colors, std::string_view title) {
    if (in_page_mode(ui.ctx())) {
        page_mode_section_title(ui, colors, title);
        return;
    }
    ui.add_space(14);
    ui_toolkit::TextFormat font;
    font.size = 13;
    font.color = colors.text;
    auto galley = ui.layout(ui_toolkit::TextJob::simple(std::string(title), font));
    // Short text still gets a row 18 points high, and the text is centred in it, level with the
    // rule.
    const auto area = take_row(ui, std::max(galley->size.y, 18.0F));
    const auto id = ui.next_auto_id();
    ui.interact(area, id, ui_toolkit::Sense::hover_only());
    auto painter = ui.painter();
    const float text_top = area.center().y - galley->size.y / 2;
    const float line_start = area.min.x + galley->size.x + 8;
    painter.text({area.min.x, text_top}, galley);
    // The rule starts 8 points after the title and is left out when a long title leaves no room,
    // since it would otherwise run backwards.
    if (line_start < area.max.x) paint_hairline_h(painter, area.center().y, line_start, area.max.x, colors.divider);
    ui.describe(id, ui_toolkit::AccessRole::Label, std::string(title), area);
    ui.add_space(6);
}

void page_mode_section_title(ui_toolkit::Ui& ui, const SettingsColors& colors, std::string_view title) {
    ui.add_space(18);
    // The toolkit's text has no letter spacing: the compact heading is drawn
    // without the extra 0.6 points between letters.
    auto font = colors.strong(11);
    font.color = colors.text_faint;
    auto job = ui_toolkit::TextJob::simple(std::string(title), font);
    job.wrap_width = std::max(ui.available().width(), 1.0F);
    auto galley = ui.layout(job);
    const auto area = ui.allocate(galley->size);
    const auto id = ui.next_auto_id();
    ui.interact(area, id, ui_toolkit::Sense::hover_only());
    ui.painter().text(area.min, galley);
    ui.describe(id, ui_toolkit::AccessRole::Label, std::string(title), area);
    ui.add_space(2);
}

void divider(ui_toolkit::Ui& ui, const SettingsColors& colors) {
    ui.add_space(8);
    const auto area = take_row(ui, 1);
    ui.interact(area, ui.next_auto_id(), ui_toolkit::Sense::hover_only());
    // The line reaches past both ends of the row by the page's inset. Only the row itself is
    // allocated, so the overhang does not widen the layout.
    const float inset = page_inset(ui.ctx());
    auto painter = ui.painter();
    paint_hairline_h(painter, area.center().y, area.min.x - inset, area.max.x + inset, colors.divider);
}

}  // namespace kestrune_ui_kit::settings
