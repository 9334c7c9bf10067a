#pragma once

#include <cstdint>
#include <optional>

#include "ui_toolkit/ui.hpp"

// The full-window overlays of an unlocked frame: the lock-screen preview,
// the workspace's operation mode and the screen saver with its idle timer.
// Each covers the window on the topmost layer and swallows the input, so
// no key or click reaches a terminal under it.
namespace vorlinth_desktop {

class DesktopApp;

// The screen saver starts after this much idle time.
inline constexpr double kSaverIdleSeconds = 300.0;
// Sounds of the scene's start and of its ticks.
inline constexpr std::uint8_t kSaverStartSound = 5;
inline constexpr std::uint8_t kSceneTickSound = 4;

struct SceneOverlayState {
    bool lock_preview_open = false;
    // The operation mode's scene; scenes are not built, so every id is the
    // placeholder scene 0.
    std::optional<std::uint8_t> full_scene;
    // Input time the current idle period began; 0 before the first frame.
    double saver_idle_since = 0;
    double last_tick_sound_at = 0;
    std::optional<std::int64_t> scene_tick;
    // What the window last said of its focus; none counts as focused.
    std::optional<bool> window_focused;
};

// The overlay step of an unlocked frame: exactly one of the preview, the
// operation mode, or the screen saver and its idle timer.
void run_scene_overlays(DesktopApp& app, ui_toolkit::Ui& ui);

// Removes the frame's copy, cut, paste, text, key, pointer-button, input
// method and scroll events; pointer movement stays.
void swallow_overlay_input(ui_toolkit::Ui& ui);

}  // namespace vorlinth_desktop
