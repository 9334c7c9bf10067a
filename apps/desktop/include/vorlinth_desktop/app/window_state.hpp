#pragma once

#include <array>
#include <optional>

#include "kestrune_ui_kit/windows/window_state.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop_prefs/ui_prefs.hpp"

namespace vorlinth_desktop {

// What the app keeps of its main window for the preferences: where it is,
// its normal size, and whether it is maximized or full screen.
struct AppWindowState {
    kestrune_ui_kit::WindowPlacement placement{};
    // Inner size in points while neither maximized, full screen nor minimized.
    std::optional<std::array<float, 2>> normal_size{};
    bool fullscreen = false;
    bool maximized = false;
    // The window reported its maximized state at least once.
    bool maximized_known = false;

    // Every frame of the main window; true when something changed.
    bool track(ui_toolkit::Ui& ui);
};

// The placement text, maximized flag and size the preferences keep for the
// window: in full screen the placement without its position, not
// maximized, and no size; otherwise the state as it is, with the
// maximized flag the window last reported (else `last_seen_maximized`).
void store_window_state(const AppWindowState& state, bool last_seen_maximized, vorlinth_desktop_prefs::UiPrefs& prefs);

}  // namespace vorlinth_desktop
