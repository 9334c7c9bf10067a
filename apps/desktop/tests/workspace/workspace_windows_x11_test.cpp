// The workspace's extra windows on a real X server: put where they were,
// each showing its own workspace beside the main window, and closed by the
// window manager's close message. Qt's application object ends its process
// with its X server, so the windows live in a rerun of the test.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "app_state_fixture.hpp"
#include "desktop_test_support.hpp"
#include "test_support/temp_dir.hpp"
#include "test_support/xvfb.hpp"
#include "test_support/xvfb_rerun.hpp"
#include "ui_toolkit/application.hpp"
#include "vorlinth_desktop/workspace/workspace_windows.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"
#include "x11_input.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::Vec2;

TEST(WorkspaceWindowsOnX11, TwoWindowsShowTheirOwnWorkspacesWhereTheyWereAndCloseOneByOne) {
    if (!test_support::in_rerun()) {
        EXPECT_TRUE(test_support::rerun_current_test_on_xvfb());
        return;
    }
    testing::PrefsFolder prefs;
    test_support::TempDir data{"vorlinth-desktop-workspace-x11"};
    auto created = ui_toolkit::Application::create({});
    ASSERT_TRUE(created) << created.error().message();
    ui_toolkit::Application& platform = **created;
    test_support::X11Probe probe;
    testing::XTestInput x(std::getenv("DISPLAY"));
    ASSERT_TRUE(probe.ok() && x.ok());

    auto app = testing::make_desktop_app(open_named_data_file(data / "vault.json"));
    ensure_workspace(*app);
    app->desktop.spaces.front().name = "main workspace";
    app->current_tab = DesktopTab{DesktopTab::Workspace{}};
    // Two windows remembered side by side under the main one.
    const std::vector<std::pair<kestrune_ui_kit::PixelPoint, vorlinth_domain::Uuid>> places = {
        {{20, 420}, open_workspace_window(*app)}, {{660, 420}, open_workspace_window(*app)}};
    for (const auto& [at, id] : places) {
        WorkspaceWindow& w = *app->workspace.find_window(id);
        w.window.placement.position = at;
        w.window.placement.scale = 1;
        w.window.normal_size = std::array<float, 2>{600, 340};
    }
    const auto main_window =
        platform.open_window({.title = "VORLINTH - workspace windows", .size = {800, 400}, .position = Vec2{0, 0}},
                             [&](ui_toolkit::Ui& ui) { (void)app->update(ui); });

    auto placed_where_remembered = [&] {
        for (const auto& [at, id] : places) {
            const auto window = platform.window_of(workspace_window_viewport_id(id));
            const WorkspaceWindow* w = app->workspace.find_window(id);
            if (!window || !w || w->last_outer_position != Vec2(static_cast<float>(at.x), static_cast<float>(at.y)))
                return false;
        }
        return true;
    };
    ASSERT_TRUE(testing::step_app_until(platform, placed_where_remembered));
    // The label each window's workspace page reported in its last frame.
    auto page_label = [&](const vorlinth_domain::Uuid& id) -> std::string {
        const auto window = platform.window_of(workspace_window_viewport_id(id));
        if (!window) return {};
        for (const auto& n : platform.last_output(*window)->access)
            if (n.role == ui_toolkit::AccessRole::Label && n.label.starts_with("작업 공간")) return n.label;
        return {};
    };
    EXPECT_EQ(page_label(places[0].second), "작업 공간 1");
    EXPECT_EQ(page_label(places[1].second), "작업 공간 2");
    // What a person sees: the main window above, the two workspaces below.
    ui_toolkit::Image screen;
    ASSERT_TRUE(testing::step_app_until(platform, [&] {
        screen = x.capture({0, 0, 1280, 800});
        // Both windows painted their background over the server's black
        // (looked at below the middle, where an empty area's hint is).
        return screen.width == 1280 && screen.pixel(300, 700).r > 200 && screen.pixel(960, 700).r > 200;
    }));
    testing::keep_screenshot(screen, "x11-workspace-windows");

    // The window manager's close message closes the first window; the
    // second and the main window's own view stay, and the second is
    // number 1 from the next frame on.
    EXPECT_TRUE(probe.find_window("VORLINTH - 작업 공간 2"));
    const auto closing = probe.find_window("VORLINTH - 작업 공간 1");
    ASSERT_TRUE(closing);
    probe.send_delete(*closing);
    ASSERT_TRUE(testing::step_app_until(platform, [&] { return app->workspace.windows.size() == 1; }));
    EXPECT_EQ(app->workspace.windows[0].id, places[1].second);
    EXPECT_TRUE(platform.window_of(workspace_window_viewport_id(app->workspace.windows[0].id)));
    EXPECT_TRUE(testing::step_app_until(platform, [&] {
        const auto renamed = probe.find_window("VORLINTH - 작업 공간 1");
        return renamed && !probe.find_window("VORLINTH - 작업 공간 2");
    })) << "renumbered";
    EXPECT_EQ(app->workspace.id, vorlinth_domain::Uuid{});
    EXPECT_EQ(app->desktop.spaces.front().name, "main workspace");
    platform.close_window(main_window);
    app->shutdown();
}

}  // namespace
}  // namespace vorlinth_desktop
