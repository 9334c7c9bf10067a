#pragma once

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "app_state_fixture.hpp"
#include "desktop_test_support.hpp"
#include "test_support/temp_dir.hpp"
#include "test_support/x11_monitors.hpp"
#include "test_support/xvfb.hpp"
#include "ui_toolkit/application.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"
#include "x11_input.hpp"

// The X tests' screen of two monitors: a 2560 x 800 screen whose RandR
// monitors "LEFT" (primary, holding the screen's output) and "RIGHT" lie
// side by side, 1280 x 800 each.
namespace vorlinth_desktop::testing {

inline constexpr const char* kTwoMonitorScreen = "2560x800x24";

inline bool split_into_two_monitors(test_support::X11Monitors& monitors) {
    return monitors.ok() &&
           monitors.set({.name = "LEFT", .x = 0, .y = 0, .width = 1280, .height = 800, .primary = true,
                         .owns_output = true}) &&
           monitors.set({.name = "RIGHT", .x = 1280, .y = 0, .width = 1280, .height = 800}) && monitors.count() == 2u;
}

// Steps the application's frames until `done` holds.
inline bool step_platform_until(ui_toolkit::Application& platform, const std::function<bool()>& done,
                                std::chrono::milliseconds within = std::chrono::seconds(60)) {
    return wait_until(
        [&] {
            platform.step(true);
            return done();
        },
        within);
}

// What a two-monitor test holds, made inside its rerun on the X server: the
// monitors, its folders, the toolkit's application, a probe, XTest input
// and an app showing its workspace. `problem` names what could not be made.
struct TwoMonitorDesktop {
    explicit TwoMonitorDesktop(const std::string& data_name) : data(data_name) {
        if (!split_into_two_monitors(monitors)) {
            problem = "the two monitors could not be set";
            return;
        }
        auto created = ui_toolkit::Application::create({});
        if (!created) {
            problem = created.error().message();
            return;
        }
        platform = std::move(*created);
        if (platform->monitors().size() != 2) {
            problem = "the toolkit does not see both monitors";
            return;
        }
        if (!probe.ok() || !x.ok()) {
            problem = "no connection of the test's own to the X server";
            return;
        }
        app = make_desktop_app(open_named_data_file(data / "vault.json"));
        ensure_workspace(*app);
        app->current_tab = DesktopTab{DesktopTab::Workspace{}};
    }

    std::string problem;
    test_support::X11Monitors monitors;
    PrefsFolder prefs;
    test_support::TempDir data;
    std::unique_ptr<ui_toolkit::Application> platform;
    test_support::X11Probe probe;
    XTestInput x{std::getenv("DISPLAY")};
    // Ends before the application it draws in.
    std::unique_ptr<DesktopApp> app;
};

}  // namespace vorlinth_desktop::testing
