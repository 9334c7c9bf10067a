#include "vorlinth_desktop/app/window_state.hpp"

namespace vorlinth_desktop {

bool AppWindowState::track(ui_toolkit::Ui& ui) {
    const auto before = *this;
    bool changed = kestrune_ui_kit::restore_window_output(placement, ui);
    const ui_toolkit::ViewportInfo& v = ui.viewport();
    fullscreen = v.fullscreen;
    maximized = v.maximized;
    maximized_known = true;
    if (!v.fullscreen && !v.maximized && !v.minimized && v.inner_size.x > 0 && v.inner_size.y > 0) {
        normal_size = std::array<float, 2>{v.inner_size.x, v.inner_size.y};
    }
    return changed || before.fullscreen != fullscreen || before.maximized != maximized ||
           before.normal_size != normal_size;
}

void store_window_state(const AppWindowState& state, bool last_seen_maximized, vorlinth_desktop_prefs::UiPrefs& prefs) {
    kestrune_ui_kit::WindowPlacement placement = state.placement;
    bool maximized = state.maximized_known ? state.maximized : last_seen_maximized;
    if (state.fullscreen) {
        placement.position.reset();
        maximized = false;
        prefs.window.reset();
    } else if (state.normal_size) {
        prefs.window = state.normal_size;
    }
    prefs.window_place = placement.to_text();
    prefs.maximized = maximized;
}

}  // namespace vorlinth_desktop
