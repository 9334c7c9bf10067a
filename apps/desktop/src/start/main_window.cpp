#include "vorlinth_desktop/start/main_window.hpp"

#include <algorithm>
#include <cstdlib>

#include "kestrune_ui_kit/windows/capture.hpp"

namespace vorlinth_desktop {
namespace {

// The pixels per point the window opens at: the primary monitor's (else the
// first one's), as the first position is reckoned.
float start_scale(std::span<const kestrune_ui_kit::StartMonitor> monitors) {
    const auto primary = std::ranges::find_if(monitors, &kestrune_ui_kit::StartMonitor::primary);
    if (primary != monitors.end()) return primary->scale;
    return monitors.empty() ? 1.0f : monitors.front().scale;
}

}  // namespace

MainWindowStart main_window_start(const vorlinth_desktop_prefs::UiPrefs& prefs, std::string title, bool offscreen,
                                  std::span<const ui_toolkit::MonitorInfo> monitors, float zoom) {
    MainWindowStart start;
    start.options.title = std::move(title);
    start.options.frameless = true;  // the app draws its own title bar and frame
    // A size below the minimum is taken up to it, as the window would be.
    if (prefs.window) {
        start.remembered_size = {std::max((*prefs.window)[0], kMinimumInnerSize.x),
                                 std::max((*prefs.window)[1], kMinimumInnerSize.y)};
    }
    start.maximized = prefs.maximized;
    if (offscreen) {
        start.options.size = start.remembered_size;
        start.options = kestrune_ui_kit::place_viewport_offscreen(start.options);
        start.first_commands.push_back(ui_toolkit::command::MinInnerSize{kMinimumInnerSize});
        if (start.maximized) start.first_commands.push_back(ui_toolkit::command::Maximized{true});
        return start;
    }
    start.options.size = kSplashWindowSize;
    start.options.visible = false;  // the splash shows it on its first frame
    const auto placement = kestrune_ui_kit::WindowPlacement::parse(prefs.window_place);
    const auto rects = kestrune_ui_kit::list_monitors(monitors);
    const auto start_monitors = kestrune_ui_kit::start_monitors(monitors, zoom);
    start.placement = kestrune_ui_kit::placement_on_monitors(placement, start.remembered_size, start.maximized, rects,
                                                             start_scale(start_monitors));
    // Without a position the system places the window.
    start.options.position =
        kestrune_ui_kit::centred_start_position(start_monitors, start.placement->target, kSplashWindowSize);
    return start;
}

bool offscreen_start_requested() {
    return kestrune_ui_kit::capture_mode_enabled() || std::getenv("VORLINTH_OFFSCREEN") != nullptr;
}

}  // namespace vorlinth_desktop
