/*
 * Paints two animated fractals, a paper-folding dragon curve and a Sierpinski triangle, from the
 * time passed in, with no state kept between frames. For the dragon, dragon_layers turns the time
 * into one or two layers, dragon_curve builds the points in units of one segment, and
 * dragon_paint_layer fits them to the box, rounds coarse curves and hands them to dragon_stroke.
 * The caption comes from the layer with the greatest alpha. The triangle scene subdivides one base
 * triangle to a depth that follows the time and grows each copy out of its own centre.
 */
#include "vorlinth_desktop/scenes/fractal_scenes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "vorlinth_desktop/scenes/classic_scene_support.hpp"
#include "vorlinth_desktop/scenes/scene_math.hpp"

namespace vorlinth_desktop {
namespace {

// The sum of the phases in dragon_layers: 17.4 of folding, 1 of fading, 8.1 of unfolding and 1 of
// fading back. The last fade reaches full strength just as the cycle ends, so this value and the
// limits there have to change together.
constexpr double kDragonCycle = 27.5;
// Curves of more points than this are stroked as they are: rounding their
// corners would quadruple a figure already finer than a pixel.
constexpr std::size_t kDragonRoundingLimit = 2050;
constexpr std::size_t kDragonMaxPieces = 48;

// Smoothstep: 0 and 1 map to themselves with a flat slope at both, and 0.25 gives 0.15625.
double dragon_smooth(double x) {
    return x * x * (3 - 2 * x);
}

// The clamp lets dragon_layers pass values such as -0.13 or 1.2, which become a pause at either
// end of a fold.
float dragon_ease(double p) {
    return static_cast<float>(dragon_smooth(std::clamp(p, 0.0, 1.0)));
}

// The colour at a position along a list of colours (0 is the first, the
// list's length less one the last).
ui_toolkit::Color dragon_color_at(const std::vector<ui_toolkit::Color>& colors, float x) {
    // The list must hold at least one colour, or size() - 1 wraps. At the last colour i and j are
    // equal, so there is nothing beyond it to blend with.
    const std::size_t last = colors.size() - 1;
    const std::size_t i = std::min(scene_whole<std::size_t>(std::floor(x)), last);
    const std::size_t j = std::min(i + 1, last);
    return lerp_color(colors[i], colors[j], x - static_cast<float>(i));
}

// Each inner corner replaced by four points of the quadratic curve between
// the midpoints of its two segments.
std::vector<ui_toolkit::Vec2> dragon_round_corners(const std::vector<ui_toolkit::Vec2>& points) {
    // The first and last points are copied unchanged, so the curve's ends stay in place and the
    // input must not be empty. From two points up, n become 4(n - 2) + 2: 65 give 254.
    // Neighbouring corners share a midpoint, which therefore appears twice.
    std::vector<ui_toolkit::Vec2> rounded;
    rounded.reserve(4 * points.size());
    rounded.push_back(points.front());
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        const ui_toolkit::Vec2 p = points[i];
        const ui_toolkit::Vec2 m0 = points[i - 1] + (p - points[i - 1]) / 2;
        const ui_toolkit::Vec2 m1 = p + (points[i + 1] - p) / 2;
        for (const float q : {0.0F, 1.0F / 3.0F, 2.0F / 3.0F, 1.0F})
            rounded.push_back(m0 * ((1 - q) * (1 - q)) + p * (2 * q * (1 - q)) + m1 * (q * q));
    }
    rounded.push_back(points.back());
    return rounded;
}

// The curve in up to 48 open paths shading along the colours, with round
// ends when the stroke is thick enough to show them.
void dragon_stroke(SceneCanvas& canvas, const std::vector<ui_toolkit::Vec2>& points,
                   const std::vector<ui_toolkit::Color>& colors, float width) {
    // Needs two points or more: with one, chunk would be 0 and cut would divide by it.
    // dragon_paint_layer skips shorter curves before calling.
    const std::size_t m = points.size() - 1;
    const std::size_t pieces = std::min<std::size_t>(std::max<std::size_t>(m, 1), kDragonMaxPieces);
    // Rounded up so that the paths cover every segment, which can leave fewer than 48 of them: 253
    // segments make chunks of 6 and 43 paths, the last of a single segment.
    const std::size_t chunk = (m + pieces - 1) / pieces;
    const std::size_t cut = (m + chunk - 1) / chunk;
    const auto span = static_cast<float>(std::max<std::size_t>(colors.size() - 1, 1));
    const auto spread = static_cast<float>(std::max<std::size_t>(pieces, 2));
    for (std::size_t j = 0; j < cut; ++j) {
        const std::size_t from = j * chunk;
        // The point at `to` ends this path and starts the next, so no gap opens where the colour
        // changes.
        const std::size_t to = std::min(from + chunk, m);
        const ui_toolkit::Color color = dragon_color_at(colors, std::min(span, static_cast<float>(j) / spread * span));
        canvas.painter.path(std::vector<ui_toolkit::Vec2>(points.begin() + static_cast<std::ptrdiff_t>(from),
                                                          points.begin() + static_cast<std::ptrdiff_t>(to) + 1),
                            false, {}, scene_stroke(width, color));
    }
    if (width >= 3) {
        canvas.painter.circle(points.front(), width / 2, dragon_color_at(colors, 0));
        canvas.painter.circle(points.back(), width / 2, dragon_color_at(colors, span));
    }
}

struct DragonCaption {
    std::uint32_t folds = 1;
    std::uint64_t segments = 2;
};

void dragon_paint_layer(SceneCanvas& canvas, ui_toolkit::Rect box, const DragonLayer& layer,
                        const kestrune_ui_kit::SceneTheme& theme) {
    std::vector<std::vector<ui_toolkit::Vec2>> curves;
    for (unsigned k = 0; k < layer.copies; ++k)
        curves.push_back(
            dragon_curve(layer.folds, layer.progress, static_cast<float>(k) * std::numbers::pi_v<float> / 2));
    // One bounding box covers the copies together, so they share a scale and stay joined at the
    // origin. Measuring it on each call keeps the figure centred and fitted while it folds.
    ui_toolkit::Vec2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    ui_toolkit::Vec2 hi{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (const auto& curve : curves) {
        for (const ui_toolkit::Vec2 p : curve) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
    }
    const float bw = box.width(), bh = box.height();
    const float side = std::isnan(bh) ? bw : std::min(bw, bh);
    const float extent = std::max(hi.x - lo.x, hi.y - lo.y);
    // A segment is one unit long in the curve, so scale is its drawn length. A side of 300 and an
    // extent of 10 give 30, and a stroke of 0.42 times that, 12.6.
    const float scale = side / std::max(extent, 1.0F);
    float width = std::clamp(0.42F * scale, 1.0F, 18.0F);
    if (std::isnan(width)) width = 1;
    const ui_toolkit::Vec2 middle = (lo + hi) * 0.5F;
    const ui_toolkit::Vec2 centre = box.center();
    const auto place = [&](ui_toolkit::Vec2 p) { return (p - middle) * scale + centre; };
    const std::array<ui_toolkit::Color, 4> palette{theme.colors[1], theme.colors[3], theme.colors[2], theme.colors[4]};
    for (std::size_t l = 0; l < curves.size(); ++l) {
        auto& curve = curves[l];
        std::vector<ui_toolkit::Color> colors;
        if (layer.copies == 1) {
            for (const ui_toolkit::Color c : palette)
                colors.push_back(scale_color(c, layer.alpha));
        } else {
            // Each copy shades from its own palette colour about a third of the way to colors[3].
            // The second copy starts at that very colour and so keeps one tone.
            const ui_toolkit::Color base = palette[l % 4];
            colors = {scale_color(base, layer.alpha),
                      scale_color(lerp_color(base, theme.colors[3], 0.35F), layer.alpha)};
        }
        if (curve.size() < 2) continue;
        for (ui_toolkit::Vec2& p : curve)
            p = place(p);
        // Eleven folds make 2049 points and are still rounded; twelve make 4097 and are not.
        if (curve.size() < kDragonRoundingLimit && width >= 2) curve = dragon_round_corners(curve);
        dragon_stroke(canvas, curve, colors, width);
    }
    // The copies start at the origin, so this dot covers the joint where they meet.
    if (layer.copies == 4)
        canvas.painter.circle(place({0, 0}), std::max(0.6F * width, 2.5F), scale_color(theme.colors[3], layer.alpha));
}

}  // namespace

// Walks 2^folds unit steps, turning a quarter before each step after the first. The middle turn
// has double weight at progress 0, a half turn that lays the second half back over the first, and
// single weight at progress 1. A curve of n + 1 folds at progress 0 thus looks like one of n folds
// at progress 1, which lets dragon_layers change the fold count without a jump.
std::vector<ui_toolkit::Vec2> dragon_curve(std::uint32_t folds, float progress, float start) {
    const std::uint32_t c = std::clamp<std::uint32_t>(folds, 1, 20);
    const std::uint32_t n = 1U << c;
    const float middle_weight = 2 - std::clamp(progress, 0.0F, 1.0F);
    constexpr float quarter = std::numbers::pi_v<float> / 2;
    std::vector<ui_toolkit::Vec2> points;
    points.reserve(n + 1);
    float theta = start;
    points.push_back({0, 0});
    points.push_back({std::cos(theta), std::sin(theta)});
    for (std::uint32_t i = 1; i < n; ++i) {
        // i & (0U - i) is the lowest set bit of i, and the bit above it picks the side. For 4
        // (binary 100) that bit is clear and the turn is positive; for 6 (binary 110) it is set
        // and the turn is negative.
        const float turn = (((i & (0U - i)) << 1) & i) != 0 ? -quarter : quarter;
        theta += (i == n / 2 ? middle_weight : 1.0F) * turn;
        const ui_toolkit::Vec2 last = points.back();
        points.push_back({last.x + std::cos(theta), last.y + std::sin(theta)});
    }
    return points;
}

// The result holds at least one layer, which paint_dragon_scene needs for front(). Two layers
// appear during the fades, with alphas that add up to 1.
std::vector<DragonLayer> dragon_layers(double t) {
    const double u = scene_cycle(t, kDragonCycle);
    if (u < 17.4) {
        // At u = 3, a is 2.5, so k is 2, the curve has 3 folds and p is (0.5 - 0.1) / 0.75, about
        // 0.53.
        const double a = u / 1.2;
        const double k = std::min(std::floor(a), 12.0);
        const double p = u >= 15.6 ? 1.2 : (a - k - 0.1) / 0.75;
        return {{1, static_cast<std::uint32_t>(k) + 1, dragon_ease(p), 1}};
    }
    if (u < 18.4) {
        const auto d = static_cast<float>(u - 17.4);
        return {{1, 13, 1, 1 - d}, {4, 9, 1, d}};
    }
    if (u < 26.5) {
        const double held = u - 18.4;
        // Nine unfoldings of 0.8 fill 7.2. Returning here keeps k at 8 or less, so the unsigned 9
        // - k below stays at 1 or more.
        if (held >= 7.2) return {{4, 1, 0, 1}};
        const double a = held / 0.8;
        const double k = std::floor(a);
        return {{4, 9 - static_cast<std::uint32_t>(k), 1 - dragon_ease((a - k - 0.1) / 0.75), 1}};
    }
    const auto d = static_cast<float>(u - 26.5);
    return {{4, 1, 0, 1 - d}, {1, 1, 0, d}};
}

void paint_dragon_scene(SceneCanvas& canvas, ui_toolkit::Rect rect, double t,
                        const kestrune_ui_kit::SceneTheme& theme) {
    const ui_toolkit::Rect box{{rect.min.x + 20, rect.min.y + 64}, {rect.max.x - 20, rect.max.y - 26}};
    const std::vector<DragonLayer> layers = dragon_layers(t);
    // The clamp repeats the one in dragon_curve, so the count matches the segments drawn: 1 << 13
    // is 8192 and 4 << 9 is 2048.
    DragonCaption caption{layers.front().folds, static_cast<std::uint64_t>(layers.front().copies)
                                                    << std::clamp<std::uint32_t>(layers.front().folds, 1, 20)};
    float strongest = 0;
    for (const DragonLayer& layer : layers) {
        dragon_paint_layer(canvas, box, layer, theme);
        // At equal alphas the earlier layer, the one fading out, keeps the caption.
        if (layer.alpha > strongest) {
            strongest = layer.alpha;
            caption = {layer.folds, static_cast<std::uint64_t>(layer.copies)
                                        << std::clamp<std::uint32_t>(layer.folds, 1, 20)};
        }
    }
    const ui_toolkit::Color dim = lerp_color(theme.colors[6], theme.colors[2], 0.6F);
    const float cx = rect.center().x;
    canvas.text_at({cx, rect.min.y + 12}, SceneAnchor::CenterTop, "FOLDS", SceneFont::Monospace, 10, dim);
    canvas.text_at({cx, rect.min.y + 24}, SceneAnchor::CenterTop, std::to_string(caption.folds), SceneFont::Monospace,
                   30, theme.colors[3]);
    canvas.text_at({rect.max.x - 12, rect.max.y - 10}, SceneAnchor::RightBottom,
                   std::to_string(caption.segments) + " SEG", SceneFont::Monospace, 11, dim);
}

std::vector<SierpinskiTriangle> sierpinski_subdivide(SierpinskiTriangle base, unsigned depth) {
    // Each level replaces a triangle with three half-size copies at its corners a, b and c, so the
    // list triples: 7 levels give 2187 triangles, and depth 0 gives the base itself.
    std::vector<SierpinskiTriangle> list{base};
    std::vector<SierpinskiTriangle> next;
    const auto mid = [](ui_toolkit::Vec2 p, ui_toolkit::Vec2 q) { return (p + q) * 0.5F; };
    for (unsigned level = 0; level < depth; ++level) {
        next.clear();
        next.reserve(list.size() * 3);
        for (const auto& [a, b, c] : list) {
            const ui_toolkit::Vec2 ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
            next.push_back({a, ab, ca});
            next.push_back({ab, b, bc});
            next.push_back({ca, bc, c});
        }
        list.swap(next);
    }
    return list;
}

void paint_sierpinski_scene(SceneCanvas& canvas, ui_toolkit::Rect rect, double t,
                            const kestrune_ui_kit::SceneTheme& theme) {
    const double q = t / 1.4;
    const auto depth = static_cast<unsigned>(scene_step_mod(q, 8));
    // Copies grow during the first half of a step and then rest: at t = 1.75, q is 1.25 and growth
    // is 0.5.
    const auto growth = static_cast<float>(std::min(2 * (q - std::trunc(q)), 1.0));
    const float x0 = rect.min.x + 24, x1 = rect.max.x - 24;
    const float cx = (x0 + x1) / 2;
    // An equilateral triangle is sqrt(3) / 2 times as high as its side, so this is the side whose
    // height fills the area less 60.
    const float fit = (rect.height() - 60) * 2 / std::numbers::sqrt3_v<float>;
    const float side = std::isnan(fit) ? x1 - x0 : std::min(fit, x1 - x0);
    const float height = side * std::numbers::sqrt3_v<float> / 2;
    const float base = (rect.min.y + rect.max.y) / 2 + height / 2;
    const std::vector<SierpinskiTriangle> triangles =
        sierpinski_subdivide({{cx - side / 2, base}, {cx + side / 2, base}, {cx, base - height}}, depth);
    const std::size_t n = triangles.size();
    const ui_toolkit::Stroke outline = scene_stroke(1, scale_color(theme.colors[2], 0.7F));
    for (std::size_t i = 0; i < n; ++i) {
        const auto& [a, b, c] = triangles[i];
        // Scaling about the centroid swells each copy from a point in its own place; at growth 1
        // its corners touch its neighbours'.
        const ui_toolkit::Vec2 g = (a + b + c) / 3;
        const auto grown = [&](ui_toolkit::Vec2 v) { return g + (v - g) * growth; };
        const ui_toolkit::Color fill =
            scale_color(lerp_color(theme.colors[1], theme.colors[3],
                                   static_cast<float>(i) / static_cast<float>(std::max<std::size_t>(n, 1))),
                        0.55F);
        canvas.painter.path({grown(a), grown(b), grown(c)}, true, fill, outline);
    }
    canvas.text_at({rect.max.x - 12, rect.max.y - 10}, SceneAnchor::RightBottom,
                   "DEPTH " + std::to_string(depth) + " · " + std::to_string(n) + " COPIES", SceneFont::Monospace, 11,
                   lerp_color(theme.colors[6], theme.colors[2], 0.6F));
}

}  // namespace vorlinth_desktop
