#pragma once

// Steps the settings scenarios share: where a widget of a settings page
// lies (the page at its top or scrolled to its end), a page chosen in the
// window's list, a switch's look, and the files the pages write besides
// "ui.json".
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "restart_steps.hpp"
#include "scenario_on_x.hpp"
#include "test_support/scoped_env.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/settings/settings_pages.hpp"
#include "vorlinth_desktop_prefs/update_settings_file.hpp"
#include "vorlinth_diagnostics/settings_store.hpp"

namespace vorlinth_desktop::testing::settings_pages_steps {

// The window's page, right of its list.
inline constexpr ui_toolkit::Rect kPageArea{{440, 120}, {1000, 630}};
// A point of the page, where the wheel scrolls it.
inline constexpr int kPageWheelX = 700, kPageWheelY = 450;

// Where the widget of `role` labelled `label` lies on `page` (right of the
// page list), drawn headless on `prefs`; with `to_end` the page scrolled
// as far as it goes.
inline std::optional<ui_toolkit::Rect> page_place(SettingsPage page, ui_toolkit::AccessRole role,
                                                  std::string_view label, bool to_end = false,
                                                  vorlinth_desktop_prefs::UiPrefs prefs = {}) {
    FrameWindow w(std::string("no data file"), 1180, std::move(prefs));
    w.app->settings_open = true;
    w.app->settings_page = static_cast<std::uint8_t>(page);
    // As the program shows it once the lock's state has been read.
    w.app->app_lock.loaded = true;
    for (int i = 0; i < 4; ++i)
        w.frame(0.5);
    if (to_end) {
        w.platform().input(w.window())->push(ui_toolkit::PointerMoved{{kPageWheelX, kPageWheelY}});
        for (int i = 0; i < 40; ++i) {
            w.platform().input(w.window())->push(ui_toolkit::WheelEvent{.delta = {0, -60.0F}});
            w.frame();
        }
    }
    for (const auto& n : w.last_output().access)
        if (n.role == role && (n.label == label || n.placeholder == label) && n.rect.min.x > 400) return n.rect;
    ADD_FAILURE() << "no \"" << label << "\" on the page";
    return std::nullopt;
}

// Where the window's list has `page`.
inline std::optional<ui_toolkit::Rect> list_place(SettingsPage page) {
    const std::string_view label = kSettingsPages[static_cast<std::size_t>(page)].label;
    return headless_place([](FrameWindow& w) { w.app->settings_open = true; },
                          [&](const FrameWindow& w) { return w.node(ui_toolkit::AccessRole::ListItem, label); });
}

// Chooses `page` in the window's list; true once the page area changed.
inline bool choose_page(ScenarioOnX& scenario, const std::optional<ui_toolkit::Rect>& entry) {
    const auto before = scenario.run.shot();
    return scenario.click_until(entry, [&](const ui_toolkit::Image& shot) {
        return restart_steps::changed_pixels(before, shot, kPageArea) > 500;
    });
}

// Whether a switch shows as on: its track is blue (off, it is grey).
inline bool switch_on(const ui_toolkit::Image& shot, const ui_toolkit::Rect& r) {
    return pixels_where(shot, static_cast<int>(r.min.x), static_cast<int>(r.min.y), static_cast<int>(r.max.x),
                        static_cast<int>(r.max.y), [](ui_toolkit::Color c) { return c.b > c.r + 60; }) >
           static_cast<int>(r.width() * r.height()) / 3;
}

// Clicks a switch until it shows `on`.
inline bool turn_switch(ScenarioOnX& scenario, const std::optional<ui_toolkit::Rect>& place, bool on) {
    if (!place) return false;
    return scenario.click_until(place, [&](const ui_toolkit::Image& shot) { return switch_on(shot, *place) == on; });
}

// Red on the page: a danger button's face.
inline int page_red(const ui_toolkit::Image& shot) {
    return pixels_where(shot, static_cast<int>(kPageArea.min.x), static_cast<int>(kPageArea.min.y),
                        static_cast<int>(kPageArea.max.x), static_cast<int>(kPageArea.max.y),
                        [](ui_toolkit::Color c) { return c.r > c.g + 80 && c.r > c.b + 80; });
}

// Turns the wheel over the page until `shown` holds of the window.
inline bool scroll_page_until(ScenarioOnX& scenario, const std::function<bool(const ui_toolkit::Image&)>& shown) {
    auto& run = scenario.run;
    for (int attempt = 0; attempt < 8 && !shown(run.shot()); ++attempt) {
        run.x->wheel(kPageWheelX, kPageWheelY, 20, true);
        if (run.wait_for_shot(shown, std::chrono::seconds(10))) return true;
    }
    return shown(run.shot());
}

// Starts the program with `folder` first on its PATH: a scripted "zenity"
// there answers the file dialogs the program asks (the test's bus has no
// desktop portal, so the program falls back to zenity as on any such
// desktop). The test's own PATH is as before once the program has started.
inline bool start_with_dialogs_from(ScenarioOnX& scenario, const std::filesystem::path& folder) {
    const char* path = std::getenv("PATH");
    const test_support::ScopedEnv dialogs("PATH", folder.string() + ":" + (path ? path : "/usr/bin:/bin"));
    return scenario.start();
}

// The update settings the program keeps beside its "ui.json".
inline vorlinth_desktop_prefs::UpdateSettings saved_update_settings(const ScenarioOnX& scenario) {
    const test_support::ScopedEnv config("VORLINTH_CONFIG_DIR", scenario.run.home.path().string());
    return vorlinth_desktop_prefs::load_update_settings().settings;
}

// The error-report settings the program keeps in its data folder (the
// newest "settings-*.json" of "diagnostics-v2/settings"); none before the
// first one is written.
inline std::optional<vorlinth_diagnostics::TelemetrySettings> saved_report_settings(const ScenarioOnX& scenario) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(scenario.run.home.path(), ignored)) {
        const auto& path = entry.path();
        if (path.filename() == "settings" && path.parent_path().filename() == "diagnostics-v2" &&
            !std::filesystem::is_empty(path, ignored))
            return vorlinth_diagnostics::load_latest_telemetry_settings(path);
    }
    return std::nullopt;
}

}  // namespace vorlinth_desktop::testing::settings_pages_steps
