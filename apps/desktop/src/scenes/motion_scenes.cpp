/*
 * Draws two scenes that depend on nothing but the time, the rectangle and the theme: a flight
 * through a tunnel of nested frames and stars, and a row of pendulums that drift apart and
 * realign. No state is kept between paints; star positions come from hashes of their index and
 * phases from t, so a given time gives the same picture again.
 */
#include "vorlinth_desktop/scenes/motion_scenes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "vorlinth_desktop/scenes/classic_scene_support.hpp"
#include "vorlinth_desktop/scenes/scene_math.hpp"

namespace vorlinth_desktop {

TunnelStar tunnel_star(std::uint64_t k) {
    // The bearing is in steps of 0.01 rad from 0 to 6.27, just short of a full turn, and the depth
    // runs from 0 to 0.999. The shifted key gives the depth a draw of its own, not tied to the
    // bearing.
    return {static_cast<float>(splitmix64(k) % 628) / 100.0F, static_cast<double>(splitmix64(k + 999) % 1000) / 1000.0};
}

// Is 1 when the bobs line up, every 40 s, and 0 halfway between. The eighth power keeps the peak
// short: 2 s before or after it the value is 0.9^8, about 0.43, and at 10 s only 0.004.
double pendulum_alignment(double t) {
    const double a = scene_cycle(t, 40) / 40;
    return std::pow(1 - 2 * std::min(a, 1 - a), 8);
}

void paint_tunnel_scene(SceneCanvas& canvas, ui_toolkit::Rect rect, double t,
                        const kestrune_ui_kit::SceneTheme& theme) {
    const ui_toolkit::Vec2 c = rect.center();
    const float hw = rect.width() / 2, hh = rect.height() / 2;
    for (int k = 0; k < 14; ++k) {
        // The 14 frames are spaced evenly in phase, and each takes 4 s from the centre to the full
        // rectangle.
        const double u = scene_cycle(k / 14.0 + 0.25 * t, 1);
        const auto theta = static_cast<float>(0.04 * std::sin(2 * u + 0.4 * t));
        // Cubing makes frames crowd at the centre and rush outwards: halfway through its phase a
        // frame has an eighth of the full size.
        const auto s = static_cast<float>(u * u * u);
        const float cos_theta = std::cos(theta), sin_theta = std::sin(theta);
        std::vector<ui_toolkit::Vec2> corners;
        corners.reserve(5);
        const std::array<ui_toolkit::Vec2, 5> offsets{{{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}, {-hw, -hh}}};
        for (const ui_toolkit::Vec2 d : offsets)
            corners.push_back(
                {c.x + d.x * s * cos_theta - d.y * s * sin_theta, c.y + d.x * s * sin_theta + d.y * s * cos_theta});
        const auto depth = static_cast<float>(u);
        canvas.painter.path(std::move(corners), false, {},
                            scene_stroke(1 + 1.5F * depth, scale_color(theme.colors[1], 0.9F * depth)));
    }
    for (const ui_toolkit::Vec2 corner :
         {rect.min, ui_toolkit::Vec2{rect.max.x, rect.min.y}, rect.max, ui_toolkit::Vec2{rect.min.x, rect.max.y}})
        canvas.painter.line(c, corner, {1, theme.colors[6]});
    // Half the diagonal, so stars at the end of their run reach the corners. In other directions
    // they pass the sides first, and the canvas's clip has to cut them off.
    const float reach = std::sqrt(hw * hw + hh * hh);
    for (std::uint64_t k = 0; k < 60; ++k) {
        const TunnelStar star = tunnel_star(k);
        const auto z = static_cast<float>(scene_cycle(star.start_depth + 0.35 * t, 1));
        const float out = reach * z * z;
        canvas.painter.circle({c.x + out * std::cos(star.bearing), c.y + out * std::sin(star.bearing)}, 0.6F + 1.8F * z,
                              scale_color(theme.colors[3], z));
    }
}

void paint_pendulum_scene(SceneCanvas& canvas, ui_toolkit::Rect rect, double t,
                          const kestrune_ui_kit::SceneTheme& theme) {
    const ui_toolkit::Vec2 c = rect.center();
    const float w = rect.width();
    canvas.painter.line({c.x, rect.min.y + 28}, {c.x, rect.max.y - 10}, {1, theme.colors[6]});
    const auto g = static_cast<float>(pendulum_alignment(t));
    // Of the 52 points taken off, 34 lie above the first row and 18 below the last. A height of
    // 532 gives a pitch of 20 and bobs of radius 6.4.
    const float pitch = (rect.height() - 52) / 24;
    // std::clamp returns a NaN unchanged, so that case gets the smallest radius explicitly.
    const float bob = std::isnan(pitch) ? 2 : std::clamp(0.32F * pitch, 2.0F, 9.0F);
    const float glow = 0.25F * g + 0.12F;
    const ui_toolkit::Stroke track{1, scale_color(theme.colors[6], 0.5F)};
    std::vector<ui_toolkit::Vec2> wave;
    wave.reserve(24);
    for (int j = 0; j < 24; ++j) {
        // Bob j makes j + 30 whole swings in 40 s, so all bobs are back at the right end together
        // when pendulum_alignment peaks. At 20 s, even and odd bobs stand at opposite ends.
        // Changing the 40 here means changing it there too.
        const double swing = std::cos((j + 30) * 2 * std::numbers::pi * t / 40);
        const ui_toolkit::Vec2 at{c.x + 0.38F * w * static_cast<float>(swing),
                                  rect.min.y + 34 + (static_cast<float>(j) + 0.5F) * pitch};
        canvas.painter.line({rect.min.x + 12, at.y}, {rect.max.x - 12, at.y}, track);
        const ui_toolkit::Color color = lerp_color(theme.colors[2], theme.colors[3], static_cast<float>(j) / 24);
        canvas.painter.circle(at, 2.2F * bob, scale_color(color, glow));
        canvas.painter.circle(at, bob, color);
        wave.push_back(at);
    }
    canvas.painter.path(std::move(wave), false, {}, scene_stroke(1, scale_color(theme.colors[1], 0.35F + 0.5F * g)));
}

}  // namespace vorlinth_desktop
