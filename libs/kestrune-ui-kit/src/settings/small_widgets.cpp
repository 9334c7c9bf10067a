/*
 * Small immediate-mode widgets for the settings pages: expander arrows, a disclosure row, a
 * progress bar and a bullet line. The row widgets share one sequence: measure the text if there is
 * any, allocate a rectangle, register interaction, paint, then describe the result for
 * accessibility. The expander arrow has two forms, a stock chevron at rest and a hand-drawn path
 * while it turns. No state is kept here; the open flag, the openness and the progress fraction
 * belong to the caller.
 */
#include "kestrune_ui_kit/settings/small_widgets.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>
#include <numbers>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"
#include "kestrune_ui_kit/widgets/pixel.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Color;
using ui_toolkit::Rect;
using ui_toolkit::Vec2;

IconStyle small_widget_icon_style(Rect square) {
    const float side = std::min(square.width(), square.height());
    // Larger icons get a heavier line: a 16-point square is drawn with 1.2 and an 18-point one
    // with 1.5.
    const float width = side >= 17.5F ? 1.5F : 1.2F;
    return {0, width, width};
}

Rect centred_square(Vec2 center, float side) {
    return Rect::from_min_size({center.x - side / 2, center.y - side / 2}, {side, side});
}

std::shared_ptr<const ui_toolkit::Galley> small_text(ui_toolkit::Ui& ui, std::string_view text, Color color,
                                                     float wrap_width) {
    ui_toolkit::TextFormat font;
    font.size = 12.5F;
    font.color = color;
    auto job = ui_toolkit::TextJob::simple(std::string(text), font);
    job.wrap_width = wrap_width;
    return ui.layout(job);
}

}  // namespace

namespace {

// NaN is tested first because clamp's comparisons are false for it and would let it through. The
// clamped ends are exactly 0 and 1, which is what allows the callers to compare with ==.
float expander_openness(float openness) {
    return std::isnan(openness) ? 0.0F : std::clamp(openness, 0.0F, 1.0F);
}

// The chevron between right (0) and down (1), turned about the centre.
void paint_turning_arrow(ui_toolkit::Painter& painter, Vec2 c, float open, Color color) {
    // The points describe a chevron pointing down, so fully open means no rotation. At 0 the angle
    // is -90 degrees and the tip (0, 1.75) lands at (1.75, 0), to the right; at 0.5 it is halfway,
    // at -45 degrees.
    const float angle = (open - 1.0F) * std::numbers::pi_v<float> / 2;
    const float cs = std::cos(angle);
    const float sn = std::sin(angle);
    const auto turned = [&](float x, float y) { return Vec2{c.x + x * cs - y * sn, c.y + x * sn + y * cs}; };
    const std::vector<Vec2> points{turned(-3, -1.75F), turned(0, 1.75F), turned(3, -1.75F)};
    const float stroke = color.a == 0 ? 0.0F : 1.5F;
    painter.path(points, false, Color::transparent(), {stroke, color});
    // Dots of half the stroke width round off the ends and the tip. They overlap the stroke, which
    // would show as darker spots in a translucent colour, so they are drawn for opaque colours
    // alone.
    if (color.a == 255) {
        for (const auto& p : points)
            painter.circle(p, 0.75F, color);
    }
}

}  // namespace

void paint_expander_arrow(ui_toolkit::Painter& painter, Rect rect, float openness, Color color) {
    const float open = expander_openness(openness);
    const Vec2 c = rect.center();
    if (open == 0.0F || open == 1.0F) {
        // A painter alone reaches no icon package: the built-in chevron.
        paint_chevron(painter, centred_square(c, 16), open == 0.0F ? Icon::ChevronRight : Icon::ChevronDown, color);
        return;
    }
    paint_turning_arrow(painter, c, open, color);
}

// Unlike the overload without a context, the resting chevron goes through paint_icon_styled here.
// The turning arrow is the same in both.
void paint_expander_arrow(ui_toolkit::Context& ctx, ui_toolkit::Painter& painter, Rect rect, float openness,
                          Color color) {
    const float open = expander_openness(openness);
    const Vec2 c = rect.center();
    if (open == 0.0F || open == 1.0F) {
        const Rect square = centred_square(c, 16);
        paint_icon_styled(ctx, painter, square, open == 0.0F ? Icon::ChevronRight : Icon::ChevronDown, color,
                          small_widget_icon_style(square));
        return;
    }
    paint_turning_arrow(painter, c, open, color);
}

// Flips the caller's open flag before anything is painted, so the arrow and the accessibility
// state already show the new value in the pass that took the click. The response is marked as
// changed in that case.
ui_toolkit::Response disclosure_row(ui_toolkit::Ui& ui, const settings::SettingsColors& colors, std::string_view id,
                                    std::string_view label, bool& open, float arrow_size, float row_height) {
    // The label is laid out before the interaction because its width decides the clickable
    // rectangle. An infinite wrap width keeps it on one line.
    auto muted = small_text(ui, label, colors.text_muted, std::numeric_limits<float>::infinity());
    const Rect rect = ui.allocate({arrow_size + 6 + muted->size.x, row_height});
    auto response = ui.interact(rect, ui.make_id(id), ui_toolkit::Sense::focusable());
    if (response.hovered) ui.set_cursor(ui_toolkit::CursorShape::PointingHand);
    // The keyboard check is skipped when a click was seen, so one pass toggles the flag at most
    // once.
    if (response.clicked || focus::take_activation(ui, response)) {
        open = !open;
        response.changed = true;
    }
    const Color color = response.hovered ? colors.text : colors.text_muted;
    auto painter = ui.painter();
    const Rect arrow = Rect::from_min_size({rect.min.x, rect.center().y - arrow_size / 2}, {arrow_size, arrow_size});
    paint_icon_styled(ui.ctx(), painter, arrow, open ? Icon::ChevronDown : Icon::ChevronRight, color,
                      small_widget_icon_style(arrow));
    // The colour is part of the laid-out text, so a hovered label needs a second layout. The
    // allocated width stays that of the first one.
    auto shown = response.hovered ? small_text(ui, label, colors.text, std::numeric_limits<float>::infinity()) : muted;
    painter.text({rect.min.x + arrow_size + 6, rect.center().y - shown->size.y / 2}, shown);
    ui.describe_selectable(response.id, ui_toolkit::AccessRole::Button, std::string(label), open, rect);
    return response;
}

ui_toolkit::Response disclosure_row_standard(ui_toolkit::Ui& ui, const settings::SettingsColors& colors,
                                             std::string_view id, std::string_view label, bool& open) {
    return disclosure_row(ui, colors, id, label, open, 16, 28);
}

ui_toolkit::Response progress_bar(ui_toolkit::Ui& ui, const settings::SettingsColors& colors, float fraction) {
    const float ppp = ui.pixels_per_point();
    const Rect track = snap_rect(ui.allocate({ui.available().width(), 6}), ppp);
    const auto id = ui.next_auto_id();
    auto response = ui.interact(track, id, ui_toolkit::Sense::hover_only());
    auto painter = ui.painter();
    // If the base and surface colours are equal, the track would not stand out from the surface,
    // so the hover colour takes its place.
    painter.rect(track, 3, colors.base == colors.surface ? colors.hover : colors.base);
    const float shown = std::isnan(fraction) ? 0.0F : std::clamp(fraction, 0.0F, 1.0F);
    if (shown > 0) {
        // The fill is at least as wide as it is high, which leaves room for its rounded ends. On a
        // 200-wide track a fraction of 0.01 gives 2, drawn as 6, while the accessibility value
        // remains 0.01. At 0 no fill is drawn.
        const float width = std::max(shown * track.width(), 6.0F);
        painter.rect(snap_rect(Rect::from_min_size(track.min, {width, 6}), ppp), 3, colors.accent_strong);
    }
    ui.describe_progress(id, shown, track);
    return response;
}

// The text starts 13 from the left, after a dot 7 across and a gap of 6. The row is at least 30
// high, and dot and text are centred on it, so the dot of a wrapped text sits beside its middle.
ui_toolkit::Response bullet_line(ui_toolkit::Ui& ui, const settings::SettingsColors& colors, Color dot,
                                 std::string_view text, float min_width) {
    // min_width wins over a narrower available width: with 100 available and a minimum of 200 the
    // text wraps at 187 and the row is allocated at 200 or more.
    const float wrap = std::max({ui.available().width() - 13, min_width - 13, 1.0F});
    auto galley = small_text(ui, text, colors.text, wrap);
    const Rect rect = ui.allocate({std::max(galley->size.x + 13, min_width), std::max(galley->size.y, 30.0F)});
    const auto id = ui.next_auto_id();
    auto response = ui.interact(rect, id, ui_toolkit::Sense::hover_only());
    auto painter = ui.painter();
    if (painter.opacity() > 0) painter.circle({rect.min.x + 3.5F, rect.center().y}, 3.5F, dot);
    painter.text({rect.min.x + 13, rect.center().y - galley->size.y / 2}, galley);
    ui.describe(id, ui_toolkit::AccessRole::Label, std::string(text), rect);
    return response;
}

}  // namespace kestrune_ui_kit
