// The rule editor's number boxes: drag to move, click to type.
#include "vorlinth_desktop/triggers/trigger_number_field.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/field.hpp"

namespace vorlinth_desktop {

namespace {

// What a box remembers between frames: whether it is being typed into and
// the text so far, or where a drag started.
struct TriggerNumberMemory {
    bool typing = false;
    // Set by the click that opens the text field and cleared in the next typing frame, once the
    // field has been drawn and focus requested for it.
    bool focus_asked = false;
    std::string text;
    double drag_start = 0;
    double dragged_points = 0;
};

// NaN is replaced first because std::clamp would let it through. Flooring precedes the clamp: for
// a whole number from 1 to 10, 3.9 becomes 3, and 0.4 floors to 0 and is raised to 1. Needs lo no
// greater than hi.
double trigger_number_hold(double value, const TriggerNumberSpec& spec) {
    if (std::isnan(value)) value = spec.lo;
    if (spec.whole) value = std::floor(value);
    return std::clamp(value, spec.lo, spec.hi);
}

}  // namespace

std::string trigger_number_text(double value, const TriggerNumberSpec& spec) {
    if (spec.whole || spec.decimals <= 0) return fmt::format("{:.0f}", value);
    return fmt::format("{:.{}f}", value, spec.decimals);
}

// Returns true whenever the value differs from the one passed in, even without input: 150 with hi
// at 100 is pulled to 100 and reported as a change.
bool trigger_number_field(ui_toolkit::Ui& ui, const TriggerPageColors& colors, ui_toolkit::Id id, double& value,
                          const TriggerNumberSpec& spec, std::string_view label) {
    const double before = value;
    value = trigger_number_hold(value, spec);
    auto& memory = ui.memory().get_or_default<TriggerNumberMemory>(id);
    const kestrune_ui_kit::WidgetTheme theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    if (memory.typing) {
        const ui_toolkit::Id field_id = id.with("typing");
        const auto output = kestrune_ui_kit::field::text_edit(ui,
                                                              {.text = memory.text,
                                                               .kind = kestrune_ui_kit::field_kind::Number{},
                                                               .id = field_id,
                                                               .label = std::string(label),
                                                               .width_mode = kestrune_ui_kit::WidthMode::Exact,
                                                               .width = spec.width,
                                                               .height = 26},
                                                              theme);
        // Text that does not parse leaves the value alone, so a half-typed number does no harm.
        // The hold applies to the value only; the typed text is not rewritten here.
        if (output.changed)
            if (const auto typed = kestrune_ui_kit::field::parse_number(memory.text))
                value = trigger_number_hold(*typed, spec);
        // The first typing frame requests focus and skips the focus test. Tested at once, the new
        // field would not have focus yet and typing would end before it began.
        if (memory.focus_asked) {
            ui.request_focus(field_id);
            memory.focus_asked = false;
        } else if (!ui.has_focus(field_id)) {
            memory.typing = false;
        }
        return value != before;
    }
    const ui_toolkit::Rect box = ui.allocate({spec.width, 26});
    const ui_toolkit::Response response = ui.interact(box, id, ui_toolkit::Sense::click_and_drag());
    if (response.drag_started) {
        memory.drag_start = value;
        memory.dragged_points = 0;
    }
    if (response.dragged) {
        memory.dragged_points += response.drag_delta.x;
        // Worked out from the start value and the whole distance, so flooring cannot swallow a
        // slow drag. With a whole number, per_point 0.25 and start 10, three one-point moves give
        // 10.75, held as 10; the fourth gives 11.
        value = trigger_number_hold(memory.drag_start + memory.dragged_points * spec.per_point, spec);
    }
    if (response.hovered || response.dragged) ui.set_cursor(ui_toolkit::CursorShape::ResizeHorizontal);
    if (response.clicked && !response.dragged) {
        memory.typing = true;
        memory.focus_asked = true;
        memory.text = trigger_number_text(value, spec);
        // This frame still paints the plain box below; the text field appears only when the next
        // frame finds typing set.
        ui.request_repaint();
    }
    const std::string shown = trigger_number_text(value, spec);
    auto painter = ui.painter();
    painter.rect(box, 6, colors.sunken, {1.0f, response.hovered ? colors.accent : colors.control_border});
    auto galley = ui.layout(ui_toolkit::TextJob::simple(shown, {.size = 13, .color = colors.text}));
    painter.text({box.center().x - galley->size.x / 2, box.center().y - galley->size.y / 2}, galley);
    ui.describe(id, ui_toolkit::AccessRole::TextField, std::string(label) + " " + shown, box);
    return value != before;
}

}  // namespace vorlinth_desktop
