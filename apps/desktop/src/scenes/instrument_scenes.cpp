/*
 * Paints two instrument scenes from the session feed: receive histories as scope traces, and CPU
 * and memory dials laid out in a grid. Each call works from its arguments alone, so nothing is
 * remembered between frames. The scope draws its grid first, then up to four traces with rate
 * labels, and falls back to an idle wave driven by the clock when no session has enough samples.
 * The gauges split the rect into cells, fold NaN figures into unknown ones, and build both track
 * and fill from the same arc sampler.
 */
#include "vorlinth_desktop/scenes/instrument_scenes.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "vorlinth_desktop/scenes/classic_scene_support.hpp"
#include "vorlinth_desktop/scenes/scene_math.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

// Also the size of the colour array in paint_scope_scene, so raising it means adding a colour
// there.
constexpr std::size_t kScopeMaxTraces = 4;
// With at most three columns this gives no more than two rows of dials.
constexpr std::size_t kGaugesMaxSessions = 6;
constexpr double kScopeMebibyte = 1048576;
constexpr float kGaugesNoteInset = 16;

// A known figure that is a number; a NaN counts as unknown.
std::optional<double> instrument_known(std::optional<double> value) {
    if (value && std::isnan(*value)) return std::nullopt;
    return value;
}

// Needs at least two samples, because the x step divides by n - 1; paint_scope_scene skips shorter
// histories. Each trace is scaled to its own peak, so the heights of two traces cannot be
// compared; the rate labels carry the absolute figures.
void paint_scope_trace(SceneCanvas& canvas, ui_toolkit::Rect plot, const std::vector<double>& history,
                       ui_toolkit::Color color) {
    // Starting at 1 rather than 0 keeps the division below defined for an all-zero history, which
    // then lies flat on the bottom edge.
    double top = 1;
    for (const double v : history)
        if (!std::isnan(v)) top = std::max(top, v);
    const std::size_t n = history.size();
    std::vector<ui_toolkit::Vec2> points;
    points.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        // For samples 0, 512 and 2048 the top is 2048 and the levels are 0, 0.25 and 1. The peak
        // lands at 90% of the plot height, which leaves headroom under the top edge.
        double level = std::clamp(history[i] / top, 0.0, 1.0);
        if (std::isnan(level)) level = 0;  // a sample that is no number, or an endless one over an endless top
        points.push_back({plot.min.x + plot.width() * static_cast<float>(i) / static_cast<float>(n - 1),
                          plot.max.y - 0.9F * plot.height() * static_cast<float>(level)});
    }
    canvas.painter.path(std::move(points), false, {}, scene_stroke(1.6F, color));
}

void paint_gauge(SceneCanvas& canvas, ui_toolkit::Vec2 g, float r, std::optional<double> value, ui_toolkit::Color color,
                 std::string_view label, const kestrune_ui_kit::SceneTheme& theme) {
    // The dial runs from 135° to 405°. With y growing downward that is clockwise from the lower
    // left over the top to the lower right, leaving a quarter open at the bottom.
    constexpr float start = 3 * std::numbers::pi_v<float> / 4;
    canvas.painter.path(gauge_arc_points(g, 0.9F * r, start, 9 * std::numbers::pi_v<float> / 4), false, {},
                        scene_stroke(5, theme.colors[6]));
    if (value) {
        // Only the arc is clamped, not the printed figure: 130 fills the dial and still reads
        // "130%". A value of 50 ends the fill at 270°, straight up.
        const double f = std::clamp(*value / 100, 0.0, 1.0);
        const ui_toolkit::Color fill = f >= 0.85 ? theme.colors[5] : color;
        canvas.painter.path(
            gauge_arc_points(g, 0.9F * r, start, start + static_cast<float>(f) * 3 * std::numbers::pi_v<float> / 2),
            false, {}, scene_stroke(5, fill));
        // Rounding first sends halves away from zero, so 2.5 reads "3%"; the format alone would
        // round that tie to the even 2.
        canvas.text_at(g, SceneAnchor::Center, fmt::format("{:.0f}%", std::round(*value)), SceneFont::Monospace, 14,
                       theme.colors[3]);
    } else {
        canvas.text_at(g, SceneAnchor::Center, "—", SceneFont::Monospace, 14,
                       lerp_color(theme.colors[6], theme.colors[3], 0.4F));
    }
    canvas.text_at({g.x, g.y + 6 + 0.9F * r}, SceneAnchor::CenterTop, std::string(label), SceneFont::Monospace, 11,
                   lerp_color(theme.colors[6], theme.colors[3], 0.5F));
}

}  // namespace

// Unknown, NaN and infinite rates share the dash, so a caller can pass a figure through unchecked.
std::string scope_rate_text(std::optional<double> bytes_per_second) {
    if (!bytes_per_second || !std::isfinite(*bytes_per_second)) return "—";
    const double r = *bytes_per_second;
    // Units are binary despite their labels: 1572864 gives "1.5 MB/s" and 2048 gives "2 KB/s".
    // Just under the threshold, 1048575 still reads "1024 KB/s".
    if (r >= kScopeMebibyte) return fmt::format("{:.1f} MB/s", r / kScopeMebibyte);
    return fmt::format("{:.0f} KB/s", r / 1024);
}

// Angles are in radians. Both ends are included, so 48 segments take 49 points; over the full dial
// each spans about 5.6°. Equal angles give 49 copies of one point, as for a gauge at zero.
std::vector<ui_toolkit::Vec2> gauge_arc_points(ui_toolkit::Vec2 g, float radius, float a0, float a1) {
    std::vector<ui_toolkit::Vec2> points;
    points.reserve(49);
    for (int i = 0; i <= 48; ++i) {
        const float a = a0 + (a1 - a0) * static_cast<float>(i) / 48;
        points.push_back({g.x + radius * std::cos(a), g.y + radius * std::sin(a)});
    }
    return points;
}

void paint_scope_scene(SceneCanvas& canvas, ui_toolkit::Rect rect, double t, const kestrune_ui_kit::SceneTheme& theme,
                       const SceneFeed& feed) {
    const ui_toolkit::Rect plot{{rect.min.x + 16, rect.min.y + 48}, {rect.max.x - 16, rect.max.y - 24}};
    const float pw = plot.width(), ph = plot.height();
    const ui_toolkit::Stroke grid{1, scale_color(theme.colors[6], 0.5F)};
    // The grid goes down before the traces so that they lie on top of it.
    for (int k = 0; k <= 10; ++k) {
        const float x = plot.min.x + static_cast<float>(k) * pw / 10;
        canvas.painter.line({x, plot.min.y}, {x, plot.max.y}, grid);
    }
    for (int k = 0; k <= 6; ++k) {
        const float y = plot.min.y + static_cast<float>(k) * ph / 6;
        canvas.painter.line({plot.min.x, y}, {plot.max.x, y}, grid);
    }
    const std::array<ui_toolkit::Color, kScopeMaxTraces> colors{theme.colors[1], theme.colors[2], theme.colors[4],
                                                                theme.colors[3]};
    // Counts traces drawn, not sessions visited, so a skipped session uses up neither a colour nor
    // a label row.
    std::size_t traces = 0;
    for (const auto& session : feed.sessions) {
        if (traces == kScopeMaxTraces) break;
        if (session.receive_history.size() < 2) continue;
        const ui_toolkit::Color color = colors[traces];
        paint_scope_trace(canvas, plot, session.receive_history, color);
        canvas.text_at({plot.max.x, plot.min.y + 4 + 16 * static_cast<float>(traces)}, SceneAnchor::RightTop,
                       session.title + " RX " + scope_rate_text(session.receive), SceneFont::Monospace, 12, color);
        ++traces;
    }
    // The idle wave below is only for a feed that gave no drawable trace.
    if (traces > 0) return;
    std::vector<ui_toolkit::Vec2> wave;
    wave.reserve(121);
    const float middle = (plot.min.y + plot.max.y) / 2;
    for (int i = 0; i <= 120; ++i) {
        // The two sines have three and seven periods across the width and drift in opposite
        // directions. Their amplitudes add up to at most 0.33 of the height, so the wave stays
        // inside the plot around its middle.
        const double s = i / 120.0;
        const double y =
            0.25 * std::sin(2 * t + 6 * std::numbers::pi * s) + 0.08 * std::sin(14 * std::numbers::pi * s - 3 * t);
        wave.push_back({plot.min.x + pw * static_cast<float>(s), middle + ph * static_cast<float>(y)});
    }
    canvas.painter.path(std::move(wave), false, {},
                        scene_stroke(1.5F, lerp_color(theme.colors[6], theme.colors[1], 0.35F)));
    canvas.text_at({plot.min.x + pw / 2, plot.min.y + 0.82F * ph}, SceneAnchor::Center,
                   std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(), "수집 중인 호스트 없음")),
                   SceneFont::Monospace, 13, lerp_color(theme.colors[6], theme.colors[3], 0.45F));
}

void paint_gauges_scene(SceneCanvas& canvas, ui_toolkit::Rect rect, double, const kestrune_ui_kit::SceneTheme& theme,
                        const SceneFeed& feed) {
    // Sessions after the sixth are left out, in feed order.
    const std::size_t n = std::min(feed.sessions.size(), kGaugesMaxSessions);
    if (n == 0) {
        draw_no_sessions(canvas, rect.center(), theme);
        return;
    }
    // The zero case has already returned, so columns is at least 1 and the rounding-up division is
    // defined: four sessions give three columns and (4 + 2) / 3 = 2 rows.
    const std::size_t columns = std::min<std::size_t>(n, 3);
    const std::size_t rows = (n + columns - 1) / columns;
    const float cw = rect.width() / static_cast<float>(columns);
    // The 30 taken off here is the strip above the first row, and the row position below adds it
    // back; the two must change together.
    const float ch = (rect.height() - 30) / static_cast<float>(rows);
    // A 300 by 200 cell gives a radius of 52. The floor of 18 keeps dials readable in tiny cells,
    // even where they then outgrow the cell.
    const float r = std::max(18.0F, 0.26F * (std::isnan(ch) ? cw : std::min(cw, ch)));
    for (std::size_t k = 0; k < n; ++k) {
        const auto& session = feed.sessions[k];
        const float x = rect.min.x + static_cast<float>(k % columns) * cw + cw / 2;
        const float y = rect.min.y + 30 + static_cast<float>(k / columns) * ch + ch / 2;
        canvas.text_at({x, y - 22 - r}, SceneAnchor::CenterBottom, session.title, SceneFont::Monospace, 12,
                       theme.colors[3]);
        // Filtering once here makes the dials and the note below agree: a session whose two
        // figures are NaN gets two dashes and the note, like one with no figures.
        const std::optional<double> cpu = instrument_known(session.cpu);
        const std::optional<double> memory = instrument_known(session.memory);
        paint_gauge(canvas, {x - 1.15F * r, y}, r, cpu, theme.colors[1], "CPU", theme);
        paint_gauge(canvas, {x + 1.15F * r, y}, r, memory, theme.colors[2], "MEM", theme);
        // Below the gauges, held above the bottom edge where short rows
        // leave no room under the lowest ones.
        if (!cpu && !memory)
            canvas.text_at({x, std::min(y + r + 26, rect.max.y - kGaugesNoteInset)}, SceneAnchor::CenterTop,
                           std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(), "수집 안 함")),
                           SceneFont::Monospace, 11, lerp_color(theme.colors[6], theme.colors[3], 0.45F));
    }
}

}  // namespace vorlinth_desktop
