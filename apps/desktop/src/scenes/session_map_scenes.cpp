/*
 * Draws the open sessions as a network star, a radar and a turning globe. Each painter derives
 * every position from the rect, the time and the session's index in the feed, so nothing is kept
 * between frames and a session moves if its index changes. Each shows a limited number of sessions
 * from the front of the feed. Colours come from scene_session_color, and the globe builds its grid
 * by projecting points with globe_project and stroking them through paint_depth_polyline.
 */
#include "vorlinth_desktop/scenes/session_map_scenes.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "vorlinth_desktop/scenes/classic_scene_support.hpp"
#include "vorlinth_desktop/scenes/scene_math.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

constexpr double kSessionMapTau = 2 * std::numbers::pi;
constexpr std::size_t kNetworkMaxNodes = 12;
constexpr std::size_t kRadarMaxBlips = 16;
constexpr std::size_t kGlobeMaxPins = 10;
constexpr float kRadarMessageInset = 14;

// Screen y grows downward, so growing angles turn clockwise and -pi/2 is straight up.
ui_toolkit::Vec2 session_map_polar(ui_toolkit::Vec2 c, float radius, double angle) {
    return {c.x + radius * static_cast<float>(std::cos(angle)), c.y + radius * static_cast<float>(std::sin(angle))};
}

// How far from the centre a radar blip sits, by its state.
float radar_distance(const vorlinth_triggers::SessionMetricsRow& session) {
    using vorlinth_triggers::ConnectionState;
    if (session.state_color == vorlinth_triggers::connection_state_color(ConnectionState::Connected)) return 0.45F;
    if (session.state_color == vorlinth_triggers::connection_state_color(ConnectionState::Connecting)) return 0.7F;
    return 0.9F;
}

}  // namespace

GlobePoint globe_project(ui_toolkit::Vec2 c, float radius, double latitude, double longitude, double spin,
                         double tilt) {
    // The turn is reduced in 64 bits, so a long-running clock keeps its
    // precision; the projection itself is in floats.
    const auto turned = static_cast<float>(scene_cycle(longitude + spin, kSessionMapTau));
    const auto phi = static_cast<float>(latitude);
    const auto tau = static_cast<float>(tilt);
    const float cos_phi = std::cos(phi), sin_phi = std::sin(phi);
    const float cos_turn = std::cos(turned), sin_turn = std::sin(turned);
    const float cos_tau = std::cos(tau), sin_tau = std::sin(tau);
    // An orthographic view: the offset from c never exceeds the radius, and depth runs from 1
    // facing the viewer to -1 behind, with 0 on the outline. Latitude and turn 0 with no tilt land
    // on c at depth 1. A positive tilt leans the north pole towards the viewer: at 0.35 its depth
    // is about 0.34.
    return {{c.x + radius * cos_phi * sin_turn, c.y - radius * (sin_phi * cos_tau - cos_turn * cos_phi * sin_tau)},
            cos_turn * cos_phi * cos_tau + sin_phi * sin_tau};
}

// Strokes a line in runs, bright for the near side and dimmer for the far side, so a grid line
// changes shade where it goes round the edge. Fewer than two points draw nothing.
void paint_depth_polyline(SceneCanvas& canvas, const kestrune_ui_kit::SceneTheme& theme,
                          std::span<const GlobePoint> points) {
    if (points.size() < 2) return;
    const ui_toolkit::Color front = scale_color(theme.colors[1], 0.55F);
    const ui_toolkit::Color back = scale_color(theme.colors[6], 0.6F);
    // A segment belongs to the side given by the mean depth of its ends. Depths 0.3, 0.1, -0.2,
    // -0.4 give means 0.2, -0.05, -0.3, so the first segment is in front and the other two are
    // behind.
    const auto in_front = [&](std::size_t i) { return (points[i].depth + points[i + 1].depth) / 2 > 0; };
    std::vector<ui_toolkit::Vec2> run{points[0].at};
    bool run_in_front = in_front(0);
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const bool here = in_front(i);
        if (here != run_in_front) {
            canvas.painter.path(std::move(run), false, {}, {1, run_in_front ? front : back});
            // The new run starts at the point where the old one ended, which leaves no gap between
            // the shades. It also refills the vector that was just moved from.
            run = {points[i].at};
            run_in_front = here;
        }
        run.push_back(points[i + 1].at);
    }
    // The loop strokes a run only when the side changes, so the last one is still pending here.
    canvas.painter.path(std::move(run), false, {}, {1, run_in_front ? front : back});
}

// Maps the receive figure to 0..1 on a log scale, so small traffic still shows: 999 gives 3/7,
// about 0.43, and 9,999,999 or more gives 1. A missing figure gives 0.
float network_traffic_level(const vorlinth_triggers::SessionMetricsRow& session) {
    if (!session.receive) return 0;
    const double level = std::clamp(std::log10(*session.receive + 1) / 7, 0.0, 1.0);
    // A figure below -1 has no logarithm, and the resulting NaN passes through the clamp, so it is
    // caught here.
    return std::isnan(level) ? 0.0F : static_cast<float>(level);
}

unsigned network_traffic_dots(float level) {
    // Gives 1 dot at level 0, 3 at 0.43 and 7 at 1. It is never 0 for a level in range, which the
    // division by dots in paint_network_scene relies on.
    return static_cast<unsigned>(std::floor(6 * level)) + 1;
}

// A scattered but fixed angle for each index, from 0 to 6.27 radians, just short of a full turn.
// The blip therefore stays put between frames.
float radar_bearing(std::size_t index) {
    return static_cast<float>(splitmix64(13 * static_cast<std::uint64_t>(index) + 5) % 628) / 100.0F;
}

void paint_network_scene(SceneCanvas& canvas, ui_toolkit::Rect rect, double t, const kestrune_ui_kit::SceneTheme& theme,
                         const SceneFeed& feed) {
    const ui_toolkit::Vec2 c = rect.center();
    const float radius = 0.36F * std::min(rect.width(), rect.height());
    const ui_toolkit::Color ring = scale_color(theme.colors[6], 0.7F);
    for (const float part : {1.0F / 3.0F, 2.0F / 3.0F, 1.0F})
        scene_ring(canvas, c, radius * part, 1, ring);
    const std::size_t n = std::min(feed.sessions.size(), kNetworkMaxNodes);
    for (std::size_t i = 0; i < n; ++i) {
        const auto& session = feed.sessions[i];
        // Nodes are spread evenly, starting at the top: four sessions sit at -90, 0, 90 and 180
        // degrees. n is at least 1 inside the loop, so the division holds.
        const double phi = static_cast<double>(i) * kSessionMapTau / static_cast<double>(n) - std::numbers::pi / 2;
        const ui_toolkit::Vec2 node = session_map_polar(c, radius, phi);
        const ui_toolkit::Color sc = scene_session_color(theme, session.state_color);
        canvas.painter.line(c, node, {1, scale_color(sc, 0.4F)});
        if (session.has_snapshot) {
            const float level = network_traffic_level(session);
            const unsigned dots = network_traffic_dots(level);
            for (unsigned j = 0; j < dots; ++j) {
                // The share of the way from node to centre. Dots are evenly spaced and move faster
                // with traffic: a trip takes 4 s at level 0 and 0.8 s at level 1. The 0.11 step
                // keeps the spokes out of step with each other.
                const double u = std::abs(
                    std::fmod(static_cast<double>(j) / dots + (level + 0.25) * t + 0.11 * static_cast<double>(i), 1.0));
                canvas.painter.circle(node + (c - node) * static_cast<float>(std::isnan(u) ? 0 : u), 2.2F, sc);
            }
        }
        scene_ring(canvas, node, 6 + 2 * static_cast<float>(std::sin(static_cast<double>(i) + 3 * t)), 1, sc);
        canvas.painter.circle(node, 3, sc);
        // Labels grow away from the centre, so they don't run back over the spokes.
        const bool right_side = std::cos(phi) >= 0;
        canvas.text_at(session_map_polar(node, 14, phi),
                       right_side ? SceneAnchor::LeftCenter : SceneAnchor::RightCenter, session.title,
                       SceneFont::Monospace, 12, theme.colors[3]);
    }
    const auto pulse = static_cast<float>(0.6 + 0.4 * std::sin(2.4 * t));
    scene_ring(canvas, c, 18 + 6 * pulse, 1, scale_color(theme.colors[1], pulse));
    canvas.text_at(c, SceneAnchor::Center,
                   std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(), "이 PC")),
                   SceneFont::Monospace, 13, theme.colors[1]);
    if (feed.sessions.empty()) draw_no_sessions(canvas, {c.x, c.y + 0.6F * radius}, theme);
}

void paint_radar_scene(SceneCanvas& canvas, ui_toolkit::Rect rect, double t, const kestrune_ui_kit::SceneTheme& theme,
                       const SceneFeed& feed) {
    const ui_toolkit::Vec2 c = rect.center();
    const float radius = 0.42F * std::min(rect.width(), rect.height());
    for (const float part : {0.25F, 0.5F, 0.75F, 1.0F})
        scene_ring(canvas, c, radius * part, 1, theme.colors[6]);
    canvas.painter.line({c.x - radius, c.y}, {c.x + radius, c.y}, {1, theme.colors[6]});
    canvas.painter.line({c.x, c.y - radius}, {c.x, c.y + radius}, {1, theme.colors[6]});
    const double sweep = scene_cycle(1.2 * t, kSessionMapTau);
    // The fading trail is 24 wedges of 0.03 radians behind the beam, about 0.72 in all, each
    // fainter than the one before.
    for (int k = 0; k < 24; ++k) {
        const double alpha = sweep - 0.03 * k;
        const double beta = alpha - 0.03;
        canvas.painter.path({c, session_map_polar(c, radius, beta), session_map_polar(c, radius, alpha)}, true,
                            scale_color(theme.colors[1], 0.35F * (1 - static_cast<float>(k) / 24)), {});
    }
    canvas.painter.line(c, session_map_polar(c, radius, sweep), {2, theme.colors[1]});
    const std::size_t n = std::min(feed.sessions.size(), kRadarMaxBlips);
    for (std::size_t i = 0; i < n; ++i) {
        const auto& session = feed.sessions[i];
        const double theta = radar_bearing(i);
        const ui_toolkit::Vec2 blip = session_map_polar(c, radius * radar_distance(session), theta);
        // Afterglow since the beam last crossed this bearing: 1 at the crossing, 0.25 half a turn
        // later, and near 0 just before the next one. It drives the blip's size, from 3 to 6, and
        // the brightness of blip and label.
        const auto f = static_cast<float>(std::pow(1 - scene_cycle(sweep - theta, kSessionMapTau) / kSessionMapTau, 2));
        canvas.painter.circle(blip, 3 + 3 * f,
                              scale_color(scene_session_color(theme, session.state_color), 0.35F + 0.65F * f));
        canvas.text_at({blip.x + 8, blip.y - 8}, SceneAnchor::LeftBottom, session.title, SceneFont::Monospace, 11,
                       scale_color(theme.colors[3], 0.4F + 0.6F * f));
    }
    // Below the rings, but never past the bottom edge: in a rect under 300
    // points high the rings leave no room, and this message is all the lock
    // screen's radar has to say.
    if (feed.sessions.empty())
        draw_no_sessions(canvas, {c.x, std::min(c.y + radius + 24, rect.max.y - kRadarMessageInset)}, theme);
}

void paint_globe_scene(SceneCanvas& canvas, ui_toolkit::Rect rect, double t, const kestrune_ui_kit::SceneTheme& theme,
                       const SceneFeed& feed) {
    const ui_toolkit::Vec2 c = rect.center();
    const float radius = 0.36F * std::min(rect.width(), rect.height());
    const double spin = 0.35 * t;
    constexpr double tilt = 0.35;
    constexpr double degree = std::numbers::pi / 180;
    scene_ring(canvas, c, radius, 1, scale_color(theme.colors[1], 0.6F));
    std::vector<GlobePoint> line;
    for (const int latitude : {-60, -30, 0, 30, 60}) {
        line.clear();
        // 49 points make 48 segments; the last point repeats the first and closes the circle.
        for (int i = 0; i <= 48; ++i)
            line.push_back(globe_project(c, radius, latitude * degree, i * kSessionMapTau / 48, spin, tilt));
        paint_depth_polyline(canvas, theme, line);
    }
    // Twelve meridians, each a half circle from the south pole to the north.
    for (int k = 0; k < 12; ++k) {
        line.clear();
        for (int i = 0; i <= 32; ++i)
            line.push_back(globe_project(c, radius, i * std::numbers::pi / 32 - std::numbers::pi / 2,
                                         k * kSessionMapTau / 12, spin, tilt));
        paint_depth_polyline(canvas, theme, line);
    }
    const std::size_t n = std::min(feed.sessions.size(), kGlobeMaxPins);
    for (std::size_t i = 0; i < n; ++i) {
        const auto& session = feed.sessions[i];
        // The latitude is fixed by the index, between -60 and 59 degrees, which keeps pins away
        // from the poles.
        const double latitude = (static_cast<double>(splitmix64(i + 41) % 120) - 60) * degree;
        // The extra 0.2 * t makes the pins drift across the grid as well as turn with it.
        const double longitude = static_cast<double>(i) * kSessionMapTau / static_cast<double>(n) + 0.2 * t;
        const GlobePoint surface = globe_project(c, radius, latitude, longitude, spin, tilt);
        // The head floats 18% further from the centre than the surface point, and the line below
        // is its stem.
        const ui_toolkit::Vec2 head = c + (surface.at - c) * 1.18F;
        const ui_toolkit::Color sc = scene_session_color(theme, session.state_color);
        // The limit is a little below 0, so a pin stays whole and labelled slightly past the edge.
        // Further back only a small dim dot remains.
        if (surface.depth > -0.2F) {
            canvas.painter.circle(head, 4, sc);
            canvas.painter.line(head, surface.at, {1, scale_color(sc, 0.5F)});
            canvas.text_at({head.x + 7, head.y}, SceneAnchor::LeftCenter, session.title, SceneFont::Monospace, 11,
                           theme.colors[3]);
        } else {
            canvas.painter.circle(head, 2.5F, scale_color(sc, 0.3F));
        }
    }
}

}  // namespace vorlinth_desktop
