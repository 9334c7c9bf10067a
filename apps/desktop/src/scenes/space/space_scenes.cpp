/*
 * Paints four orbit scenes: stars round a black hole, a zooming solar system, a precessing rosette
 * and planets that line up. Each painter works everything out from the time it is given, draws the
 * caption, and puts the scene into the content rect the caption leaves over. Values shown in a
 * subtitle are computed before the caption is drawn, and the drawing then uses the same values.
 * When no content area is left, the painter stops after the caption.
 */
#include "vorlinth_desktop/scenes/space/space_scenes.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "vorlinth_desktop/scenes/scene_math.hpp"

namespace vorlinth_desktop {
namespace space_scenes {
namespace {

constexpr float kSpacePi = std::numbers::pi_v<float>;
constexpr ui_toolkit::Color kSpaceHoleRim{102, 56, 23, 102};
constexpr ui_toolkit::Color kSpaceLavender{185, 140, 255, 255};
constexpr ui_toolkit::Color kSpacePink{255, 111, 181, 255};

bool space_content_usable(ui_toolkit::Rect content) {
    // Written as positive tests, so a NaN size is refused as well.
    return content.width() > 0 && content.height() > 0;
}

ui_toolkit::Vec2 space_on_circle(ui_toolkit::Vec2 center, float radius, float angle) {
    return {center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)};
}

// The ellipse's point for eccentric anomaly E, from its focus.
ui_toolkit::Vec2 black_hole_orbit_point(const BlackHoleStar& star, float unit, float anomaly) {
    const float major = star.a * unit;
    const float minor = major * std::sqrt(1 - star.e * star.e);
    // Subtracting a * e moves the origin from the ellipse's middle to its focus, where the black
    // hole is. With a major of 100 and e = 0.5, the star is 50 away at anomaly 0 and 150 away at
    // pi. e has to stay below 1, or the square root fails.
    const float x = major * std::cos(anomaly) - major * star.e;
    const float y = minor * std::sin(anomaly);
    return {x * std::cos(star.omega) - y * std::sin(star.omega), x * std::sin(star.omega) + y * std::cos(star.omega)};
}

}  // namespace

// Where a star is at time tau, relative to the black hole. It solves for the anomaly and does not
// step it evenly, which makes the star rush past the focus and linger far out. The index must be
// within kBlackHoleStars.
ui_toolkit::Vec2 black_hole_star_offset(std::size_t index, float unit, double tau) {
    const BlackHoleStar& star = kBlackHoleStars[index];
    // The remainder is taken in double, so precision lasts on a long-running clock. Slightly
    // negative times, as in the tail near t = 0, give a small negative angle, which works equally
    // well.
    const double mean = 2 * std::numbers::pi * std::fmod(tau / star.period, 1.0);
    // Kepler's equation E − e·sin E = M, eight Newton steps from E = M.
    double anomaly = mean;
    for (int step = 0; step < 8; ++step)
        anomaly -= (anomaly - star.e * std::sin(anomaly) - mean) / (1 - star.e * std::cos(anomaly));
    return black_hole_orbit_point(star, unit, static_cast<float>(anomaly));
}

float solar_view_radius(double t) {
    // Zooms out and back in 24 s, from about 1.8 at the ends to 34 at 12 s. The sine sits inside
    // the exponential, so the zoom goes by ratio: at 4 s, half the sine's height, the view is
    // about 7.8, the geometric mean of the two.
    return static_cast<float>(std::exp(std::sin(std::numbers::pi * std::fmod(t, 24.0) / 24) * 2.9385738 + 0.5877866));
}

float rosette_factor(double t) {
    // A new factor every 20 s, the same length as one drawing cycle in paint_rosette_orbit, so the
    // curve never changes shape halfway.
    return kRosetteFactors[scene_whole<std::uint64_t>(std::floor(t / 20)) % kRosetteFactors.size()];
}

float alignment_year(double t) {
    // A year lasts 0.8 s, so the 12-year cycle repeats every 9.6 s.
    return static_cast<float>(std::fmod(t / 0.8, 12.0));
}

}  // namespace space_scenes

void paint_black_hole(SceneCanvas& canvas, ui_toolkit::Rect rect, double t) {
    const ui_toolkit::Rect content = draw_scene_caption(canvas, rect, "How do we know there's a black hole here?",
                                                        SceneSubtitle{"stars orbit an invisible point"});
    if (!space_scenes::space_content_usable(content)) return;
    const ui_toolkit::Vec2 center = content.center();
    canvas.painter.circle(center, 9, {0, 0, 0, 255});
    canvas.painter.circle(center, 11, {}, {1.5F, space_scenes::kSpaceHoleRim});
    const float unit = 0.3F * std::min(content.width(), content.height());
    for (std::size_t i = 0; i < space_scenes::kBlackHoleStars.size(); ++i) {
        const auto& star = space_scenes::kBlackHoleStars[i];
        const ui_toolkit::Color color = rainbow(static_cast<float>(i) / 6);
        std::vector<ui_toolkit::Vec2> orbit;
        orbit.reserve(91);
        // Points 0 and 90 coincide, which closes the ellipse.
        for (int k = 0; k <= 90; ++k)
            orbit.push_back(center + space_scenes::black_hole_orbit_point(star, unit, 2 * space_scenes::kSpacePi *
                                                                                          static_cast<float>(k) / 90));
        canvas.painter.path(std::move(orbit), false, {}, {1.0F, scale_color(color, 0.25F)});
        std::vector<ui_toolkit::Vec2> tail;
        tail.reserve(10);
        // Ten positions 0.05 s apart, newest first, so tail.front() is the star itself. Equal time
        // steps stretch the trail where the star moves fast.
        for (int j = 0; j < 10; ++j)
            tail.push_back(center + space_scenes::black_hole_star_offset(i, unit, t - 0.05 * j));
        draw_bead_trail(canvas, tail, 4.0F, color);
        draw_glow_dot(canvas, tail.front(), 4.0F, color);
    }
}

void paint_solar_system(SceneCanvas& canvas, ui_toolkit::Rect rect, double t) {
    const float view = space_scenes::solar_view_radius(t);
    const std::string subtitle = fmt::format("view: {:.1f} AU", view);
    const ui_toolkit::Rect content =
        draw_scene_caption(canvas, rect, "How big is our solar system?", SceneSubtitle{subtitle});
    if (!space_scenes::space_content_usable(content)) return;
    const ui_toolkit::Vec2 center = content.center();
    // The sun shrinks as the view widens, but only from 14 to about 6.9, so it stays visible at
    // the widest zoom.
    draw_glow_dot(canvas, center, std::min(30 / view + 6, 14.0F), kSunYellow);
    // Points per unit of distance: the view radius fills 48% of the smaller side. With a smaller
    // side of 500 and a view of 10, that is 24.
    const float scale = 0.48F * std::min(content.width(), content.height()) / view;
    const auto tau = static_cast<float>(t);
    for (std::size_t i = 0; i < space_scenes::kSolarPlanets.size(); ++i) {
        const auto& planet = space_scenes::kSolarPlanets[i];
        const float radius = planet.distance * scale;
        // A planet whose orbit would not fit the width is left out.
        if (radius > content.width()) continue;
        const ui_toolkit::Color color = rainbow(static_cast<float>(i) / 8);
        canvas.painter.circle(center, radius, {}, {1.0F, scale_color(color, 0.3F)});
        // The 1.7 step spreads the starting angles. A planet with period 1 goes round in about
        // 10.5 s, and others take proportionally longer or shorter.
        const ui_toolkit::Vec2 at =
            space_scenes::space_on_circle(center, radius, 1.7F * static_cast<float>(i) + 0.6F * tau / planet.period);
        draw_glow_dot(canvas, at, 3.5F, color);
        // Orbits this close to the sun go without names, which would otherwise pile up on each
        // other.
        if (radius > 18)
            canvas.text_at({at.x + 6, at.y - 6}, SceneAnchor::LeftBottom, std::string(planet.name),
                           SceneFont::Proportional, 11, color);
    }
}

void paint_rosette_orbit(SceneCanvas& canvas, ui_toolkit::Rect rect, double t) {
    const float factor = space_scenes::rosette_factor(t);
    // The distance repeats every 360 / factor degrees, so the closest point moves on by the excess
    // over a full turn: a factor of 0.9 gives 40 degrees per orbit.
    const float precession = (1 / factor - 1) * 360;
    const std::string subtitle = fmt::format("precession: {:.0f}° per orbit", precession);
    const ui_toolkit::Rect content =
        draw_scene_caption(canvas, rect, "What is a rosette orbit?", SceneSubtitle{subtitle});
    if (!space_scenes::space_content_usable(content)) return;
    const ui_toolkit::Vec2 center = content.center();
    // The farthest point is semi_latus / (1 - 0.6), so the 0.4 here cancels out and the rosette
    // reaches exactly 46% of the smaller side.
    const float semi_latus = 0.46F * 0.4F * std::min(content.width(), content.height());
    const auto at = [&](float theta) {
        return space_scenes::space_on_circle(center, semi_latus / (1 + 0.6F * std::cos(factor * theta)), theta);
    };
    const float g = std::min(static_cast<float>(std::fmod(t, 20.0)) / 18, 1.0F);
    // Nine revolutions in 18 s, then 2 s of rest.
    const float sweep = 18 * space_scenes::kSpacePi * g;
    // About 100 points per revolution. The added 2 keeps n - 1 at 1 or more when g is 0, so the
    // division below holds, and the last point lands on sweep, where the white dot is drawn.
    const std::size_t n = scene_whole<std::size_t>(std::floor(900 * g)) + 2;
    std::vector<ui_toolkit::Vec2> path;
    path.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        path.push_back(at(static_cast<float>(i) * sweep / static_cast<float>(n - 1)));
    canvas.painter.path(path, false, {}, {5.0F, scale_color(space_scenes::kSpaceLavender, 0.08F)});
    canvas.painter.path(std::move(path), false, {},
                        {1.3F, lerp_color(space_scenes::kSpaceLavender, space_scenes::kSpacePink, g)});
    draw_glow_dot(canvas, center, 7.0F, kSunYellow);
    draw_glow_dot(canvas, at(sweep), 4.5F, kCaptionWhite);
}

void paint_planet_alignment(SceneCanvas& canvas, ui_toolkit::Rect rect, double t) {
    const float year = space_scenes::alignment_year(t);
    const std::string subtitle = fmt::format("year {:.1f} — line up every 12", year);
    const ui_toolkit::Rect content =
        draw_scene_caption(canvas, rect, "Will they ever line up again?", SceneSubtitle{subtitle});
    if (!space_scenes::space_content_usable(content)) return;
    const ui_toolkit::Vec2 center = content.center();
    draw_glow_dot(canvas, center, 8.0F, kSunYellow);
    const float reach = 0.46F * std::min(content.width(), content.height());
    ui_toolkit::Vec2 outermost = center;
    for (std::size_t i = 0; i < space_scenes::kAlignmentPeriods.size(); ++i) {
        const float period = space_scenes::kAlignmentPeriods[i];
        const ui_toolkit::Color color = rainbow(static_cast<float>(i) / 5);
        // The radii run in equal steps from 0.376 to 1 times reach, so no orbit leaves the content
        // area.
        const float radius = (static_cast<float>(i + 1) * 0.78F / 5 + 0.22F) * reach;
        canvas.painter.circle(center, radius, {}, {1.0F, scale_color(color, 0.3F)});
        // Every planet starts at the top at year 0.
        const auto at = [&](float y) {
            return space_scenes::space_on_circle(center, radius, 2 * space_scenes::kSpacePi * y / period -
                                                                     space_scenes::kSpacePi / 2);
        };
        std::vector<ui_toolkit::Vec2> tail;
        tail.reserve(10);
        // Just after year 0 the older tail points have negative years, which simply place them a
        // little before the top.
        for (int j = 0; j < 10; ++j)
            tail.push_back(at(year - 0.03F * static_cast<float>(j)));
        draw_bead_trail(canvas, tail, 4.5F, color);
        draw_glow_dot(canvas, tail.front(), 4.5F, color);
        // The loop goes outward, so after it this holds the outermost planet, where the alignment
        // line ends.
        outermost = tail.front();
    }
    // Within a quarter year of the 12-year mark all five stand in a column.
    if (year > 11.75F || year < 0.25F) canvas.painter.line(center, outermost, {2.0F, scale_color(kSceneGold, 0.7F)});
}

}  // namespace vorlinth_desktop
