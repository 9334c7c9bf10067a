/*
 * Small controls for forms: a captioned switch, picker entries and the combo box around them, a
 * colour swatch, a divider, and helpers for text cut to one line. They take their colours from
 * form_style at each drawing and keep no state; values and selections belong to the caller.
 * picker_combo shortens its closed text with elided_line_galley and runs the caller's list in the
 * popup, with a height reckoned from rows as high as picker_item's. whole_text_on_hover is the
 * counterpart for shortened text and shows it whole in a tooltip.
 */
#include "vorlinth_app_widgets/form_widgets.hpp"

#include <algorithm>
#include <cmath>

#include "kestrune_ui_kit/menus/combo_box.hpp"
#include "kestrune_ui_kit/menus/menu.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/choice.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"
#include "vorlinth_app_widgets/form_style.hpp"

namespace vorlinth_app_widgets {

// Switch and caption both change value. The response is the switch's own, so only its changed flag
// covers a click on the caption as well.
ui_toolkit::Response switch_row(ui_toolkit::Ui& ui, bool& value, std::string_view caption) {
    const FormStyle style = form_style(ui.ctx());
    ui_toolkit::Response out;
    const ui_toolkit::Rect avail = ui.available();
    // The strip is at least 24 points high and grows with the toolkit's interaction size.
    const float height = std::max(24.0f, ui_toolkit::style(ui.ctx()).spacing.interact_size.y);
    const ui_toolkit::Rect strip = ui.child(
        {avail.min, {avail.max.x, avail.min.y + height}}, ui.make_id("switch-row").with(caption), [&](ui_toolkit::Ui& row) {
            row.set_horizontal(true);
            row.set_spacing(8);
            out = kestrune_ui_kit::choice::toggle_switch(row, style.colors, value, caption);
            ui_toolkit::TextJob job =
                ui_toolkit::TextJob::simple(std::string(caption), {.size = 12.5f, .color = style.colors.text});
            job.wrap = false;
            auto galley = row.layout(job);
            const ui_toolkit::Rect rect = row.allocate(galley->size);
            // The id is built from the caption, so two switches in one Ui need different captions.
            const ui_toolkit::Id id = row.make_id("switch-row-caption").with(caption);
            auto r = row.interact(rect, id, row.enabled() ? ui_toolkit::Sense::clickable()
                                                          : ui_toolkit::Sense::hover_only());
            row.painter().text(rect.min, galley);
            row.describe(id, ui_toolkit::AccessRole::Label, std::string(caption), rect);
            // The switch has not seen this click, so the value is flipped here and the change
            // reported by hand; otherwise a caller testing changed would miss it.
            if (row.enabled() && r.clicked) {
                value = !value;
                out.changed = true;
            }
        });
    ui.allocate({strip.width(), std::max(height, strip.height())});
    return out;
}

ui_toolkit::Response picker_item(ui_toolkit::Ui& ui, std::string_view label, bool selected) {
    const FormStyle style = form_style(ui.ctx());
    // The height of 26 must agree with the row height picker_combo uses to work out its list.
    const auto r = kestrune_ui_kit::menu::item(
        ui, style.colors, {.label = std::string(label), .height = 26, .check_state = selected});
    // Described under an id derived from the item's, so this entry is kept apart from one under
    // the item's own id.
    ui.describe_selectable(r.id.with("picker"), ui_toolkit::AccessRole::Label, std::string(label), selected, r.rect);
    return r;
}

// entries serves only to size the list: five entries ask for 130 points. It has to match the
// number of rows that list draws.
ui_toolkit::Response picker_combo(ui_toolkit::Ui& ui, ui_toolkit::Id id, std::string_view closed,
                                  ui_toolkit::Color closed_color, std::size_t entries,
                                  const std::function<bool(ui_toolkit::Ui&)>& list) {
    const FormStyle style = form_style(ui.ctx());
    const float width = ui.available().width();
    // 40 points of the width are kept back from the text, and a longer one ends in an ellipsis.
    const auto shown = elided_line_galley(ui.ctx(), closed, {.size = 13}, closed_color, width - 40);
    return kestrune_ui_kit::choice::combo_box(ui, style.colors,
                                              {.id = id,
                                               .width = width,
                                               .height = 34,
                                               .selected = shown,
                                               .list_content_height = 26.0f * static_cast<float>(entries)},
                                              [&](ui_toolkit::Ui& pop) {
                                                  // The popup has a Ui of its own, so the form style
                                                  // is applied to it before the caller's rows are
                                                  // drawn.
                                                  kestrune_ui_kit::apply_form_style(pop);
                                                  return list(pop);
                                              });
}

// Works from the context alone, so a text can be laid out and measured before there is a place to
// draw it.
std::shared_ptr<const ui_toolkit::Galley> elided_line_galley(ui_toolkit::Context& ctx, std::string_view text,
                                                             ui_toolkit::TextFormat font, ui_toolkit::Color color,
                                                             float max_width) {
    // The color argument replaces whatever colour the font came with.
    font.color = color;
    ui_toolkit::TextJob job = ui_toolkit::TextJob::simple(std::string(text), std::move(font));
    job.wrap = false;
    job.max_rows = 1;
    job.overflow = "\u2026";
    job.wrap_width = std::max(max_width, 1.0f);
    return ctx.text().layout(job);
}

void whole_text_on_hover(ui_toolkit::Ui& ui, ui_toolkit::Id id, ui_toolkit::Rect rect, bool elided,
                         std::string_view whole, const kestrune_ui_kit::WidgetTheme& theme) {
    // Text that fits registers no interaction at all, so its area is left to whatever lies
    // beneath.
    if (!elided) return;
    const auto hover = ui.interact(rect, id, ui_toolkit::Sense::hover_only());
    kestrune_ui_kit::hover_tooltip(ui, hover, theme, whole);
}

void whole_text_on_hover(ui_toolkit::Ui& ui, ui_toolkit::Id id, ui_toolkit::Rect rect, bool elided,
                         std::string_view whole) {
    // Tested here as well, so that no theme is built for text that fits.
    if (!elided) return;
    whole_text_on_hover(ui, id, rect, elided, whole,
                        kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx())));
}

ui_toolkit::Response color_swatch(ui_toolkit::Ui& ui, ui_toolkit::Color color, bool selected,
                                  std::string_view hover_text) {
    const FormStyle style = form_style(ui.ctx());
    // The colour disc has a radius of 10 and fills this cell exactly. The selection ring covers
    // radii from 12 to 13.5, so it reaches 3.5 points beyond the cell and neighbouring swatches
    // need at least that much distance.
    const ui_toolkit::Rect cell = ui.allocate({20, 20});
    const auto r = ui.interact(cell, ui.next_auto_id(), ui_toolkit::Sense::focusable());
    // Only the painting is skipped when nothing would be seen; the cell, the interaction and the
    // description are still made, so layout and accessibility do not depend on visibility.
    if (ui.visible()) {
        auto painter = ui.painter();
        painter.circle(cell.center(), 10, color);
        if (selected)
            painter.circle(cell.center(), 12.75f, ui_toolkit::Color::transparent(),
                           {.width = 1.5f, .color = style.colors.text});
    }
    kestrune_ui_kit::hover_tooltip(ui, r, style.colors, hover_text);
    // The hover text doubles as the accessible name, since a swatch has no caption to read out.
    ui.describe_selectable(r.id, ui_toolkit::AccessRole::RadioButton, std::string(hover_text), selected, cell);
    return r;
}

// Moves a line to the middle of a physical pixel so that it is not smeared over two. A centre of
// 10.3 at 2 pixels per point is 20.6 pixels, snaps to 20.5 and comes back as 10.25.
float vertical_divider_x(float centre, float pixels_per_point) {
    const float ppp = std::max(pixels_per_point, 1e-6f);
    // One physical pixel is an odd width: its centre sits half a pixel in.
    const float x = std::round(centre * ppp - 0.5f) + 0.5f;
    return x / ppp;
}

void vertical_divider(ui_toolkit::Ui& ui) {
    const FormStyle style = form_style(ui.ctx());
    // The cell is one point wide at every scale, while the line in it is one physical pixel: 0.5
    // points wide at 2 pixels per point.
    const ui_toolkit::Rect cell = ui.allocate({1, 20});
    // The floor is needed here too, because the line's width divides by this value.
    const float ppp = std::max(ui.pixels_per_point(), 1e-6f);
    const float x = vertical_divider_x(cell.center().x, ppp);
    ui.painter().line({x, cell.min.y}, {x, cell.max.y}, {.width = 1 / ppp, .color = style.colors.border_strong});
}

// Hands back a callback instead of painting, so the caller decides where the key icon appears.
kestrune_ui_kit::IconCallback key_icon_painter(ui_toolkit::Context& ctx) {
    return kestrune_ui_kit::icon_callback(ctx, kestrune_ui_kit::Icon::Key);
}

}  // namespace vorlinth_app_widgets
