/*
 * Draws the two waiting states: a progress bar with an optional caption, and a centred spinner
 * with a label. progress_bar is draw_progress plus the description for accessibility; an absent
 * progress value selects the sweeping bar. loading_indicator paints nothing until dwell_elapsed
 * agrees. The sweep and the spinner take their phase from ui.time(), not from stored state, so
 * both ask for a further frame whenever they paint.
 */
#include "kestrune_ui_kit/widgets/states.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "kestrune_ui_kit/widgets/pixel.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Vec2;

constexpr double dwell_seconds = 0.3;
constexpr float row_height = 20, bar_height = 6, min_width = 6, radius = 3;
// The moving segment: 0.3 of the bar long, 0.8 sweeps per second.
constexpr float segment = 0.3f;
constexpr double sweeps_per_second = 0.8;

ui_toolkit::TextFormat caption_font(const WidgetTheme& theme) {
    ui_toolkit::TextFormat f = theme.font(12);
    f.color = theme.text_muted;
    return f;
}

std::shared_ptr<const ui_toolkit::Galley> one_line(ui_toolkit::Ui& ui, std::string_view text,
                                                   ui_toolkit::TextFormat format) {
    // Unwrapped text can come out wider than the bar or rectangle it belongs to; neither caller
    // shortens it.
    auto job = ui_toolkit::TextJob::simple(std::string(text), std::move(format));
    job.wrap = false;
    return ui.layout(job);
}

void paint_indeterminate(ui_toolkit::Ui& ui, ui_toolkit::Painter& painter, Rect bar, ui_toolkit::Color color) {
    // At 2 s the sweep is 1.6, so f is 0.6. On a bar 100 wide the segment is 30 and starts at -30
    // + 130 * 0.6 = 48. The start runs from one segment before the bar to its far end, so the
    // segment slides in and out.
    const double sweep = ui.time() * sweeps_per_second;
    const float f = static_cast<float>(sweep - std::floor(sweep));
    const float w = bar.width(), s = segment * w;
    const float left = std::max(bar.min.x - s + (w + s) * f, bar.min.x);
    const float right = std::min(bar.min.x - s + (w + s) * f + s, bar.max.x);
    // Both ends are cut to the bar, so near f = 0 and f = 1 just a sliver is left; half a point or
    // less is not drawn.
    if (right - left > 0.5f) fill_snapped_rect(painter, {{left, bar.min.y}, {right, bar.max.y}}, radius, color);
    // Also while the segment is outside the bar: the next frame moves it on.
    ui.request_repaint();
}

}  // namespace

namespace states {

bool dwell_elapsed(ui_toolkit::Ui& ui, ui_toolkit::Id id) {
    const double elapsed = ui.seconds_since(id.with("since"));
    // The wake-up is set for the time left: 0.1 s in, it asks for a frame 0.2 s later. Without it
    // a window with no input might not draw again when the dwell ends.
    if (elapsed < dwell_seconds) ui.request_repaint_after(dwell_seconds - elapsed);
    return elapsed >= dwell_seconds;
}

ui_toolkit::Response draw_progress(ui_toolkit::Ui& ui, const WidgetTheme& theme, std::optional<float> progress,
                                   float width, std::optional<std::string_view> caption) {
    const Rect row = ui.allocate({std::max(width, min_width), row_height});
    // Bars of one region are told apart by where they are.
    const ui_toolkit::Id id = ui.make_id("kestrune_ui_kit::states::progress")
                                  .with(std::bit_cast<std::uint32_t>(row.min.x))
                                  .with(std::bit_cast<std::uint32_t>(row.min.y));
    // The id comes from the exact bits of the row's corner, so a bar that moves gets a new id.
    const ui_toolkit::Response r = ui.interact(row, id, ui_toolkit::Sense::hover_only());
    const float mid = row.center().y;
    // The bar is centred in its row: 6 of 20 points, from 7 to 13 below the top.
    const Rect bar{{row.min.x, mid - bar_height / 2}, {row.max.x, mid + bar_height / 2}};
    ui_toolkit::Painter painter = ui.painter();
    fill_snapped_rect(painter, bar, radius, theme.inset);
    paint_snapped_rect(painter, bar, radius, ui_toolkit::Color::transparent(), {1.0f, theme.pressed});
    if (progress) {
        // NaN leaves the empty trough, while an absent value sweeps.
        if (!std::isnan(*progress)) {
            const float p = std::clamp(*progress, 0.0f, 1.0f);
            if (p > 0) {
                // Any progress above zero shows at least 6 points, twice the corner radius: 1% of
                // a 200-point bar would be 2 and is drawn as 6.
                const float filled = std::max(bar.width() * p, min_width);
                fill_snapped_rect(painter, {bar.min, {bar.min.x + filled, bar.max.y}}, radius, theme.accent);
            }
        }
    } else {
        paint_indeterminate(ui, painter, bar, theme.accent);
    }
    if (caption) {
        auto galley = one_line(ui, *caption, caption_font(theme));
        // The caption takes its own space after the bar, so the returned response covers the bar's
        // row without it.
        const Rect at = ui.allocate(galley->size);
        ui.painter().text(at.min, galley);
    }
    return r;
}

ui_toolkit::Response progress_bar(ui_toolkit::Ui& ui, const WidgetTheme& theme, std::optional<float> progress,
                                  float width, std::optional<std::string_view> caption) {
    const ui_toolkit::Response r = draw_progress(ui, theme, progress, width, caption);
    std::optional<float> fraction;
    // NaN is described like an absent value, as no fraction; 1.4 is described as 1, the same clamp
    // as the drawing.
    if (progress && !std::isnan(*progress)) fraction = std::clamp(*progress, 0.0f, 1.0f);
    ui.describe_progress(r.id, fraction, r.rect);
    return r;
}

}  // namespace states

bool loading_indicator(const LoadingIndicator& what, ui_toolkit::Ui& ui, Rect rect, const WidgetTheme& theme) {
    // False tells the caller that nothing was painted or described yet.
    if (!states::dwell_elapsed(ui, what.id)) return false;
    auto galley = one_line(ui, what.text, caption_font(theme));
    const float tw = what.text.empty() ? 0 : galley->size.x, th = galley->size.y;
    const Vec2 c = rect.center();
    // Spinner, an 8-point gap and the text make one centred row.
    const float left = c.x - (tw + 24) / 2;
    ui_toolkit::Painter painter = ui.painter();
    painter.spinner({left + 8, c.y}, 6, ui.time(), {2, theme.text_muted});
    ui.request_repaint();
    // With the centre at 100 and text 56 wide, left is 60, the spinner's centre 68, and the text
    // runs from 84 to 140. Empty text gives a rectangle of no width, but the row still counts its
    // 24 points.
    const Rect text{{left + 24, c.y - th / 2}, {left + 24 + tw, c.y + th / 2}};
    if (!what.text.empty() && galley->rows > 0) painter.text(text.min, galley);
    // The interaction and the description must share this id, so that the described label is the
    // one that was laid out.
    const ui_toolkit::Id label = what.id.with("label");
    ui.interact(text, label, ui_toolkit::Sense::hover_only());
    ui.describe(label, ui_toolkit::AccessRole::Label, std::string(what.text), text);
    return true;
}

}  // namespace kestrune_ui_kit
