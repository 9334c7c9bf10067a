#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_ui_kit/scenes/scene_packs.hpp"
#include "ui_toolkit/geometry.hpp"
#include "vorlinth_desktop/scenes/scene_canvas.hpp"
#include "vorlinth_triggers/session_metrics.hpp"

// The one entry through which every host paints a decorative scene of any
// kind into a rect: clip, background, the theme's clock, the classic scenes
// (kinds 0 to 14) with their scan band, and the math and space scenes.
namespace vorlinth_desktop {

// The live data a host hands to the scenes. Hosts that must not show
// private data (the lock screen, its preview, the screen saver) pass an
// empty feed.
struct SceneFeed {
    std::vector<vorlinth_triggers::SessionMetricsRow> sessions;
    std::vector<std::string> events;          // the event log, front to back
    std::vector<std::string> terminal_lines;  // one session's screen, for the "hex" scene only
    std::string version;
};

// The theme colour a session stands for: primary when connected, warning
// while connecting, alert for anything else.
ui_toolkit::Color scene_session_color(const kestrune_ui_kit::SceneTheme& theme,
                                      vorlinth_triggers::StateColor state);

// The title every classic scene starts with, at the top left in the accent.
void draw_scene_title(SceneCanvas& canvas, ui_toolkit::Rect rect, std::string_view title,
                      const kestrune_ui_kit::SceneTheme& theme);
// "No open sessions", centred on a point.
void draw_no_sessions(SceneCanvas& canvas, ui_toolkit::Vec2 at, const kestrune_ui_kit::SceneTheme& theme);

// One frame of scene `kind` at host time `time` (seconds), which the theme's
// speed scales. Never paints outside the rect or the canvas's clip.
void paint_scene(SceneCanvas& canvas, ui_toolkit::Rect rect, std::uint8_t kind, double time,
                 const kestrune_ui_kit::SceneTheme& theme, const SceneFeed& feed);

}  // namespace vorlinth_desktop
