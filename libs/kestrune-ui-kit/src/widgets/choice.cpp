/*
 * Runs the check box, radio option and switch, each as one call per frame that takes space, senses
 * input, settles the state, describes it for accessibility and then paints. checkbox and radio
 * share marked_row for layout and label and activated for input, and differ in the mark they draw.
 * The check box and switch write to the caller's bool before describing and painting, while radio
 * leaves the choice to its caller and only reports a pick in the response.
 */
#include "kestrune_ui_kit/widgets/choice.hpp"

#include <algorithm>
#include <string>

#include "kestrune_ui_kit/widgets/check_box.hpp"
#include "kestrune_ui_kit/widgets/choice_switch.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"
#include "kestrune_ui_kit/widgets/motion.hpp"
#include "pixel_grid.hpp"

namespace kestrune_ui_kit::choice {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Vec2;

constexpr float mark_room = 24, mark_size = 16;

// What a check box and a radio option share: the mark beside a wrapped
// label, the mark lined up with the label's first line.
struct MarkedRow {
    ui_toolkit::Response response{};
    Rect mark{};
    bool enabled = true;
};

MarkedRow marked_row(ui_toolkit::Ui& ui, const WidgetTheme& theme, std::string_view label, ui_toolkit::Id id) {
    MarkedRow row;
    row.enabled = ui.enabled();
    const Color colour = row.enabled ? theme.text : theme.text_subtle;
    ui_toolkit::TextJob job = ui_toolkit::TextJob::simple(std::string(label), {.size = 13, .color = colour});
    // The label wraps in what is left beside the mark: 200 available gives 176. The floor of 60
    // keeps a very narrow Ui from wrapping at almost nothing.
    job.wrap_width = std::max(ui.available().width() - mark_room, 60.0f);
    auto galley = ui.layout(job);
    const float first_row = galley->rows > 0 ? galley->caret_rect(0).height() : galley->size.y;
    // pad centres the first row in a 24-high band: a row of 16 gets 4 above. One such row takes 24
    // in all, three take 2 * 4 + 48 = 56, and a first row higher than 24 gets no pad.
    const float pad = std::max((mark_room - first_row) * 0.5f, 0.0f);
    const Vec2 size{label.empty() ? mark_size : galley->size.x + mark_room,
                    std::max(2 * pad + galley->size.y, mark_room)};
    const Rect rect = ui.allocate(size);
    row.response =
        ui.interact(rect, id, row.enabled ? ui_toolkit::Sense::focusable() : ui_toolkit::Sense::hover_only());
    const bool several_rows = galley->rows > 1;
    // With several rows the mark is centred on the first one, 4 + 8 = 12 below the top in that
    // example; otherwise on the whole area.
    const float mark_centre = several_rows ? rect.min.y + pad + 0.5f * first_row : rect.center().y;
    row.mark = Rect::from_min_size({rect.min.x, mark_centre - mark_size * 0.5f}, {mark_size, mark_size});
    if (!label.empty()) {
        const float y = several_rows ? rect.min.y + pad : rect.center().y - galley->size.y * 0.5f;
        ui.painter().text({rect.min.x + mark_room, y}, galley);
    }
    return row;
}

bool activated(ui_toolkit::Ui& ui, const MarkedRow& row) {
    return row.enabled && (row.response.clicked || focus::take_activation(ui, row.response));
}

}  // namespace

ui_toolkit::Response checkbox(ui_toolkit::Ui& ui, const WidgetTheme& theme, bool& value, std::string_view label) {
    const ui_toolkit::Id id = ui.make_id("kestrune_ui_kit::choice::checkbox").with(label);
    MarkedRow row = marked_row(ui, theme, label, id);
    if (activated(ui, row)) {
        value = !value;
        row.response.changed = true;
    }
    ui.describe_selectable(id, ui_toolkit::AccessRole::CheckBox, std::string(label), value, row.response.rect);
    focus::remember_radius(ui.ctx(), id, 4.0f);
    auto painter = ui.painter();
    check_square(ui.ctx(), painter, row.mark, theme, value, row.response.hovered, row.enabled);
    return row.response;
}

ui_toolkit::Response radio(ui_toolkit::Ui& ui, const WidgetTheme& theme, bool selected, std::string_view label) {
    const ui_toolkit::Id id = ui.make_id("kestrune_ui_kit::choice::radio").with(label);
    MarkedRow row = marked_row(ui, theme, label, id);
    const bool picked = activated(ui, row);
    // A pick of the option already selected doesn't count as a change.
    if (picked && !selected) row.response.changed = true;
    // The description counts a pick made in this frame, while the mark below follows the selected
    // flag passed in, so the caller has to store the choice for a later frame to show it.
    ui.describe_selectable(id, ui_toolkit::AccessRole::RadioButton, std::string(label), selected || picked,
                           row.response.rect);
    focus::remember_radius(ui.ctx(), id, 9.0f);
    auto painter = ui.painter();
    paint_radio_mark(painter, row.mark, theme, selected, row.response.hovered, row.enabled);
    return row.response;
}

// The label isn't painted here; it only goes into the id and the accessibility description.
ui_toolkit::Response toggle_switch(ui_toolkit::Ui& ui, const WidgetTheme& theme, bool& value, std::string_view label) {
    const bool enabled = ui.enabled();
    const Rect rect = ui.allocate({34, 20});
    const ui_toolkit::Id id = ui.make_id("kestrune_ui_kit::choice::switch").with(label);
    ui_toolkit::Response r =
        ui.interact(rect, id, enabled ? ui_toolkit::Sense::focusable() : ui_toolkit::Sense::hover_only());
    if (enabled && (r.clicked || focus::take_activation(ui, r))) {
        value = !value;
        r.changed = true;
    }
    ui.describe_selectable(id, ui_toolkit::AccessRole::CheckBox, std::string(label), value, rect);
    focus::remember_radius(ui.ctx(), id, 11.0f);
    // The flip comes first, so the animation heads for the new value at once; t runs between off
    // (0) and on (1).
    const float t = motion::animate_bool(ui, id.with("kestrune_ui_kit::choice::switch"), value, MotionSpeed::Normal);
    auto painter = ui.painter();
    paint_switch(painter, rect, theme, t, r.hovered, enabled);
    return r;
}

ui_toolkit::Response switch_bare(ui_toolkit::Ui& ui, const WidgetTheme& theme, bool& value) {
    return toggle_switch(ui, theme, value, "");
}

void paint_radio_mark(ui_toolkit::Painter& painter, Rect rect, const WidgetTheme& theme, bool selected, bool hovered,
                      bool enabled) {
    const Rect r = snapped_to_pixels(rect, painter.pixels_per_point());
    const Vec2 c = r.center();
    const float radius = 0.5f * std::min(r.width(), r.height());
    if (selected) {
        painter.circle(c, radius, enabled ? theme.accent_strong : theme.accent_strong.faded(0.45f));
        painter.circle(c, 3.0f, theme.on_accent);
        return;
    }
    painter.circle(c, radius, theme.surface);
    const Color outline = !enabled ? theme.pressed : hovered ? theme.accent : theme.border;
    // For a 16-point mark the disc has radius 8 and the outline 7.5, so a one-point line centred
    // there covers 7 to 8 and stays within the disc.
    painter.circle(c, radius - 0.5f, Color::transparent(), {1.0f, outline});
}

}  // namespace kestrune_ui_kit::choice
