/*
 * Holds the desktop window's top-level state: where the data is, the preferences, the tracked
 * window placement and the session runtime. The constructor sets these up once, then update() runs
 * per frame to apply the theme, follow the window and paint the page. Failures to find the data or
 * start the runtime do not stop the window from showing.
 */
#include "vorlinth_desktop/desktop_app.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>

#include "empty_page.hpp"
#include "kestrune_ui_kit/palette.hpp"
#include "kestrune_ui_kit/theme_style.hpp"
#include "vorlinth_i18n/error_text.hpp"

namespace vorlinth_desktop {

// Theme ids: 0 system, 1 light, 2 dark, 3 modern light, 4 modern dark,
// 5 midnight, 6 high-contrast dark.
bool theme_is_dark(std::uint8_t theme, ui_toolkit::SystemTheme system) {
    switch (theme) {
        case 1:
        case 3:
            return false;
        case 2:
        case 4:
        case 5:
        case 6:
            return true;
        // Id 0 and any id not listed follow the system, so an unknown stored value still gives a
        // usable theme.
        default:
            return system == ui_toolkit::SystemTheme::Dark;
    }
}

// The variable wins whenever it is set, even to an empty value, as only null means unset. A failed
// path lookup is returned as a string, the alternative that update() passes to the page as the
// error.
DataLocation data_location_from_environment() {
    if (const char* file = std::getenv("KESTRUNE_DATA_FILE")) {
        return vorlinth_vault_service::VaultService::open(file);
    }
    auto service = vorlinth_vault_service::VaultService::vault_file_path();
    if (!service) return vorlinth_i18n::user_error_text(service.error());
    return std::move(*service);
}

DesktopApp::DesktopApp(DataLocation location, vorlinth_desktop_prefs::UiPrefs prefs)
    : location_(std::move(location)), prefs_(std::move(prefs)), last_seen_maximized_(prefs_.maximized) {
    // Until the window reports itself, the state to save is the one it
    // started from: a close during the hand-off keeps the user's placement.
    window_.placement = kestrune_ui_kit::WindowPlacement::parse(prefs_.window_place);
    window_.normal_size = prefs_.window;
    auto runtime = vorlinth_sessions::build_native_runtime(
        vorlinth_sessions::native_worker_count(vorlinth_sessions::available_parallelism()));
    if (runtime) {
        runtime_.emplace(std::move(*runtime));
    } else {
        // Sessions cannot start without it; the window still shows.
        fmt::print(stderr, "session runtime not started: {}\n", runtime.error().message());
    }
}

void DesktopApp::update(ui_toolkit::Ui& ui) {
    const bool dark = theme_is_dark(static_cast<std::uint8_t>(prefs_.theme), ui.viewport().system_theme);
    // Restyles only when the result flips, for instance when the system turns dark under theme 0.
    if (style_dark_ != dark) {
        style_dark_ = dark;
        kestrune_ui_kit::set_frame_dark(ui.ctx(), dark);
        kestrune_ui_kit::apply_theme_style(ui, dark);
    }
    // track() comes first so that it runs in every frame; the maximized state is kept only once it
    // is known.
    if (window_.track(ui) && window_.maximized_known) last_seen_maximized_ = window_.maximized;
    const std::string* data_error = std::get_if<std::string>(&location_);
    paint_empty_page(ui, data_error ? std::optional<std::string_view>(*data_error) : std::nullopt);
}

vorlinth_desktop_prefs::UiPrefs DesktopApp::prefs_snapshot() const {
    return prefs_;
}

}  // namespace vorlinth_desktop
