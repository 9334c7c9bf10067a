#pragma once

#include <array>
#include <optional>

#include "kestrune_ui_kit/windows/window_state.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop_prefs/ui_prefs.hpp"

namespace vorlinth_desktop {

// A window put back where it no longer fits as it was (a run at a larger
// scale, a smaller screen): it was clamped onto its monitor or made
// smaller. That place and size are not ones the user gave it, and kept,
// they would move it there at every later start, at any scale.
struct SqueezedPlace {
    // Where it was put, in points.
    std::optional<ui_toolkit::Vec2> outer{};
    ui_toolkit::Vec2 inner{};
    // The window manager may raise the size to the window's minimum.
    ui_toolkit::Vec2 least_inner{};
    double put_at = 0;  // the input clock's seconds
    // The window showed where it was put (or stopped on its way).
    bool arrived = false;
};

// What the app keeps of its main window for the preferences: where it is,
// its normal size, and whether it is maximized or full screen. An extra
// workspace window keeps the same of its own.
struct AppWindowState {
    kestrune_ui_kit::WindowPlacement placement{};
    // Inner size in points while neither maximized, full screen nor minimized.
    std::optional<std::array<float, 2>> normal_size{};
    bool fullscreen = false;
    bool maximized = false;
    // The window reported its maximized state at least once.
    bool maximized_known = false;
    // While set, the position and size above stay the remembered ones.
    std::optional<SqueezedPlace> squeezed{};

    // Every frame of the window; true when something changed.
    bool track(ui_toolkit::Ui& ui);
    // The window is being put back from `remembered` (position and scale)
    // and `remembered_size` to `put` by commands sent in this frame: when
    // that is not the remembered place and size, they are kept as the
    // window's own until the window, once it arrived, is moved or resized.
    void put_back(const kestrune_ui_kit::WindowPlacement& remembered,
                  std::optional<std::array<float, 2>> remembered_size, const kestrune_ui_kit::RestoredGeometry& put,
                  ui_toolkit::Vec2 least_inner, const ui_toolkit::Ui& ui);
};

// The placement text, maximized flag and size the preferences keep for the
// window: in full screen the placement without its position, not
// maximized, and no size; otherwise the state as it is, with the
// maximized flag the window last reported (else `last_seen_maximized`).
void store_window_state(const AppWindowState& state, bool last_seen_maximized, vorlinth_desktop_prefs::UiPrefs& prefs);

}  // namespace vorlinth_desktop
