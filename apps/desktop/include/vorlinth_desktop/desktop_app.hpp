#pragma once

#include <optional>
#include <string>
#include <variant>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/window_state.hpp"
#include "vorlinth_desktop_prefs/ui_prefs.hpp"
#include "vorlinth_sessions/native_runtime.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_desktop {

// Whether the theme preference (0 system, 1 and 3 light, 2 and 4 to 6
// dark) draws dark, the system's wish deciding for 0 (unknown: light).
bool theme_is_dark(std::uint8_t theme, ui_toolkit::SystemTheme system);

// The data file's service, or the text of the error that kept the program
// from finding it (shown by the app).
using DataLocation = std::variant<vorlinth_vault_service::VaultService, std::string>;

// KESTRUNE_DATA_FILE when set, else the default data file.
DataLocation data_location_from_environment();

// The application state of the main window. Its screens arrive with later
// work; until then it draws an empty page, keeps the window's state for the
// preferences, and owns the session runtime.
class DesktopApp {
public:
    DesktopApp(DataLocation location, vorlinth_desktop_prefs::UiPrefs prefs);
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    void update(ui_toolkit::Ui& ui);

    // The preferences to persist, from the app's current state.
    vorlinth_desktop_prefs::UiPrefs prefs_snapshot() const;

    // The stop after the last frame, in timed steps: save the preferences,
    // save the session logs, stop the sessions and the runtime. Runs once.
    void shutdown();

    AppWindowState& window_state() { return window_; }
    const DataLocation& data_location() const { return location_; }
    bool runtime_running() const { return runtime_.has_value(); }

private:
    void save_prefs_step();
    void stop_sessions_and_runtime();

    DataLocation location_;
    vorlinth_desktop_prefs::UiPrefs prefs_;
    AppWindowState window_{};
    // The maximized state the app last saw (the preferences' until the
    // window reports its own).
    bool last_seen_maximized_ = false;
    std::optional<vorlinth_sessions::NativeRuntime> runtime_{};
    bool shut_down_ = false;
    // The dark decision the GUI style was last made for.
    std::optional<bool> style_dark_{};
};

}  // namespace vorlinth_desktop
