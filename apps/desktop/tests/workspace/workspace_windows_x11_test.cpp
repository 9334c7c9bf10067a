// The workspace's extra windows on a real X server: put where they were,
// each showing its own workspace beside the main window, closed by the
// window manager's close message, and brought to the keyboard focus by the
// windows menu. Qt's application object ends its process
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
#include "vorlinth_desktop/workspace/monitor_menus.hpp"
#include "vorlinth_desktop/workspace/workspace_windows.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"
#include "x11_input.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::Vec2;

// The X server's probe and input, and an app on a data file of its own
// whose workspace is the current page, with extra windows remembered where
// `open_windows` puts them.
struct WorkspaceWindowsOnX {
    WorkspaceWindowsOnX() {
        auto made = ui_toolkit::Application::create({});
        EXPECT_TRUE(made) << made.error().message();
        if (made) platform = std::move(*made);
        app = testing::make_desktop_app(open_named_data_file(data / "vault.json"));
        ensure_workspace(*app);
        app->current_tab = DesktopTab{DesktopTab::Workspace{}};
    }
    bool ok() { return platform && probe.ok() && x.ok(); }
    // One window per place, each of `size`, in order.
    void open_windows(std::initializer_list<kestrune_ui_kit::PixelPoint> at, std::array<float, 2> size) {
        for (const auto& point : at) {
            const vorlinth_domain::Uuid id = open_workspace_window(*app);
            WorkspaceWindow& w = *app->workspace.find_window(id);
            w.window.placement.position = point;
            w.window.placement.scale = 1;
            w.window.normal_size = size;
            places.emplace_back(point, id);
        }
    }

    testing::PrefsFolder prefs;
    test_support::TempDir data{"vorlinth-desktop-workspace-x11"};
    std::unique_ptr<ui_toolkit::Application> platform;
    test_support::X11Probe probe;
    testing::XTestInput x{std::getenv("DISPLAY")};
    std::unique_ptr<DesktopApp> app;
    std::vector<std::pair<kestrune_ui_kit::PixelPoint, vorlinth_domain::Uuid>> places;
};

TEST(WorkspaceWindowsOnX11, TwoWindowsShowTheirOwnWorkspacesWhereTheyWereAndCloseOneByOne) {
    if (!test_support::in_rerun()) {
        EXPECT_TRUE(test_support::rerun_current_test_on_xvfb());
        return;
    }
    WorkspaceWindowsOnX run;
    ASSERT_TRUE(run.ok());
    ui_toolkit::Application& platform = *run.platform;
    test_support::X11Probe& probe = run.probe;
    testing::XTestInput& x = run.x;
    auto& app = run.app;
    app->desktop.spaces.front().name = "main workspace";
    // Two windows remembered side by side under the main one.
    run.open_windows({{20, 420}, {660, 420}}, {600, 340});
    const auto& places = run.places;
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

// Another space shown takes a space's window down with it; shown again,
// the window comes back where it was, not where the X server puts a new
// window (its top-left corner).
TEST(WorkspaceWindowsOnX11, ASpacesWindowComesBackWhereItWasWhenTheSpaceIsShownAgain) {
    if (!test_support::in_rerun()) {
        EXPECT_TRUE(test_support::rerun_current_test_on_xvfb());
        return;
    }
    WorkspaceWindowsOnX run;
    ASSERT_TRUE(run.ok());
    DesktopApp& app = *run.app;
    ui_toolkit::Application& platform = *run.platform;
    test_support::X11Probe& probe = run.probe;
    const Uuid first = app.desktop.spaces.front().id;
    run.open_windows({{600, 420}}, {500, 300});
    const auto main_window =
        platform.open_window({.title = "VORLINTH - space windows", .size = {560, 380}, .position = Vec2{0, 0}},
                             [&](ui_toolkit::Ui& ui) { (void)app.update(ui); });
    const std::string title = workspace_window_title(1);
    const auto where = [&]() -> std::optional<test_support::X11Probe::Geometry> {
        const auto window = probe.find_window(title);
        return window && probe.viewable(*window) ? probe.geometry(*window) : std::nullopt;
    };
    const auto at_its_place = [&] {
        const auto g = where();
        return g && g->x == 600 && g->y == 420;
    };
    ASSERT_TRUE(testing::step_app_until(platform, at_its_place)) << "the window is where it was put";

    add_workspace(app);
    ASSERT_TRUE(testing::step_app_until(platform, [&] { return !probe.find_window(title); }))
        << "another space is shown: its window goes";
    switch_space(app, first);
    EXPECT_TRUE(testing::step_app_until(platform, at_its_place)) << "shown again, where it was";
    platform.close_window(main_window);
    app.shutdown();
}

// The windows menu's numbered entries give their windows the keyboard
// focus, and "작업 공간" the main window.
TEST(WorkspaceWindowsOnX11, TheWindowsMenuGivesEachWindowTheKeyboardFocus) {
    if (!test_support::in_rerun()) {
        EXPECT_TRUE(test_support::rerun_current_test_on_xvfb());
        return;
    }
    WorkspaceWindowsOnX run;
    run.open_windows({{20, 460}, {660, 460}}, {560, 300});
    ASSERT_TRUE(run.ok());
    DesktopApp& app = *run.app;
    ui_toolkit::Application& platform = *run.platform;
    auto& probe = run.probe;
    bool main_chosen = false;
    // The menu's rows drawn over the main window's page, where a person
    // finds them once the menu is open.
    const auto main_window =
        platform.open_window({.title = "VORLINTH - windows menu", .size = {800, 420}, .position = Vec2{0, 0}},
                             [&](ui_toolkit::Ui& ui) {
                                 (void)app.update(ui);
                                 const ui_toolkit::Rect rows{{40, 140}, {300, 260}};
                                 ui.scope(ui.make_id("windows-menu-under-test"), rows, rows,
                                          [&](ui_toolkit::Ui& menu) { windows_menu(menu, app, main_chosen); });
                             });
    auto entry = [&](std::string_view label) -> std::optional<ui_toolkit::Rect> {
        for (const auto& n : platform.last_output(main_window)->access)
            if (n.role == ui_toolkit::AccessRole::MenuItem && n.label == label) return n.rect;
        return std::nullopt;
    };
    auto click = [&](std::string_view label) {
        const auto at = entry(label);
        ASSERT_TRUE(at) << label;
        run.x.click(static_cast<int>(at->center().x), static_cast<int>(at->center().y));
    };
    ASSERT_TRUE(testing::step_app_until(platform, [&] {
        return probe.find_window("VORLINTH - 작업 공간 1") && probe.find_window("VORLINTH - 작업 공간 2") &&
               entry("작업 공간 2");
    }));
    const auto main = probe.find_window("VORLINTH - windows menu");
    ASSERT_TRUE(main);
    for (const std::string label : {"작업 공간 2", "작업 공간 1"}) {
        const auto window = *probe.find_window("VORLINTH - " + label);
        click(label);
        EXPECT_TRUE(testing::step_app_until(platform, [&] { return probe.input_focus() == window; })) << label;
        EXPECT_FALSE(main_chosen) << label;
    }
    click("작업 공간");
    EXPECT_TRUE(testing::step_app_until(platform, [&] { return main_chosen && probe.input_focus() == *main; }));
    platform.close_window(main_window);
    app.shutdown();
}

}  // namespace
}  // namespace vorlinth_desktop
