#pragma once

#include <chrono>
#include <functional>

#include "desktop_test_support.hpp"
#include "test_support/x11_monitors.hpp"
#include "ui_toolkit/application.hpp"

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

}  // namespace vorlinth_desktop::testing
