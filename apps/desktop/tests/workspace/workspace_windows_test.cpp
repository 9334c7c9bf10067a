// The workspace's extra windows: placed on the monitors there are, placed
// again when their monitor goes away, closed by their user, each drawing a
// workspace view of its own.
#include "vorlinth_desktop/workspace/workspace_windows.hpp"

#include <gtest/gtest.h>

#include <QWindow>

#include "app_state_fixture.hpp"
#include "desktop_test_support.hpp"
#include "running_app_window.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::PixelRect;
using ui_toolkit::Rect;
using ui_toolkit::Vec2;
namespace command = ui_toolkit::command;

constexpr PixelRect kLeftScreen{0, 0, 1920, 1080};
constexpr PixelRect kRightScreen{1920, 0, 2560, 1440};

// A monitor at scale 1; `work` leaves out a dock when given.
ui_toolkit::MonitorInfo workspace_test_monitor(PixelRect whole, bool primary, std::optional<PixelRect> work = {}) {
    auto points = [](PixelRect r) {
        return Rect::from_min_size(Vec2{static_cast<float>(r.x), static_cast<float>(r.y)},
                                   Vec2{static_cast<float>(r.width), static_cast<float>(r.height)});
    };
    const PixelRect area = work.value_or(whole);
    return {points(whole), points(area), 1, primary ? "DP-1" : "HDMI-1", area, primary};
}

// An extra window without a platform: the test says which monitors exist
// and where the window is, and the window follows the moves its frame sends.
struct ScriptedWorkspaceWindow {
    explicit ScriptedWorkspaceWindow(std::vector<ui_toolkit::MonitorInfo> monitors)
        : app(testing::make_desktop_app(std::string("no data file"))) {
        id = open_workspace_window(*app);
        viewport.id = workspace_window_viewport_id(id);
        viewport.title = "작업 공간";
        viewport.inner_size = kWorkspaceWindowSize;
        viewport.monitors = std::move(monitors);
        move_to({100, 100});
    }
    ~ScriptedWorkspaceWindow() { app->shutdown(); }

    void move_to(Vec2 at) {
        viewport.outer_position = at;
        viewport.outer_rect = Rect::from_min_size(at, kWorkspaceWindowSize + Vec2{0, 30});
    }
    void frame() {
        sent = ui_toolkit::run_frame(platform->context(), state, {}, viewport, [&](ui_toolkit::Ui& ui) {
                   workspace_window_frame(*app, ui, id);
               }).commands;
        for (const auto& c : sent) {
            if (const auto* move = std::get_if<command::OuterPosition>(&c)) move_to(move->pos);
            if (const auto* full = std::get_if<command::Fullscreen>(&c)) viewport.fullscreen = full->on;
        }
    }
    template <class Command>
    std::optional<Command> sent_command() const {
        for (const auto& c : sent)
            if (const auto* found = std::get_if<Command>(&c)) return *found;
        return std::nullopt;
    }
    WorkspaceWindow& window() { return *app->workspace_windows.find(id); }

    testing::PrefsFolder prefs;
    std::unique_ptr<ui_toolkit::Application> platform = testing::headless_app();
    std::unique_ptr<DesktopApp> app;
    vorlinth_domain::Uuid id{};
    ui_toolkit::WindowState state{};
    ui_toolkit::ViewportInfo viewport{};
    std::vector<ui_toolkit::ViewportCommand> sent{};
};

TEST(WorkspaceWindows, AWindowWhoseMonitorWentAwayMovesOntoOneThereIsNextFrame) {
    ScriptedWorkspaceWindow w({workspace_test_monitor(kLeftScreen, true), workspace_test_monitor(kRightScreen, false)});
    // A new window remembers nothing: it is centred on the primary monitor.
    w.frame();
    ASSERT_TRUE(w.sent_command<command::OuterPosition>());
    EXPECT_EQ(w.viewport.outer_position, (Vec2{460, 190}));
    EXPECT_FALSE(w.window().restore_pending);

    // The user puts it on the right monitor and asks for full screen there.
    w.move_to({2200, 300});
    w.frame();
    EXPECT_FALSE(w.sent_command<command::OuterPosition>()) << "a window on a monitor stays where it is";
    EXPECT_EQ(w.window().view.last_outer_position, (Vec2{2200, 300}));
    w.window().view.fullscreen_requested = true;

    // The right monitor is unplugged: full screen ends at once, the move
    // comes in the next frame.
    w.viewport.monitors.pop_back();
    w.frame();
    const auto full = w.sent_command<command::Fullscreen>();
    ASSERT_TRUE(full);
    EXPECT_FALSE(full->on);
    EXPECT_FALSE(w.window().view.fullscreen_requested);
    EXPECT_TRUE(w.window().restore_pending);
    EXPECT_FALSE(w.sent_command<command::OuterPosition>());

    w.frame();
    ASSERT_TRUE(w.sent_command<command::OuterPosition>());
    EXPECT_EQ(w.viewport.outer_position, (Vec2{460, 190})) << "centred on the monitor that is left";
    EXPECT_FALSE(w.window().restore_pending);
    w.frame();
    EXPECT_FALSE(w.sent_command<command::OuterPosition>()) << "placed once";
    EXPECT_EQ(w.window().view.last_outer_position, (Vec2{460, 190}));
}

TEST(WorkspaceWindows, AMonitorHoldsItsLeftAndTopEdgeButNotItsRightAndBottomEdge) {
    struct Case {
        Vec2 at;
        bool on_monitor;
        const char* what;
    };
    const std::vector<Case> cases = {
        {{0, 0}, true, "the top-left corner"},
        {{1919, 1079}, true, "the last pixel"},
        {{1920, 0}, false, "the right edge"},
        {{0, 1080}, false, "the bottom edge"},
        {{-1, 500}, false, "left of it"},
        {{500, -1}, false, "above it"},
        {{10, 500}, true, "over the dock: still on the monitor"},
    };
    for (const Case& c : cases) {
        // A dock takes the left 64 pixels of the work area.
        ScriptedWorkspaceWindow w({workspace_test_monitor(kLeftScreen, true, PixelRect{64, 0, 1856, 1080})});
        w.frame();
        w.move_to(c.at);
        w.frame();
        EXPECT_EQ(w.window().restore_pending, !c.on_monitor) << c.what;
        EXPECT_EQ(w.sent_command<command::Fullscreen>().has_value(), !c.on_monitor) << c.what;
    }
}

TEST(WorkspaceWindows, AFullScreenRequestSurvivesPlacementOnlyForAWindowThatWasFullScreen) {
    struct Case {
        bool was_fullscreen;
        bool requested;
        bool sent_on;
        const char* what;
    };
    for (const Case& c : std::vector<Case>{{true, true, true, "full screen again"},
                                           {false, true, false, "a request the window never followed is dropped"},
                                           {true, false, false, "nothing asked"}}) {
        ScriptedWorkspaceWindow w({workspace_test_monitor(kLeftScreen, true)});
        w.window().window.fullscreen = c.was_fullscreen;
        w.window().view.fullscreen_requested = c.requested;
        w.frame();
        const auto full = w.sent_command<command::Fullscreen>();
        EXPECT_EQ(full.has_value() && full->on, c.sent_on) << c.what;
        EXPECT_EQ(w.window().view.fullscreen_requested, c.sent_on) << c.what;
        // Where a full-screen window is does not count as where it was.
        EXPECT_EQ(w.window().view.last_outer_position.has_value(), !c.sent_on) << c.what;
    }
}

TEST(WorkspaceWindows, TwoWindowsDrawTheirOwnWorkspacesAndClosingOneLeavesTheMainWindowsAlone) {
    test_support::TempDir data{"vorlinth-desktop-workspace-windows"};
    testing::RunningAppWindow w(testing::make_desktop_app(open_named_data_file(data / "vault.json")));
    DesktopApp& app = *w.app;
    ASSERT_FALSE(app.store_error) << *app.store_error;
    app.current_tab = DesktopTab{DesktopTab::Workspace{}};
    app.workspace.label = "main workspace";
    app.workspace.last_outer_position = Vec2{5, 6};
    const auto first = open_workspace_window(app);
    const auto second = open_workspace_window(app);
    EXPECT_NE(first, second);
    EXPECT_EQ(app.workspace_windows.find(first)->view.windows_paused, app.workspace.windows_paused)
        << "one switch for every window";
    w.frames(2);

    auto window_of = [&](const vorlinth_domain::Uuid& id) {
        return w.platform().window_of(workspace_window_viewport_id(id));
    };
    // The label the workspace page reported in a window's last frame.
    auto page_label = [&](ui_toolkit::WindowHandle window) -> std::string {
        for (const auto& n : w.platform().last_output(window)->access)
            if (n.role == ui_toolkit::AccessRole::Label &&
                (n.label.starts_with("main") || n.label.starts_with("작업 공간")))
                return n.label;
        return {};
    };
    ASSERT_TRUE(window_of(first) && window_of(second));
    EXPECT_EQ(page_label(*window_of(first)), "작업 공간 #2");
    EXPECT_EQ(page_label(*window_of(second)), "작업 공간 #3");
    EXPECT_TRUE(w.node("main workspace")) << "the main window still shows its own";
    for (const auto& [id, name] : {std::pair{first, "first"}, std::pair{second, "second"}}) {
        testing::keep_screenshot(w.platform().screenshot(*window_of(id), 1).value_or(ui_toolkit::Image{}),
                                 std::string("workspace-window-") + name);
    }

    static_cast<QWindow*>(w.platform().native_window(*window_of(first)))->close();
    w.frames(2);
    EXPECT_FALSE(app.workspace_windows.is_open(first));
    EXPECT_FALSE(window_of(first));
    ASSERT_TRUE(window_of(second));
    EXPECT_EQ(page_label(*window_of(second)), "작업 공간 #3");
    EXPECT_EQ(app.workspace.label, "main workspace");
    EXPECT_EQ(app.workspace.window_id, vorlinth_domain::Uuid{});
    EXPECT_EQ(app.workspace.last_outer_position, (Vec2{5, 6}));
    EXPECT_EQ(app.workspace.active, 1);
    EXPECT_EQ(app.workspace.windows_paused, app.workspace_windows.find(second)->view.windows_paused);
    EXPECT_TRUE(w.node("main workspace"));
}

TEST(WorkspaceWindows, AWindowShowsWhileActiveAndStaysOpenHiddenOtherwise) {
    testing::RunningAppWindow w(testing::make_desktop_app(std::string("no data file")));
    DesktopApp& app = *w.app;
    const auto id = open_workspace_window(app);
    auto native = [&] {
        const auto window = w.platform().window_of(workspace_window_viewport_id(id));
        return window ? static_cast<QWindow*>(w.platform().native_window(*window)) : nullptr;
    };
    struct Case {
        std::uint8_t active;
        bool paused;
        bool locked;
        bool visible;
    };
    for (const Case& c : std::vector<Case>{{1, false, false, true},
                                           {0, false, false, false},
                                           {2, false, false, false},
                                           {1, true, false, false},
                                           {1, false, true, false},
                                           {1, false, false, true}}) {
        app.workspace_windows.find(id)->view.active = c.active;
        *app.workspace.windows_paused = c.paused;
        app.locked = c.locked;
        w.frames(2);
        ASSERT_TRUE(native()) << "active " << int(c.active) << " paused " << c.paused << " locked " << c.locked;
        EXPECT_EQ(native()->isVisible(), c.visible)
            << "active " << int(c.active) << " paused " << c.paused << " locked " << c.locked;
        EXPECT_TRUE(app.workspace_windows.is_open(id));
    }
}

TEST(WorkspaceWindows, AFullScreenWorkspaceDrawsOnlyTheWorkspaceAndKeepsItsWindows) {
    test_support::TempDir data{"vorlinth-desktop-workspace-full-screen"};
    testing::RunningAppWindow w(testing::make_desktop_app(open_named_data_file(data / "vault.json")));
    DesktopApp& app = *w.app;
    app.current_tab = DesktopTab{DesktopTab::Workspace{}};
    app.workspace.label = "main workspace";
    const auto id = open_workspace_window(app);
    w.frames(2);
    ASSERT_TRUE(w.platform().window_of(workspace_window_viewport_id(id)));
    ASSERT_TRUE(w.node("연결", ui_toolkit::AccessRole::Button)) << "the shell around the workspace";

    app.workspace_fullscreen = true;
    w.frames(2);
    EXPECT_TRUE(w.node("main workspace"));
    EXPECT_FALSE(w.node("연결", ui_toolkit::AccessRole::Button)) << "no shell around it";
    EXPECT_TRUE(w.platform().window_of(workspace_window_viewport_id(id))) << "the extra window stays open";
    EXPECT_TRUE(app.workspace_windows.is_open(id));
}

}  // namespace
}  // namespace vorlinth_desktop
