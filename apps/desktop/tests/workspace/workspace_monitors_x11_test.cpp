// Extra workspace windows and monitors on a real X server whose wide screen
// is split into two RandR monitors: a full-screen window on the right one
// leaves full screen when that monitor is unplugged and comes back at its
// stored size on the one left, and the main window leaves full screen where
// it was. Qt's application object ends its process with its X server, so
// the windows live in a rerun of the test.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "app_state_fixture.hpp"
#include "desktop_test_support.hpp"
#include "test_support/temp_dir.hpp"
#include "test_support/x11_monitors.hpp"
#include "test_support/xvfb.hpp"
#include "test_support/xvfb_rerun.hpp"
#include "ui_toolkit/application.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"
#include "vorlinth_desktop/workspace/workspace_window.hpp"
#include "vorlinth_desktop/workspace/workspace_windows.hpp"
#include "two_monitors_x11.hpp"
#include "x11_input.hpp"

namespace vorlinth_desktop {
namespace {

using MonitorsGeometry = test_support::X11Probe::Geometry;
constexpr MonitorsGeometry kMonitorsLeft{0, 0, 1280, 800};
constexpr MonitorsGeometry kMonitorsRight{1280, 0, 1280, 800};
constexpr MonitorsGeometry kMonitorsExtraPlace{1400, 100, 600, 400};
constexpr MonitorsGeometry kMonitorsMainPlace{0, 0, 800, 400};

TEST(WorkspaceMonitorsOnX11, AFullScreenWindowOnAnUnpluggedMonitorComesBackAndTheMainWindowLeavesFullScreenInPlace) {
    if (!test_support::in_rerun()) {
        EXPECT_TRUE(test_support::rerun_current_test_on_xvfb(std::chrono::seconds(180), testing::kTwoMonitorScreen));
        return;
    }
    // Two monitors side by side; the left one takes the screen's output.
    testing::TwoMonitorDesktop desktop("vorlinth-desktop-monitors-x11");
    ASSERT_EQ(desktop.problem, "");
    ui_toolkit::Application& platform = *desktop.platform;
    test_support::X11Probe& probe = desktop.probe;
    testing::XTestInput& x = desktop.x;
    auto& monitors = desktop.monitors;
    auto& app = desktop.app;
    kestrune_ui_kit::WindowPlacement on_right;
    on_right.position = kestrune_ui_kit::PixelPoint{kMonitorsExtraPlace.x, kMonitorsExtraPlace.y};
    on_right.centre = kestrune_ui_kit::PixelPoint{1700, 300};
    on_right.scale = 1;
    WorkspaceWindowRequest request;
    request.id = vorlinth_domain::Uuid::new_v4();
    request.place = on_right.to_text();
    request.size = {static_cast<float>(kMonitorsExtraPlace.width), static_cast<float>(kMonitorsExtraPlace.height)};
    open_workspace_window(*app, request);
    // What the main window's full-screen switch does, asked for by the test.
    std::optional<bool> main_fullscreen;
    const auto main_window = platform.open_window(
        {.title = "VORLINTH - monitors", .size = {800, 400}, .position = ui_toolkit::Vec2{0, 0}},
        [&](ui_toolkit::Ui& ui) {
            if (const auto wanted = std::exchange(main_fullscreen, std::nullopt))
                *wanted ? enter_workspace_fullscreen(*app, ui) : leave_workspace_fullscreen(*app, ui);
            (void)app->update(ui);
        });

    std::optional<std::uint32_t> extra, main;
    ASSERT_TRUE(testing::step_platform_until(platform, [&] {
        extra = probe.find_window("VORLINTH - 작업 공간 1");
        main = probe.find_window("VORLINTH - monitors");
        return extra && main && probe.geometry(*extra) == kMonitorsExtraPlace && probe.geometry(*main) == kMonitorsMainPlace;
    })) << "the window goes where it was stored, on the right monitor";
    WorkspaceWindow* w = app->workspace.find_window(request.id);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->workspace.settings.current.monitor, (std::array<std::int32_t, 2>{1700, 300}));

    // What the window's state and the X server hold, for a step that never came.
    const auto described = [&] {
        std::string out;
        if (const WorkspaceWindow* now = app->workspace.find_window(request.id)) {
            const auto& centre = now->window.placement.centre;
            out = fmt::format("window full screen {}, workspace full screen {}, placing {}, active {}, centre {}", now->window.fullscreen,
                              now->workspace.fullscreen, now->restore_pending, workspace_window_active(now->workspace),
                              centre ? fmt::format("{},{}", centre->x, centre->y) : std::string("none"));
        } else {
            out = "the window is gone";
        }
        out += fmt::format("; {} monitors", platform.monitors().size());
        if (const auto g = probe.geometry(*extra)) out += fmt::format("; on X at {},{} {}x{}", g->x, g->y, g->width, g->height);
        return out;
    };
    // Full screen, as a window restored full screen asks for it.
    w->window.fullscreen = true;
    w->workspace.fullscreen = true;
    w->restore_pending = true;
    // Each change the steps saw on the way, for a full screen that never came.
    std::string trail;
    ASSERT_TRUE(testing::step_platform_until(platform, [&] {
        std::string now = described();
        if (!trail.ends_with(now + "\n")) trail += now + "\n";
        return app->workspace.find_window(request.id)->window.fullscreen;
    })) << "the window is full screen; on the way:\n"
        << trail;
    // What a window manager does with the request: the window covers its monitor.
    x.place(*extra, kMonitorsRight);
    ASSERT_TRUE(testing::step_platform_until(platform, [&] { return probe.geometry(*extra) == kMonitorsRight; }));
    platform.step(true);
    testing::keep_screenshot(x.capture({0, 0, 2560, 800}), "x11-workspace-monitors-fullscreen");

    // The right monitor is unplugged.
    ASSERT_TRUE(monitors.remove("RIGHT"));
    ASSERT_EQ(monitors.count(), 1u);
    ASSERT_TRUE(testing::step_platform_until(platform, [&] { return platform.monitors().size() == 1; }))
        << "the toolkit saw the monitor go";
    const MonitorsGeometry back{(1280 - kMonitorsExtraPlace.width) / 2, (800 - kMonitorsExtraPlace.height) / 2, kMonitorsExtraPlace.width,
                                kMonitorsExtraPlace.height};
    EXPECT_TRUE(testing::step_platform_until(platform, [&] {
        const WorkspaceWindow* now = app->workspace.find_window(request.id);
        return now && !now->workspace.fullscreen && probe.geometry(*extra) == back;
    })) << "out of full screen, at its stored size on the monitor that is left: " << described();
    {
        EXPECT_FALSE(app->workspace.find_window(request.id)->window.fullscreen) << "the window left full screen";
        if (const auto g = probe.geometry(*extra)) {
            EXPECT_EQ(*g, back) << g->x << "," << g->y << " " << g->width << "x" << g->height;
        }
    }
    testing::keep_screenshot(x.capture({0, 0, 2560, 800}), "x11-workspace-monitors-unplugged");

    // The main window: full screen, covered by the window manager, and back
    // where it was when it leaves full screen.
    main_fullscreen = true;
    ASSERT_TRUE(testing::step_platform_until(platform, [&] { return app->workspace.fullscreen; }));
    x.place(*main, kMonitorsLeft);
    ASSERT_TRUE(testing::step_platform_until(platform, [&] { return probe.geometry(*main) == kMonitorsLeft; }));
    platform.step(true);
    main_fullscreen = false;
    EXPECT_TRUE(testing::step_platform_until(platform, [&] {
        return !app->workspace.fullscreen && probe.geometry(*main) == kMonitorsMainPlace;
    })) << "the main window is back where it was";
    if (const auto g = probe.geometry(*main)) {
        EXPECT_EQ(*g, kMonitorsMainPlace) << g->x << "," << g->y << " " << g->width << "x" << g->height;
    }
    platform.close_window(main_window);
    app->shutdown();
}

// The workspace takes the monitor its window is on by itself; moved onto
// the other monitor, the tool panel's "실행" brings it back there for full
// screen. The button is clicked by X input where the window's last frame
// drew it.
TEST(WorkspaceMonitorsOnX11, RunTakesTheWindowBackToItsAssignedMonitorForFullScreen) {
    if (!test_support::in_rerun()) {
        EXPECT_TRUE(test_support::rerun_current_test_on_xvfb(std::chrono::seconds(180), testing::kTwoMonitorScreen));
        return;
    }
    testing::TwoMonitorDesktop desktop("vorlinth-desktop-monitors-run-x11");
    ASSERT_EQ(desktop.problem, "");
    ui_toolkit::Application& platform = *desktop.platform;
    test_support::X11Probe& probe = desktop.probe;
    auto& app = desktop.app;
    app->workspace.tool_panel_open = true;
    constexpr MonitorsGeometry kMainOnLeft{0, 0, 1180, 760};
    const auto main_window = platform.open_window(
        {.title = "VORLINTH - run", .size = {1180, 760}, .position = ui_toolkit::Vec2{0, 0}},
        [&](ui_toolkit::Ui& ui) { (void)app->update(ui); });
    std::optional<std::uint32_t> main;
    ASSERT_TRUE(testing::step_platform_until(platform, [&] {
        main = probe.find_window("VORLINTH - run");
        return main && probe.geometry(*main) == kMainOnLeft;
    }));
    ASSERT_TRUE(testing::step_platform_until(platform, [&] {
        return app->workspace.settings.current.monitor == std::array<std::int32_t, 2>{640, 400};
    })) << "the left monitor's centre, assigned by itself";

    // The user puts the window on the right monitor; the assignment stays.
    constexpr MonitorsGeometry kMainOnRight{1340, 20, 1180, 760};
    desktop.x.place(*main, kMainOnRight);
    ASSERT_TRUE(testing::step_platform_until(platform, [&] { return probe.geometry(*main) == kMainOnRight; }));
    std::optional<ui_toolkit::Rect> run;
    ASSERT_TRUE(testing::step_platform_until(platform, [&] {
        const ui_toolkit::FrameOutput* out = platform.last_output(main_window);
        if (!out) return false;
        for (const auto& n : out->access)
            if (n.role == ui_toolkit::AccessRole::Button && n.label == "실행") run = n.rect;
        return run.has_value();
    }));
    EXPECT_EQ(app->workspace.settings.current.monitor, (std::array<std::int32_t, 2>{640, 400}));
    const int rx = kMainOnRight.x + static_cast<int>(run->center().x);
    const int ry = kMainOnRight.y + static_cast<int>(run->center().y);
    ASSERT_TRUE(desktop.x.click_until(rx, ry, [&] {
        platform.step(true);
        return app->workspace.fullscreen;
    })) << "\"실행\" asks for full screen";
    // Without a window manager nothing covers the monitor, but the window
    // is moved onto it first, in its middle.
    const MonitorsGeometry on_left{(1280 - 1180) / 2, (800 - 760) / 2, 1180, 760};
    EXPECT_TRUE(testing::step_platform_until(platform, [&] { return probe.geometry(*main) == on_left; }))
        << "back on the assigned monitor";
    testing::keep_screenshot(desktop.x.capture({0, 0, 2560, 800}), "x11-workspace-run-on-assigned-monitor");
    platform.close_window(main_window);
    app->shutdown();
}

}  // namespace
}  // namespace vorlinth_desktop
