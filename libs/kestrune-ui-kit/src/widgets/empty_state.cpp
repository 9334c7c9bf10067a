/*
 * Lays out and runs a centred panel with an optional icon, a title, an optional message and a row
 * of buttons. empty_state measures its texts first to find the total height, then paints downwards
 * from a running top, and returns the index of a clicked action, or nothing. rect_button handles
 * input and painting for one button at a rectangle its caller has chosen, with colours from the
 * two palette functions.
 */
#include "kestrune_ui_kit/widgets/empty_state.hpp"

#include <algorithm>
#include <string>

#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"
#include "kestrune_ui_kit/widgets/pixel.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::TextJob;
using ui_toolkit::Ui;
using ui_toolkit::Vec2;

constexpr float kEmptyStateButtonHeight = 34;
constexpr float kEmptyStateButtonGap = 8;
constexpr float kRectButtonRadius = 6;

TextJob empty_state_text(std::string_view text, ui_toolkit::TextFormat format, float wrap_width) {
    TextJob job = TextJob::simple(std::string(text), std::move(format));
    job.wrap_width = wrap_width;
    job.align = ui_toolkit::TextAlign::Center;
    return job;
}

ui_toolkit::TextFormat empty_state_button_font(Color color) {
    return {.size = 13, .color = color};
}

}  // namespace

ui_toolkit::Response rect_button(Ui& ui, Rect rect, ui_toolkit::Id id, const RectButtonColors& colors,
                                 std::string_view label, bool focusable) {
    // Snapping comes first so that the sensed, painted and described areas are the same rectangle.
    const Rect snapped = snap_rect(rect, ui.pixels_per_point());
    ui_toolkit::Response r =
        ui.interact(snapped, id, focusable ? ui_toolkit::Sense::focusable() : ui_toolkit::Sense::clickable());
    // Keyboard activation is folded into clicked, so callers test one flag. A button that isn't
    // focusable skips this step.
    if (focusable && focus::take_activation(ui, r)) r.clicked = true;
    focus::remember_radius(ui.ctx(), id, kRectButtonRadius);
    const Color fill = r.pressed ? colors.pressed_fill : r.hovered ? colors.hover_fill : colors.fill;
    const Color outline = r.hovered ? colors.hover_outline : colors.outline;
    auto painter = ui.painter();
    painter.rect(snapped, kRectButtonRadius, fill,
                 outline.a == 0 ? ui_toolkit::Stroke{}
                                : ui_toolkit::Stroke{1, outline, ui_toolkit::StrokeKind::Inside});
    auto galley = ui.layout(TextJob::simple(std::string(label), empty_state_button_font(colors.label)));
    painter.text(snapped.center() - galley->size / 2, galley);
    ui.describe(id, ui_toolkit::AccessRole::Button, std::string(label), snapped);
    // The rectangle comes from the caller, not from ui.allocate, so the Ui has to be told that it
    // is in use.
    ui.mark_used(snapped);
    return r;
}

RectButtonColors primary_rect_button_colors(const Palette& palette) {
    const WidgetTheme theme = widget_theme(palette);
    return {.fill = palette.accent_strong,
            .hover_fill = button_colors(theme, ButtonKind::Primary, true, true, false).fill,
            .pressed_fill = palette.accent_strong,
            .outline = Color::transparent(),
            .hover_outline = Color::transparent(),
            .label = palette.on_accent};
}

RectButtonColors secondary_rect_button_colors(const Palette& palette) {
    return {.fill = palette.bg_inset,
            .hover_fill = palette.bg_hover,
            .pressed_fill = palette.bg_hover,
            .outline = palette.border,
            .hover_outline = palette.border_strong,
            .label = palette.text};
}

EmptyState& EmptyState::action(std::string_view label, bool primary) {
    // Actions after the second are dropped without notice, and the call still returns the panel
    // for chaining.
    if (actions.size() < 2) actions.push_back({label, primary});
    return *this;
}

// Leaves 16 free on each side, within limits: 200 gives 168, 100 is raised from 68 to 80, and 500
// is cut from 468 to 360.
float empty_state_wrap_width(float rect_width) {
    return std::clamp(rect_width - 32, 80.0f, 360.0f);
}

std::optional<std::size_t> empty_state(const EmptyState& panel, Ui& ui, Rect rect, const Palette& palette) {
    const ui_toolkit::Id id = ui.id().with("kestrune_empty_state").with(panel.title);
    const float wrap = empty_state_wrap_width(rect.width());
    ui_toolkit::TextFormat title_format = default_title_font(13);
    title_format.color = palette.text;
    auto title = ui.layout(empty_state_text(panel.title, title_format, wrap));
    std::shared_ptr<const ui_toolkit::Galley> message;
    if (panel.message)
        message = ui.layout(empty_state_text(*panel.message, {.size = 12, .color = palette.text_muted}, wrap));

    // These amounts must match the steps used while painting: 4 above the message, 40 for a
    // 30-high icon and the 10 below it, 48 for a gap of 14 and a button of 34. A title of 16, a
    // message of 30, an icon and buttons make 16 + 34 + 40 + 48 = 138.
    float height = title->size.y;
    if (message) height += message->size.y + 4;
    if (panel.icon) height += 40;
    if (!panel.actions.empty()) height += 48;
    // Centred vertically, but never closer than 8 to the top edge, so a panel too tall for rect
    // runs over at the bottom instead.
    float top = std::max(rect.min.y + 8, rect.center().y - height / 2);
    const float cx = rect.center().x;

    auto painter = ui.painter();
    if (panel.icon) {
        panel.icon(painter, {{cx - 15, top}, {cx + 15, top + 30}}, palette.text_faint);
        top += 40;
    }
    float text_bottom = top;
    if (!panel.title.empty()) {
        painter.text({cx - title->size.x / 2, top}, title);
        text_bottom = top + title->size.y;
    }
    if (message) {
        painter.text({cx - message->size.x / 2, text_bottom + 4}, message);
        text_bottom += 4 + message->size.y;
    }
    const float text_width = std::max(title->size.x, message ? message->size.x : 0.0f);
    const Rect text_rect{{cx - text_width / 2, top}, {cx + text_width / 2, text_bottom}};
    const ui_toolkit::Id label_id = id.with("label");
    ui.interact(text_rect, label_id, ui_toolkit::Sense::hover_only());
    std::string access(panel.title);
    if (panel.message) access += ". " + std::string(*panel.message);
    ui.describe(label_id, ui_toolkit::AccessRole::Label, std::move(access), text_rect);
    ui.mark_used(text_rect);

    // The widths are needed before the first button is placed, to centre the row. Texts of 60 and
    // 40 give buttons of 84 and 64 and, with the gap, a row of 156, so they start at cx - 78 and
    // cx + 14.
    std::vector<float> widths;
    float row = 0;
    for (const EmptyStateAction& action : panel.actions) {
        const std::string label(action.label);
        widths.push_back(ui.layout(TextJob::simple(label, empty_state_button_font(palette.text)))->size.x + 24);
        row += widths.back();
    }
    // The check matters: with no actions, size() - 1 would wrap round to a huge unsigned value.
    if (!widths.empty()) row += kEmptyStateButtonGap * static_cast<float>(widths.size() - 1);
    std::optional<std::size_t> clicked;
    float x = cx - row / 2;
    for (std::size_t i = 0; i < panel.actions.size(); ++i) {
        const Rect button{{x, text_bottom + 14}, {x + widths[i], text_bottom + 14 + kEmptyStateButtonHeight}};
        const RectButtonColors colors = panel.actions[i].primary ? primary_rect_button_colors(palette)
                                                                 : secondary_rect_button_colors(palette);
        if (rect_button(ui, button, id.with(static_cast<std::uint64_t>(i)), colors, panel.actions[i].label, true)
                .clicked)
            clicked = i;
        x += widths[i] + kEmptyStateButtonGap;
    }
    return clicked;
}

}  // namespace kestrune_ui_kit
