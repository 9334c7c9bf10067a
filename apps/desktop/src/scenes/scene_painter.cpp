/*
 * Paints one scene, picked by number, into a rectangle. paint_scene clips the canvas, fills the
 * ground and scales the clock by the theme's speed. It then hands kinds above 14 to
 * paint_math_scene, or looks the kind up in a table of titles and painters. Only the table kinds
 * go on to get a title and the drifting scan band. The session colour and the no-sessions message
 * are also used by the session map scenes.
 */
#include "vorlinth_desktop/scenes/scene_painter.hpp"

#include <array>
#include <cmath>

#include "vorlinth_desktop/scenes/console_scenes.hpp"
#include "vorlinth_desktop/scenes/fractal_scenes.hpp"
#include "vorlinth_desktop/scenes/glyph_rain.hpp"
#include "vorlinth_desktop/scenes/instrument_scenes.hpp"
#include "vorlinth_desktop/scenes/motion_scenes.hpp"
#include "vorlinth_desktop/scenes/scene_math.hpp"
#include "vorlinth_desktop/scenes/session_map_scenes.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

// These two are compared for equality with a session's state colour, so they have to match the
// colours the sessions carry exactly.
constexpr vorlinth_triggers::StateColor kSceneConnectedState{57, 255, 136, 255};
constexpr vorlinth_triggers::StateColor kSceneConnectingState{255, 200, 87, 255};
constexpr double kScanBandPeriod = 7;

using ClassicScenePainter = void (*)(SceneCanvas&, ui_toolkit::Rect, double, const kestrune_ui_kit::SceneTheme&,
                                     const SceneFeed&);

// Drops the feed so that the rain painter fits the ClassicScenePainter signature the table needs.
void paint_rain_scene(SceneCanvas& canvas, ui_toolkit::Rect rect, double t, const kestrune_ui_kit::SceneTheme& theme,
                      const SceneFeed&) {
    // paint_scene has filled the rect with the same ground.
    paint_glyph_rain_columns(canvas, rect, t, theme);
}

// One table row. Its position is its kind number, so a row inserted in the middle would renumber
// every scene after it.
struct ClassicScene {
    std::string_view title;  // none when empty
    ClassicScenePainter paint = nullptr;
};

// Kinds 0 to 14. The title is painted here, before the scene; a scene not
// built yet shows the background, its title and the band.
constexpr std::array<ClassicScene, 15> kClassicScenes{{
    {"", nullptr},
    {"", paint_rain_scene},
    {"NETWORK TOPOLOGY", paint_network_scene},
    {"RADAR", paint_radar_scene},
    {"GLOBAL LINK", paint_globe_scene},
    {"MEMORY DUMP", paint_hex_scene},
    {"SOURCE STREAM", paint_code_scene},
    {"DECRYPT", paint_crack_scene},
    {"OSCILLOSCOPE", paint_scope_scene},
    {"SYSTEM LOAD", paint_gauges_scene},
    {"SELF TEST", paint_boot_scene},
    {"", paint_tunnel_scene},
    {"DRAGON FOLD", paint_dragon_scene},
    {"PENDULUM WAVE", paint_pendulum_scene},
    {"SIERPINSKI", paint_sierpinski_scene},
}};

}  // namespace

// Turns a session's fixed state colour into a theme colour. Any state other than the two known
// ones falls through to colors[5].
ui_toolkit::Color scene_session_color(const kestrune_ui_kit::SceneTheme& theme, vorlinth_triggers::StateColor state) {
    if (state == kSceneConnectedState) return theme.colors[1];
    if (state == kSceneConnectingState) return theme.colors[4];
    return theme.colors[5];
}

void draw_scene_title(SceneCanvas& canvas, ui_toolkit::Rect rect, std::string_view title,
                      const kestrune_ui_kit::SceneTheme& theme) {
    canvas.text_at({rect.min.x + 12, rect.min.y + 10}, SceneAnchor::LeftTop, std::string(title), SceneFont::Monospace,
                   12, theme.colors[2]);
}

void draw_no_sessions(SceneCanvas& canvas, ui_toolkit::Vec2 at, const kestrune_ui_kit::SceneTheme& theme) {
    canvas.text_at(at, SceneAnchor::Center,
                   std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(), "열린 세션 없음")),
                   SceneFont::Monospace, 13, lerp_color(theme.colors[6], theme.colors[3], 0.45F));
}

void paint_scene(SceneCanvas& canvas, ui_toolkit::Rect rect, std::uint8_t kind, double time,
                 const kestrune_ui_kit::SceneTheme& theme, const SceneFeed& feed) {
    SceneCanvas inner = canvas.clipped(rect);
    inner.painter.rect(rect, 0, theme.colors[0]);
    double t = time * static_cast<double>(theme.speed);
    // A clock that is no number stands still at the start.
    if (!std::isfinite(t)) t = 0;
    // The table has 15 rows, so this test also keeps the index below in range.
    if (kind > 14) {
        paint_math_scene(inner, rect, kind, t);
        return;
    }
    const ClassicScene& scene = kClassicScenes[kind];
    if (!scene.title.empty()) draw_scene_title(inner, rect, scene.title, theme);
    if (scene.paint) scene.paint(inner, rect, t, theme, feed);

    // The band is 12% of the height and starts fully above the rect, leaving at the bottom edge
    // after one period. With h = 500, b is 60: y0 runs from 60 above the top to 500 below it, and
    // is at 220 halfway through. The clip hides the parts outside.
    const double cycles = t / kScanBandPeriod;
    const double f = cycles - std::trunc(cycles);
    const float h = rect.height();
    const float b = 0.12F * h;
    const float y0 = rect.min.y - b + (h + b) * static_cast<float>(f);
    inner.painter.rect({{rect.min.x, y0}, {rect.max.x, y0 + b}}, 0, scale_color(theme.colors[1], 0.03F));
}

}  // namespace vorlinth_desktop
