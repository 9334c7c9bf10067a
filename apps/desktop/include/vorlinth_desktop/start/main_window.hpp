#pragma once

#include <optional>
#include <span>
#include <vector>

#include "kestrune_ui_kit/windows/window_state.hpp"
#include "ui_toolkit/viewport.hpp"
#include "vorlinth_desktop_prefs/ui_prefs.hpp"

namespace vorlinth_desktop {

inline constexpr ui_toolkit::Vec2 kSplashWindowSize{560, 340};
inline constexpr ui_toolkit::Vec2 kDefaultInnerSize{1180, 760};
inline constexpr ui_toolkit::Vec2 kMinimumInnerSize{720, 480};

// How the main window opens. A normal start opens it small, without a
// system frame and hidden (the splash shows it), centred on the monitor of
// the remembered placement, which the window takes after the splash. An
// off-screen start (capture mode, VORLINTH_OFFSCREEN) opens it at its
// remembered size far off the screen and never moves it.
struct MainWindowStart {
    ui_toolkit::ViewportOptions options{};
    // Where the window goes after the splash; none off screen.
    std::optional<kestrune_ui_kit::RestorePlan> placement{};
    // The remembered inner size (or the default) and maximized state.
    ui_toolkit::Vec2 remembered_size = kDefaultInnerSize;
    bool maximized = false;
    // Sent with the first frame: what the options cannot say.
    std::vector<ui_toolkit::ViewportCommand> first_commands{};
};

// `title` is already translated; `monitors` are the toolkit's at `zoom`.
MainWindowStart main_window_start(const vorlinth_desktop_prefs::UiPrefs& prefs, std::string title, bool offscreen,
                                  std::span<const ui_toolkit::MonitorInfo> monitors, float zoom);

// Whether the window starts off screen: capture mode, or VORLINTH_OFFSCREEN
// present with any value (an empty one too).
bool offscreen_start_requested();

}  // namespace vorlinth_desktop
