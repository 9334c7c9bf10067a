// The workspace settings' window rows on a real X server whose wide screen
// is split into two RandR monitors: "열기" on the right monitor's row gives
// the keyboard to the workspace window there, and "복원" puts the main
// window on the whole of its assigned monitor. Qt's application object ends
// its process with its X server, so the windows live in a rerun of the test.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "app_state_fixture.hpp"
#include "desktop_test_support.hpp"
#include "test_support/temp_dir.hpp"
#include "test_support/x11_monitors.hpp"
#include "test_support/xvfb.hpp"
#include "test_support/xvfb_rerun.hpp"
#include "ui_toolkit/application.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"
#include "vorlinth_desktop/workspace/workspace_windows.hpp"
#include "two_monitors_x11.hpp"
#include "x11_input.hpp"

namespace vorlinth_desktop {
namespace workspace_rows_x11_test {

using Geometry = test_support::X11Probe::Geometry;
constexpr Geometry kLeft{0, 0, 1280, 800};
constexpr Geometry kMainPlace{0, 0, 1000, 700};
constexpr Geometry kExtraPlace{1400, 100, 600, 400};

// The window that has the keyboard, as the X server says.
std::optional<std::uint32_t> x_input_focus() {
    xcb_connection_t* c = xcb_connect(std::getenv("DISPLAY"), nullptr);
    std::optional<std::uint32_t> out;
    if (!xcb_connection_has_error(c)) {
        if (auto* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)) {
            out = reply->focus;
            std::free(reply);
        }
    }
    xcb_disconnect(c);
    return out;
}

TEST(WorkspaceRowsOnX11, OpenFocusesTheWindowOnItsMonitorAndRestoreFillsTheAssignedMonitor) {
    if (!test_support::in_rerun()) {
        EXPECT_TRUE(test_support::rerun_current_test_on_xvfb(std::chrono::seconds(180), testing::kTwoMonitorScreen));
        return;
    }
    testing::TwoMonitorDesktop desktop("vorlinth-desktop-rows-x11");
    ASSERT_EQ(desktop.problem, "");
    ui_toolkit::Application& platform = *desktop.platform;
    test_support::X11Probe& probe = desktop.probe;
    testing::XTestInput& x = desktop.x;
    auto& app = desktop.app;
    // The main window belongs to the left monitor; a workspace window sits
    // on the right one.
    app->workspace.settings.current.monitor = std::array<std::int32_t, 2>{640, 400};
    kestrune_ui_kit::WindowPlacement on_right;
    on_right.position = kestrune_ui_kit::PixelPoint{kExtraPlace.x, kExtraPlace.y};
    on_right.centre = kestrune_ui_kit::PixelPoint{1700, 300};
    on_right.scale = 1;
    WorkspaceWindowRequest request;
    request.id = vorlinth_domain::Uuid::new_v4();
    request.place = on_right.to_text();
    request.size = {static_cast<float>(kExtraPlace.width), static_cast<float>(kExtraPlace.height)};
    open_workspace_window(*app, request);
    app->workspace.settings_page = 1;
    const auto main_window = platform.open_window(
        {.title = "VORLINTH - rows", .size = {1000, 700}, .position = ui_toolkit::Vec2{0, 0}},
        [&](ui_toolkit::Ui& ui) { (void)app->update(ui); });

    std::optional<std::uint32_t> extra, main;
    ASSERT_TRUE(testing::step_platform_until(platform, [&] {
        extra = probe.find_window("VORLINTH - 작업 공간 1");
        main = probe.find_window("VORLINTH - rows");
        return extra && main && probe.geometry(*extra) == kExtraPlace && probe.geometry(*main) == kMainPlace;
    }));
    // The first "열기" is the right monitor's row; the new-window row's comes after it.
    const auto first_button = [&](std::string_view label) -> std::optional<ui_toolkit::Vec2> {
        const auto* output = platform.last_output(main_window);
        if (!output) return std::nullopt;
        for (const auto& n : output->access)
            if (n.role == ui_toolkit::AccessRole::Button && n.label == label) return n.rect.center();
        return std::nullopt;
    };
    std::optional<ui_toolkit::Vec2> open, restore;
    ASSERT_TRUE(testing::step_platform_until(platform, [&] {
        open = first_button("열기");
        restore = first_button("복원");
        return open && restore && first_button("현재 창");
    })) << "the left monitor's row names the main window, the right one's the other";
    platform.step(true);
    testing::keep_screenshot(x.capture({0, 0, 2560, 800}), "x11-workspace-rows-windows-page");

    ASSERT_NE(x_input_focus(), extra);
    const auto click_at = [&](ui_toolkit::Vec2 at) {
        x.click(kMainPlace.x + static_cast<int>(at.x), kMainPlace.y + static_cast<int>(at.y));
    };
    click_at(*open);
    EXPECT_TRUE(testing::step_platform_until(platform, [&] { return x_input_focus() == extra; }))
        << "the workspace window on the right monitor has the keyboard";

    click_at(*restore);
    EXPECT_TRUE(testing::step_platform_until(platform, [&] { return probe.geometry(*main) == kLeft; }))
        << "the main window covers its assigned monitor";
    if (const auto g = probe.geometry(*main)) {
        EXPECT_EQ(*g, kLeft) << g->x << "," << g->y << " " << g->width << "x" << g->height;
    }
    EXPECT_EQ(app->workspace.settings.current.monitor, (std::array<std::int32_t, 2>{640, 400}))
        << "the assigned point stays";
    platform.step(true);
    testing::keep_screenshot(x.capture({0, 0, 2560, 800}), "x11-workspace-rows-restored");
    platform.close_window(main_window);
    app->shutdown();
}

}  // namespace workspace_rows_x11_test
}  // namespace vorlinth_desktop
