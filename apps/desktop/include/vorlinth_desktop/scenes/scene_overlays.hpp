#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/scenes/scene_event_log.hpp"
#include "vorlinth_desktop_prefs/workspace/scene_kind.hpp"

// The full-window overlays of an unlocked frame: the lock-screen preview,
// the workspace's operation mode and the idle saver with its timer. Each
// covers the window on the topmost layer and swallows the input, so no key
// or click reaches a terminal under it.
namespace vorlinth_desktop {

class DesktopApp;

// The idle saver starts after this much idle time.
inline constexpr double kSaverIdleSeconds = 300.0;
// The sound of a saver or preview starting.
inline constexpr std::uint8_t kSaverStartSound = 5;

struct SceneOverlayState {
    // The operation mode's scene; none while it is closed.
    std::optional<vorlinth_desktop_prefs::workspace::SceneKind> ops_scene;
    bool idle_saver_on = false;
    bool lock_preview_on = false;
    // Input time of the last activity; 0 before the first frame read it.
    double last_activity_at = 0;
    // The last tick count each kind was seen at, for the effect sounds;
    // shared by the panes, the operation mode and the idle saver.
    std::map<vorlinth_desktop_prefs::workspace::SceneKind, std::int64_t> scene_ticks;
    double last_tick_sound_at = 0;
    // What the window last said of its focus; none counts as focused.
    std::optional<bool> window_focused;
};

// Locking closes every overlay.
void clear_scene_overlays(SceneOverlayState& state);

// The overlay step of an unlocked frame: exactly one of the preview, the
// operation mode, or the idle saver and its timer.
void run_scene_overlays(DesktopApp& app, ui_toolkit::Ui& ui);

// The three overlays' content, each over the whole window at time t.
void paint_operation_mode_overlay(ui_toolkit::Ui& ui, DesktopApp& app,
                                  vorlinth_desktop_prefs::workspace::SceneKind kind, double t);
void paint_idle_saver_overlay(ui_toolkit::Ui& ui, DesktopApp& app, double t);
void paint_lock_preview_overlay(ui_toolkit::Ui& ui, DesktopApp& app, double t);

// The lock preview's badge text: with the no-scene note when the chosen
// workspace has no scene.
std::string lock_preview_badge_text(bool no_scene);

// Where a notice over a scene sits.
enum class BadgePlace : std::uint8_t { TopRight, BottomCentre };
// A notice over a scene, readable over any of them: its lines in the scenes'
// green on a near-black box with a green outline, the box the text's size
// plus `margin`.
void draw_scene_badge(ui_toolkit::Ui& ui, ui_toolkit::Rect r, const std::string& text, float size,
                      ui_toolkit::Vec2 margin, BadgePlace place);

// Removes the frame's copy, cut, paste, text, key, pointer-button, input
// method and scroll events; pointer movement stays.
void swallow_overlay_input(ui_toolkit::Ui& ui);

}  // namespace vorlinth_desktop
