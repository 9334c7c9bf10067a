// The workspace's extra windows: placed on the monitors there are, placed
// again when their monitor goes away, closed by their user, each drawing a
// workspace view of its own.
#include "vorlinth_desktop/workspace/workspace_windows.hpp"

#include <gtest/gtest.h>

#include <QWindow>
#include <fstream>
#include <iterator>
#include <unordered_set>
#include <utility>

#include "app_state_fixture.hpp"
#include "desktop_test_support.hpp"
#include "running_app_window.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/workspace/desktop_snapshot.hpp"
#include "vorlinth_desktop/workspace/session_placement.hpp"
#include "vorlinth_desktop/workspace/tool_panel.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"
#include "vorlinth_desktop/workspace/workspace_window.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::PixelRect;
using ui_toolkit::Rect;
using ui_toolkit::Vec2;
namespace command = ui_toolkit::command;

// The two monitors stand side by side and share the edge x = 1920, which belongs to the right one.
// Their centres, (960, 540) and (3200, 720), are the points the tests below use as monitor
// assignments.
constexpr PixelRect kLeftScreen{0, 0, 1920, 1080};
constexpr PixelRect kRightScreen{1920, 0, 2560, 1440};

// A monitor at scale 1; `work` leaves out a dock when given.
ui_toolkit::MonitorInfo workspace_test_monitor(PixelRect whole, bool primary, std::optional<PixelRect> work = {}) {
    // At scale 1 a point is a pixel, so the numbers carry over unchanged. A test at another scale
    // has to overwrite the geometry, the available area and the scale itself, as the 3x test does.
    auto points = [](PixelRect r) {
        return Rect::from_min_size(Vec2{static_cast<float>(r.x), static_cast<float>(r.y)},
                                   Vec2{static_cast<float>(r.width), static_cast<float>(r.height)});
    };
    // Without `work` the work area is the whole monitor. The monitor list needs both, because a
    // window is judged against the whole monitor even where a dock covers part of it.
    const PixelRect area = work.value_or(whole);
    return {points(whole), points(area), 1, primary ? "DP-1" : "HDMI-1", area, primary};
}

// An extra window without a platform: the test says which monitors exist
// and where the window is, and the window follows the moves its frame sends.
struct ScriptedWorkspaceWindow {
    // Each instance owns an app with one extra window and draws only that window. Nothing moves
    // between calls of frame(): a test sets `viewport` or `events`, calls frame(), then reads
    // `sent` and the window's state. The main window is never drawn here, so its state changes
    // only through the app's own functions.
    explicit ScriptedWorkspaceWindow(std::vector<ui_toolkit::MonitorInfo> monitors,
                                     std::optional<WorkspaceWindowRequest> request = {})
        : app(testing::make_desktop_app(std::string("no data file"))) {
        // With no request this opens a new window with an id of its own; a request opens the
        // window under the request's id. Either way it is the first entry in the list, which
        // frame() relies on.
        id = open_workspace_window(*app, std::move(request));
        viewport.id = workspace_window_viewport_id(id);
        viewport.title = "작업 공간";
        viewport.inner_size = kWorkspaceWindowSize;
        // The list is only the starting set. A test unplugs a monitor by removing it from
        // `viewport.monitors` between frames.
        viewport.monitors = std::move(monitors);
        // The window starts at (100, 100), so its centre is on the left screen before the first
        // frame has placed it.
        move_to({100, 100});
    }
    // The app is shut down while the platform and the preferences folder still exist. Members are
    // destroyed in reverse order, so keep `prefs` and `platform` declared before `app`.
    ~ScriptedWorkspaceWindow() { app->shutdown(); }

    void move_to(Vec2 at) {
        viewport.outer_position = at;
        // The frame is 30 points taller than the contents. With contents of 1000 x 700 the outer
        // rectangle is 1000 x 730, so its centre lies at (500, 365) from its corner.
        viewport.outer_rect = Rect::from_min_size(at, kWorkspaceWindowSize + Vec2{0, 30});
    }
    // Draws one frame of the extra window and then applies the commands it sent. A move or a
    // full-screen change is therefore seen by the window's code in the next frame, not in the one
    // that asked for it.
    void frame() {
        // As the app draws it: out of the list while it draws.
        std::vector<WorkspaceWindow> windows = std::exchange(app->workspace.windows, {});
        // The drawing code reports a closed window by adding its id here. The window is not taken
        // out of the list by this fixture; only `closed_now` records it.
        std::unordered_set<Uuid> closed;
        // Taking the events with exchange leaves the list empty, so a key press reaches exactly
        // one frame and is not repeated in the next.
        sent = ui_toolkit::run_frame(platform->context(), state, std::exchange(events, {}), viewport,
                                     [&](ui_toolkit::Ui& ui) {
                   workspace_window_frame(*app, ui, windows.front(), 1, closed);
               }).commands;
        // The list must be put back before anything calls window(), which finds nothing while the
        // list is empty. Moving the vector out and back keeps its storage, so a reference to a
        // window stays valid across a frame.
        app->workspace.windows = std::move(windows);
        closed_now = closed.contains(id);
        // Commands are applied in the order they were sent, so the last move wins if there are
        // several. Other commands, a new inner size among them, change nothing in `viewport`; a
        // test that needs the size has to set it.
        for (const auto& c : sent) {
            if (const auto* move = std::get_if<command::OuterPosition>(&c)) move_to(move->pos);
            if (const auto* full = std::get_if<command::Fullscreen>(&c)) viewport.fullscreen = full->on;
        }
    }
    // Looks only at the commands of the latest frame and returns the first of the kind asked for,
    // or nothing. Each frame() replaces the list, so read it before drawing the next one.
    template <class Command>
    std::optional<Command> sent_command() const {
        for (const auto& c : sent)
            if (const auto* found = std::get_if<Command>(&c)) return *found;
        return std::nullopt;
    }
    // Looks the window up again on each call instead of keeping a pointer, which opening another
    // window could invalidate. The window must be in the list.
    WorkspaceWindow& window() { return *app->workspace.find_window(id); }

    testing::PrefsFolder prefs;
    std::unique_ptr<ui_toolkit::Application> platform = testing::headless_app();
    std::unique_ptr<DesktopApp> app;
    vorlinth_domain::Uuid id{};
    ui_toolkit::WindowState state{};
    ui_toolkit::ViewportInfo viewport{};
    std::vector<ui_toolkit::ViewportCommand> sent{};
    // The input of the next frame.
    std::vector<ui_toolkit::Event> events{};
    // Holds for the latest frame only, as frame() sets it anew each time.
    bool closed_now = false;
};

// A window's place as a run at 1x took it.
kestrune_ui_kit::WindowPlacement placed_at_scale_one(kestrune_ui_kit::PixelPoint position,
                                                     kestrune_ui_kit::PixelPoint centre) {
    // The corner and the centre are pixels of the whole desktop. The distance between them implies
    // the frame's size: a corner of (2300, 200) with a centre of (2750, 515) is a frame of 900 x
    // 630.
    kestrune_ui_kit::WindowPlacement placement;
    placement.position = position;
    placement.centre = centre;
    placement.scale = 1;
    return placement;
}

// A request for a window of its own id remembered at `place` with `size`.
WorkspaceWindowRequest request_for(const kestrune_ui_kit::WindowPlacement& place, std::array<float, 2> size) {
    WorkspaceWindowRequest request;
    request.id = Uuid::new_v4();
    // The place goes in as text, the form in which the preferences keep it, so the tests using
    // this also cover reading it back.
    request.place = place.to_text();
    request.size = size;
    return request;
}

// The first space, named, shown on the workspace tab.
void name_main_workspace(DesktopApp& app, std::string name) {
    // This must come first: the next line uses the front of the list of spaces, which has to have
    // an entry.
    ensure_workspace(app);
    app.desktop.spaces.front().name = std::move(name);
    app.current_tab = DesktopTab{DesktopTab::Workspace{}};
}

TEST(WorkspaceWindows, AnExtraWindowRunsTheSharedBindingsOnItsOwnWorkspace) {
    ScriptedWorkspaceWindow w({workspace_test_monitor(kLeftScreen, true)});
    // Both workspaces get an arrangement with several areas. If the main one had a single area,
    // its focus could not move and the last check would prove nothing.
    w.app->workspace.settings.current.arrangement = workspace_records::Arrangement::Grid;
    w.window().workspace.settings.current.arrangement = workspace_records::Arrangement::Grid;
    w.app->workspace.shared->bindings = {
        {.command = {.kind = workspace_records::WorkspaceCommand::Kind::NextPane, .id = {}}, .chord = "Alt+N"}};
    // The bindings were set through the main workspace only. Comparing the pointers shows that the
    // extra window reads the same object and not a copy with equal contents.
    ASSERT_EQ(w.window().workspace.shared.get(), w.app->workspace.shared.get()) << "one list for both";
    w.frame();
    w.events = {ui_toolkit::KeyEvent{.key = ui_toolkit::Key::N, .modifiers = {.alt = true}, .pressed = true}};
    w.frame();
    // Focus starts at area 0, so one press of the next-pane chord makes it 1.
    EXPECT_EQ(w.window().workspace.focused_area, 1);
    EXPECT_EQ(w.app->workspace.focused_area, 0) << "the main window's workspace is not the one pressed in";
}

TEST(WorkspaceWindows, AWindowWhoseMonitorWentAwayMovesOntoOneThereIsNextFrame) {
    ScriptedWorkspaceWindow w({workspace_test_monitor(kLeftScreen, true), workspace_test_monitor(kRightScreen, false)});
    // A new window remembers nothing: it is centred on the primary monitor.
    w.frame();
    ASSERT_TRUE(w.sent_command<command::OuterPosition>());
    // The window of 1000 x 700 leaves 920 points of the screen's width and 380 of its height, and
    // half of each gives (460, 190). The 30 points of the frame do not enter into this.
    EXPECT_EQ(w.viewport.outer_position, (Vec2{460, 190}));
    EXPECT_FALSE(w.window().restore_pending);

    // The user puts it on the right monitor and asks for full screen there.
    w.move_to({2200, 300});
    w.frame();
    EXPECT_FALSE(w.sent_command<command::OuterPosition>()) << "a window on a monitor stays where it is";
    EXPECT_EQ(w.window().last_outer_position, (Vec2{2200, 300}));
    w.window().workspace.fullscreen = true;

    // The right monitor is unplugged: full screen ends at once, the move
    // comes in the next frame.
    w.viewport.monitors.pop_back();
    // The window still stands at (2200, 300), but no monitor holds its centre any more. This frame
    // only notices that: it ends full screen and marks the placement as pending.
    w.frame();
    const auto full = w.sent_command<command::Fullscreen>();
    ASSERT_TRUE(full);
    EXPECT_FALSE(full->on);
    EXPECT_FALSE(w.window().workspace.fullscreen);
    EXPECT_TRUE(w.window().restore_pending);
    // Leaving full screen and moving are kept in separate frames, so no move is sent along with
    // the full-screen command.
    EXPECT_FALSE(w.sent_command<command::OuterPosition>());

    w.frame();
    ASSERT_TRUE(w.sent_command<command::OuterPosition>());
    EXPECT_EQ(w.viewport.outer_position, (Vec2{460, 190})) << "centred on the monitor that is left";
    EXPECT_FALSE(w.window().restore_pending);
    // A further frame shows that the placement does not repeat. It also lets the window record the
    // position it was moved to, which the frame that sent the move could not yet see.
    w.frame();
    EXPECT_FALSE(w.sent_command<command::OuterPosition>()) << "placed once";
    EXPECT_EQ(w.window().last_outer_position, (Vec2{460, 190}));
}

TEST(WorkspaceWindows, WindowsBesideTheMainWindowStayOnAndANewOneTakesOnlyAMonitorNoOtherWindowHolds) {
    ScriptedWorkspaceWindow w({workspace_test_monitor(kLeftScreen, true), workspace_test_monitor(kRightScreen, false)});
    DesktopApp& app = *w.app;
    const std::vector<PixelRect> monitors = kestrune_ui_kit::list_monitors(w.viewport.monitors);
    // A monitor is assigned by its centre point: half of 1920 x 1080 is (960, 540).
    const std::array<std::int32_t, 2> left{960, 540};
    // The main window's workspace holds the left monitor, as its toolbar
    // assigned it, and so does an earlier window the user opened there.
    app.workspace.settings.current.monitor = left;
    // This window comes second in the list, behind the fixture's own, so frame() never draws it.
    // It is called earlier because it already has its monitor when the fixture's window is first
    // drawn.
    open_workspace_window(app);
    // The reference points into the list of windows. Opening another window after this line could
    // move the storage and leave the reference dangling.
    TerminalWorkspace& earlier = app.workspace.windows.back().workspace;
    earlier.settings.current.monitor = left;
    auto_place_session(app, monitors);
    EXPECT_TRUE(earlier.settings.current.enabled) << "the main window's monitor switches no window off";

    // A new window opens centred on the primary monitor, the left one.
    w.frame();
    w.frame();
    EXPECT_FALSE(w.window().workspace.settings.current.monitor) << "the earlier window's monitor is not taken";
    auto_place_session(app, monitors);
    EXPECT_TRUE(w.window().workspace.settings.current.enabled) << "so neither window is switched off";
    EXPECT_TRUE(earlier.settings.current.enabled);
    EXPECT_TRUE(app.workspace.settings.current.enabled);

    // Moved onto the right monitor it is assigned that one, and stays on.
    w.move_to({2200, 300});
    w.frame();
    // This is the centre (3200, 720). The vertical part leaves out the screen's own offset, which
    // holds only because that offset is 0.
    const std::array<std::int32_t, 2> right{kRightScreen.x + kRightScreen.width / 2, kRightScreen.height / 2};
    EXPECT_EQ(w.window().workspace.settings.current.monitor, right);
    auto_place_session(app, monitors);
    EXPECT_TRUE(w.window().workspace.settings.current.enabled);
    // The three entries are the main window, the fixture's window and the one opened after it, in
    // that order. Index 1 is therefore the window that was just moved.
    ASSERT_EQ(app.workspace.shared->window_list.size(), 3u);
    EXPECT_EQ(app.workspace.shared->window_list[1].monitor, right) << "the list follows its windows";
    // Back beside the main window it keeps the monitor it was given.
    w.move_to({100, 100});
    w.frame();
    EXPECT_EQ(w.window().workspace.settings.current.monitor, right);
}

TEST(WorkspaceWindows, AMonitorHoldsItsLeftAndTopEdgeButNotItsRightAndBottomEdgeUnderTheWindowsCentre) {
    struct Case {
        Vec2 at;
        bool on_monitor;
        const char* what;
    };
    // The edges follow the half-open rule: x from 0 up to but not including 1920, y from 0 up to
    // but not including 1080. Two monitors that share an edge can then never both hold the same
    // point.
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
        // A new window has a placement pending from the start. This frame carries it out, so that
        // what is pending afterwards comes from the move below.
        w.frame();
        // The window's centre is the point judged (its frame is 30 points tall).
        w.move_to(c.at - Vec2{500, 365});
        w.frame();
        EXPECT_EQ(w.window().restore_pending, !c.on_monitor) << c.what;
        // A window found off every monitor is told to leave full screen even if it was not in it,
        // so the mere presence of the command tells the two outcomes apart.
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
        // This flag is what the window is remembered as, while the one set on the next line is
        // what the workspace asks for. Full screen is sent again only when both are set.
        w.window().window.fullscreen = c.was_fullscreen;
        w.window().workspace.fullscreen = c.requested;
        w.frame();
        const auto full = w.sent_command<command::Fullscreen>();
        // A missing command and a command that switches full screen off both count as not switched
        // on.
        EXPECT_EQ(full.has_value() && full->on, c.sent_on) << c.what;
        EXPECT_EQ(w.window().workspace.fullscreen, c.sent_on) << c.what;
        // Where a full-screen window is does not count as where it was.
        EXPECT_EQ(w.window().last_outer_position.has_value(), !c.sent_on) << c.what;
    }
}

TEST(WorkspaceWindows, TwoWindowsDrawTheirOwnWorkspacesAndClosingOneLeavesTheMainWindowsAlone) {
    test_support::TempDir data{"vorlinth-desktop-workspace-windows"};
    testing::RunningAppWindow w(testing::make_desktop_app(open_named_data_file(data / "vault.json")));
    DesktopApp& app = *w.app;
    // The message dereferences the error, which is fine because the stream is evaluated only when
    // the assertion fails and there is an error to show.
    ASSERT_FALSE(app.store_error) << *app.store_error;
    name_main_workspace(app, "main workspace");
    // Area 2 is one the arrangement shows: the window keeps the focus in range.
    app.workspace.settings.current.arrangement = vorlinth_desktop_prefs::workspace::Arrangement::Grid;
    app.workspace.focused_area = 2;
    const auto first = open_workspace_window(app);
    const auto second = open_workspace_window(app);
    EXPECT_NE(first, second);
    // The pointers are compared, not the values, so one change of the switch reaches every
    // workspace.
    EXPECT_EQ(app.workspace.find_window(first)->workspace.pause_all, app.workspace.pause_all)
        << "one switch for every window";
    EXPECT_EQ(app.workspace.find_window(first)->workspace.id, first);
    w.frames(2);

    auto window_of = [&](const vorlinth_domain::Uuid& id) {
        // Yields nothing when the platform has no window for the id, which is how the test tells a
        // closed window from an open one.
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
    EXPECT_EQ(page_label(*window_of(first)), "작업 공간 1");
    EXPECT_EQ(page_label(*window_of(second)), "작업 공간 2");
    EXPECT_TRUE(w.node("main workspace")) << "the main window still shows its own";
    for (const auto& [id, name] : {std::pair{first, "first"}, std::pair{second, "second"}}) {
        // An empty image stands in when no screenshot can be taken, so a missing picture does not
        // end the test here.
        testing::keep_screenshot(w.platform().screenshot(*window_of(id), 1).value_or(ui_toolkit::Image{}),
                                 std::string("workspace-window-") + name);
    }

    // Closing the native window takes the same way as a user closing it. The app learns of it
    // while drawing, so frames have to run before the list is checked.
    static_cast<QWindow*>(w.platform().native_window(*window_of(first)))->close();
    w.frames(2);
    EXPECT_FALSE(app.workspace.find_window(first));
    EXPECT_FALSE(window_of(first));
    ASSERT_TRUE(window_of(second));
    // The number shown is worked out from the position in the list and is not stored with the
    // window: with the first one gone, the second moves up from 2 to 1.
    EXPECT_EQ(page_label(*window_of(second)), "작업 공간 1") << "numbered by its place in the list";
    // An extra window's workspace carries the window's id, while the main window's has the nil id.
    // A nil id here shows that drawing the extra windows left no other workspace in its place.
    EXPECT_EQ(app.workspace.id, vorlinth_domain::Uuid{}) << "the main window's state is current again";
    EXPECT_EQ(app.workspace.focused_area, 2);
    EXPECT_TRUE(app.workspace.settings.current.enabled);
    EXPECT_EQ(app.workspace.pause_all, app.workspace.find_window(second)->workspace.pause_all);
    EXPECT_TRUE(w.node("main workspace"));
}

TEST(WorkspaceWindows, ClosingTheSelectedSpaceLeavesNoneOfItsWindowsDrawn) {
    testing::RunningAppWindow w(testing::make_desktop_app(std::string("no data file")));
    DesktopApp& app = *w.app;
    // Adding a space also selects it, so the id read next is the new one's and the window opened
    // after that belongs to it.
    add_workspace(app);
    const Uuid kept = *app.selected_space;
    const Uuid kept_window = open_workspace_window(app);
    add_workspace(app);
    const Uuid closed = *app.selected_space;
    const std::vector<Uuid> closing = {open_workspace_window(app), open_workspace_window(app)};
    auto drawn = [&](const Uuid& id) { return w.platform().window_of(workspace_window_viewport_id(id)).has_value(); };
    w.frames(2);
    for (const Uuid& id : closing)
        ASSERT_TRUE(drawn(id));
    // This window is open in its own space all the same; it only has no platform window while the
    // other space is selected.
    EXPECT_FALSE(drawn(kept_window)) << "a space not selected draws no window";

    delete_space(app, closed);
    w.frames(2);
    for (const Uuid& id : closing)
        EXPECT_FALSE(drawn(id)) << "every window of the closed space is gone";
    EXPECT_FALSE(drawn(kept_window));
    // Deleting the selected space does not select the remaining one. The app goes to another tab,
    // which is why the kept window is still not drawn until the switch below.
    EXPECT_TRUE(app.current_tab.is<DesktopTab::Vaults>());

    switch_space(app, kept);
    w.frames(2);
    EXPECT_TRUE(drawn(kept_window)) << "the space left draws its own again";
    for (const Uuid& id : closing)
        EXPECT_FALSE(drawn(id));
}

TEST(WorkspaceWindows, AWindowShowsWhileActiveAndStaysOpenHiddenOtherwise) {
    testing::RunningAppWindow w(testing::make_desktop_app(std::string("no data file")));
    DesktopApp& app = *w.app;
    const auto id = open_workspace_window(app);
    // Returns null when the window has no platform window at all. The cases below need that
    // difference, since a hidden window must still exist.
    auto native = [&] {
        const auto window = w.platform().window_of(workspace_window_viewport_id(id));
        return window ? static_cast<QWindow*>(w.platform().native_window(*window)) : nullptr;
    };
    struct Case {
        bool active;
        bool paused;
        bool locked;
        bool visible;
    };
    // The cases share one app and run in order. The last repeats the first, to show that a window
    // hidden by any of the three reasons comes back once the reasons are gone.
    for (const Case& c : std::vector<Case>{{true, false, false, true},
                                           {false, false, false, false},
                                           {true, true, false, false},
                                           {true, false, true, false},
                                           {true, false, false, true}}) {
        app.workspace.find_window(id)->workspace.settings.current.enabled = c.active;
        *app.workspace.pause_all = c.paused;
        app.locked = c.locked;
        w.frames(2);
        ASSERT_TRUE(native()) << "active " << c.active << " paused " << c.paused << " locked " << c.locked;
        EXPECT_EQ(native()->isVisible(), c.visible)
            << "active " << c.active << " paused " << c.paused << " locked " << c.locked;
        EXPECT_TRUE(app.workspace.find_window(id));
    }
}

TEST(WorkspaceWindows, AFullScreenWorkspaceDrawsOnlyTheWorkspaceAndKeepsItsWindows) {
    test_support::TempDir data{"vorlinth-desktop-workspace-full-screen"};
    testing::RunningAppWindow w(testing::make_desktop_app(open_named_data_file(data / "vault.json")));
    DesktopApp& app = *w.app;
    name_main_workspace(app, "main workspace");
    const auto id = open_workspace_window(app);
    w.frames(2);
    ASSERT_TRUE(w.platform().window_of(workspace_window_viewport_id(id)));
    ASSERT_TRUE(w.node("연결", ui_toolkit::AccessRole::Button)) << "the shell around the workspace";

    app.workspace.fullscreen = true;
    w.frames(2);
    EXPECT_TRUE(w.node("main workspace"));
    EXPECT_FALSE(w.node("연결", ui_toolkit::AccessRole::Button)) << "no shell around it";
    // The window is still registered with the platform although the main window now draws without
    // its shell, so it must keep being shown in that mode too.
    EXPECT_TRUE(w.platform().window_of(workspace_window_viewport_id(id))) << "the extra window stays open";
    EXPECT_TRUE(app.workspace.find_window(id));
}

TEST(WorkspaceWindows, AWindowStoredOnTheSecondMonitorReopensThereAndFallsBackWhenThatMonitorIsGone) {
    const kestrune_ui_kit::WindowPlacement stored = placed_at_scale_one({2300, 200}, {2750, 515});
    // Both fixtures reuse this one request, so the same stored window is opened once with its
    // monitor there and once without it.
    const WorkspaceWindowRequest request = request_for(stored, {900, 600});
    {
        ScriptedWorkspaceWindow w({workspace_test_monitor(kLeftScreen, true), workspace_test_monitor(kRightScreen, false)},
                                  request);
        EXPECT_EQ(w.id, request.id);
        EXPECT_EQ(w.window().workspace.settings.current.monitor, (std::array<std::int32_t, 2>{2750, 515}))
            << "a layout without a monitor takes the placement's centre";
        w.frame();
        // The stored position is in pixels and the command is in points; at scale 1 they are
        // equal.
        EXPECT_EQ(w.viewport.outer_position, (Vec2{2300, 200}));
        EXPECT_EQ(w.sent_command<command::InnerSize>()->size, (Vec2{900, 600}));
    }
    // Monitor 2 is gone: neither the stored corner nor the centre lies on a
    // monitor there is, so the kit finds no place and the window is
    // centred on the primary monitor's work area, at its stored size.
    const std::vector<ui_toolkit::MonitorInfo> left_only = {workspace_test_monitor(kLeftScreen, true)};
    // The corner at x 2300 and the centre at x 2750 both lie beyond 1920, so the plan has no
    // target. Asking the kit directly shows that the fallback below really starts from that case.
    const kestrune_ui_kit::RestorePlan plan =
        kestrune_ui_kit::placement_on_monitors(stored, {900, 600}, false, kestrune_ui_kit::list_monitors(left_only), 1);
    EXPECT_FALSE(plan.target);
    ScriptedWorkspaceWindow w(left_only, request);
    // This has to be worked out before the frame is drawn, because the frame's move changes the
    // viewport that is passed in.
    const auto expected = kestrune_ui_kit::restored_outer_position({.monitor = {}, .target = kLeftScreen, .position = {}},
                                                                   {900, 600}, w.viewport, 1);
    w.frame();
    ASSERT_TRUE(expected);
    EXPECT_EQ(w.viewport.outer_position, *expected);
    EXPECT_LT(w.viewport.outer_position->x + 900, 1920.0f) << "on the monitor that is left";
    EXPECT_EQ(w.sent_command<command::InnerSize>()->size, (Vec2{900, 600}));
}

// A window remembered at 1x, shown at 3x on the same 1920 x 1080 monitor
// (640 x 360 points there): it is made 360 points high and pushed to the
// top, and the record it keeps is still the one from 1x, so the next start
// at 1x puts it back where it was. Once the user moves it, the record follows.
TEST(WorkspaceWindows, AWindowThatNoLongerFitsAtALargerScaleKeepsItsPlaceUntilTheUserMovesIt) {
    constexpr float kScale = 3;
    ui_toolkit::MonitorInfo monitor = workspace_test_monitor(kLeftScreen, true);
    // Dividing by the scale gives 640 x 360 points, while the pixel area stays 1920 x 1080.
    // Placement needs both to agree with the scale set on the next line.
    monitor.geometry = monitor.available = Rect::from_min_size({0, 0}, Vec2{1920, 1080} / kScale);
    monitor.scale = kScale;
    const kestrune_ui_kit::WindowPlacement remembered = placed_at_scale_one({900, 560}, {1200, 760});
    ScriptedWorkspaceWindow w({monitor}, request_for(remembered, {600, 400}));
    // The window's own viewport carries the scale separately from the list of monitors, so it has
    // to be set as well.
    w.viewport.monitor_scale = kScale;
    // The window is where and as large as the frames make it, in points.
    const auto show = [&](Vec2 at, Vec2 inner) {
        w.viewport.outer_position = at;
        w.viewport.outer_rect = Rect::from_min_size(at, inner);
        w.viewport.inner_size = inner;
    };
    // Builds the record afresh on each call, the way the open windows would be written down now.
    const auto record = [&] { return open_window_records(w.app->workspace.windows).front(); };
    show({0, 0}, kWorkspaceWindowSize);
    w.frame();
    const auto put_at = w.sent_command<command::OuterPosition>();
    const auto sized = w.sent_command<command::InnerSize>();
    ASSERT_TRUE(put_at && sized);
    EXPECT_EQ(sized->size, (Vec2{600, 360})) << "no higher than the monitor";
    // At 3x the width of 600 points is 1800 pixels, which leaves 120 pixels of room. The
    // remembered x of 900 is pulled back to 120, or 40 points, and the height of 360 points fills
    // the screen, so y is 0.
    EXPECT_EQ(put_at->pos, (Vec2{40, 0})) << "1800 x 1080 pixels fit only at x 0 to 120 and y 0";
    show(put_at->pos, sized->size);
    // Several frames are drawn because the window now reports the fitted place and size. If these
    // were taken for a change by the user, the record from 1x would be overwritten in one of them.
    for (int i = 0; i < 3; ++i) {
        w.frame();
        EXPECT_FALSE(w.sent_command<command::OuterPosition>()) << "placed once";
        const auto kept = kestrune_ui_kit::WindowPlacement::parse(record().place);
        EXPECT_EQ(kept.position, remembered.position) << "frame " << i << ": " << record().place;
        EXPECT_EQ(kept.scale, 1.0f) << record().place;
        EXPECT_EQ(record().size, (std::array<float, 2>{600, 400}));
        EXPECT_EQ(w.window().workspace.settings.current.size, (std::array<float, 2>{600, 400}));
    }

    // The user drags it 60 points to the right and makes it lower.
    show({100, 0}, {600, 300});
    w.frame();
    const auto moved = kestrune_ui_kit::WindowPlacement::parse(record().place);
    // The record is in pixels: 100 points at 3x are 300. The scale stored beside it changes to 3,
    // so that the numbers can be read correctly later.
    EXPECT_EQ(moved.position, (kestrune_ui_kit::PixelPoint{300, 0})) << record().place;
    EXPECT_EQ(moved.scale, kScale);
    EXPECT_EQ(record().size, (std::array<float, 2>{600, 300}));
}

TEST(WorkspaceWindows, ClosingTheFirstOfThreeRenumbersTheOthersAndPauseAllHidesThemWhereTheyAre) {
    testing::RunningAppWindow w(testing::make_desktop_app(std::string("no data file")));
    DesktopApp& app = *w.app;
    const std::vector<Uuid> ids = {open_workspace_window(app), open_workspace_window(app), open_workspace_window(app)};
    // Looks the native window up on every call. A pointer kept from before a close could refer to
    // a window that no longer exists.
    auto native = [&](const Uuid& id) -> QWindow* {
        const auto window = w.platform().window_of(workspace_window_viewport_id(id));
        return window ? static_cast<QWindow*>(w.platform().native_window(*window)) : nullptr;
    };
    w.frames(2);
    for (std::size_t n = 0; n < ids.size(); ++n) {
        ASSERT_TRUE(native(ids[n]));
        EXPECT_EQ(native(ids[n])->title().toStdString(), "VORLINTH - 작업 공간 " + std::to_string(n + 1));
        EXPECT_EQ(native(ids[n])->minimumSize(), QSize(320, 240));
    }
    native(ids[0])->close();
    w.frames(2);
    EXPECT_FALSE(native(ids[0]));
    // The remaining ids keep their order, and the titles below follow from it.
    ASSERT_EQ(app.workspace.window_ids(), (std::vector<Uuid>{ids[1], ids[2]}));
    EXPECT_EQ(native(ids[1])->title().toStdString(), "VORLINTH - 작업 공간 1");
    EXPECT_EQ(native(ids[2])->title().toStdString(), "VORLINTH - 작업 공간 2");
    ASSERT_EQ(app.workspace.settings.current.windows.size(), 2u) << "the closed window's record is gone";
    EXPECT_EQ(app.workspace.settings.current.windows[0].id, ids[1]);

    // Put somewhere of their own, then paused and resumed.
    native(ids[1])->setFramePosition({40, 50});
    native(ids[2])->setFramePosition({700, 60});
    w.frames(2);
    // The positions are read back after the frames instead of being taken as the ones asked for,
    // so the later comparison holds even if the system adjusted them.
    const QPoint first_at = native(ids[1])->framePosition(), second_at = native(ids[2])->framePosition();
    *app.workspace.pause_all = true;
    w.frames(2);
    for (const Uuid& id : {ids[1], ids[2]}) {
        ASSERT_TRUE(native(id)) << "paused windows stay open";
        EXPECT_FALSE(native(id)->isVisible());
    }
    *app.workspace.pause_all = false;
    w.frames(2);
    EXPECT_TRUE(native(ids[1])->isVisible());
    EXPECT_TRUE(native(ids[2])->isVisible());
    // A hidden window must not be placed again when it is shown, which would put it somewhere
    // other than where the user left it.
    EXPECT_EQ(native(ids[1])->framePosition(), first_at);
    EXPECT_EQ(native(ids[2])->framePosition(), second_at);
}

// A space's windows go with it when another space is shown (the toolkit
// takes down a window no frame shows) and come back where the user left
// them when it is shown again, not where the system puts a new window.
TEST(WorkspaceWindows, ASpacesWindowComesBackWhereItWasWhenTheSpaceIsShownAgain) {
    testing::RunningAppWindow w(testing::make_desktop_app(std::string("no data file")));
    DesktopApp& app = *w.app;
    name_main_workspace(app, "first");
    const Uuid first = *app.selected_space;
    const Uuid id = open_workspace_window(app);
    // The window is taken down and made again during this test, so the pointer has to be fetched
    // anew after each switch.
    auto native = [&]() -> QWindow* {
        const auto window = w.platform().window_of(workspace_window_viewport_id(id));
        return window ? static_cast<QWindow*>(w.platform().native_window(*window)) : nullptr;
    };
    w.frames(2);
    ASSERT_TRUE(native());
    native()->setFramePosition({500, 60});
    w.frames(2);
    const QPoint left_at = native()->framePosition();
    // This is asserted before the switch so that the final comparison means something: the
    // position is the one chosen here and not merely the default of a new window.
    ASSERT_EQ(left_at, QPoint(500, 60));

    add_workspace(app);
    ASSERT_NE(app.selected_space, first);
    w.frames(2);
    EXPECT_FALSE(native()) << "another space is shown: its window is taken down";
    switch_space(app, first);
    w.frames(3);
    ASSERT_TRUE(native()) << "the space's window is back";
    EXPECT_EQ(native()->framePosition(), left_at) << "where it was left";
}

// The windows open when the program ends open again at its next start,
// where they were, and the configuration in use, saved with them, is not
// shown as changed by the restart.
TEST(WorkspaceWindows, AWindowOpenAtTheEndOpensAgainAtTheNextStartAndItsConfigurationIsUnchanged) {
    testing::PrefsFolder prefs;
    test_support::TempDir data{"workspace-windows-restart"};
    // Carries the preferences from the first run to the second. It is declared outside the inner
    // scope because the first app is gone by the time the second is made.
    vorlinth_desktop_prefs::UiPrefs left;
    Uuid id;
    kestrune_ui_kit::WindowPlacement placed;
    {
        testing::RunningAppWindow w(testing::make_desktop_app(open_named_data_file(data / "vault.json")));
        DesktopApp& app = *w.app;
        name_main_workspace(app, "main");
        id = open_workspace_window(app);
        w.frames(2);
        const auto window = w.platform().window_of(workspace_window_viewport_id(id));
        ASSERT_TRUE(window);
        static_cast<QWindow*>(w.platform().native_window(*window))->setFramePosition({400, 200});
        w.frames(3);
        // A result that counts as true would mean the configuration could not be saved.
        ASSERT_FALSE(save_layout_as_new(app.workspace.settings, "beside"));
        w.frames(3);
        EXPECT_EQ(workspace_status_label(app.workspace, kestrune_ui_kit::list_monitors(w.platform().monitors())),
                  "활성")
            << "the configuration just saved is the one in use";
        // The placement and the preferences are copied while the window is still open. After the
        // scope ends there is no app left to ask.
        placed = app.workspace.find_window(id)->window.placement;
        left = app.prefs_snapshot();
    }
    // The first app was destroyed at the end of the scope above, so the two runs never have the
    // data file open at the same time.
    testing::RunningAppWindow again(testing::make_desktop_app(open_named_data_file(data / "vault.json"), left));
    DesktopApp& app = *again.app;
    ASSERT_EQ(app.workspace.window_ids(), std::vector<Uuid>{id}) << "the window is open again";
    again.frames(3);
    const auto window = again.platform().window_of(workspace_window_viewport_id(id));
    ASSERT_TRUE(window);
    ASSERT_TRUE(placed.position);
    EXPECT_EQ(static_cast<QWindow*>(again.platform().native_window(*window))->framePosition(),
              QPoint(placed.position->x, placed.position->y))
        << "where it was";
    EXPECT_EQ(workspace_status_label(app.workspace, kestrune_ui_kit::list_monitors(again.platform().monitors())),
              "활성")
        << "the configuration in use is not shown changed";
}

TEST(WorkspaceWindows, TwoRequestsForOneMonitorOpenTwoWindowsAndTheSecondHides) {
    testing::RunningAppWindow w(testing::make_desktop_app(std::string("no data file")));
    DesktopApp& app = *w.app;
    const std::vector<ui_toolkit::PixelRect> monitors = kestrune_ui_kit::list_monitors(w.platform().monitors());
    ASSERT_FALSE(monitors.empty());
    // The same monitor is asked for twice before any frame has run, so both requests are waiting
    // when the first one is handled.
    app.workspace.shared->monitor_open_requests = {monitors.front(), monitors.front()};
    w.frames(2);
    ASSERT_EQ(app.workspace.windows.size(), 2u);
    auto native = [&](std::size_t n) {
        const auto window = w.platform().window_of(workspace_window_viewport_id(app.workspace.windows[n].id));
        return window ? static_cast<QWindow*>(w.platform().native_window(*window)) : nullptr;
    };
    ASSERT_TRUE(native(0) && native(1));
    EXPECT_TRUE(native(0)->isVisible());
    EXPECT_FALSE(native(1)->isVisible()) << "switched off: the monitor has its workspace";
}

// The preferences file as it is now; empty while there is none.
std::string workspace_prefs_bytes(const testing::PrefsFolder& prefs) {
    // A file that cannot be opened gives an empty range and so an empty string, which lets the
    // callers compare contents without a separate check.
    std::ifstream in(prefs.path() / "ui.json", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(WorkspaceWindows, AWindowResizedForTwoSecondsIsWrittenOnceAShortQuietAfterItsLastChange) {
    testing::RunningAppWindow w(testing::make_desktop_app(std::string("no data file")));
    DesktopApp& app = *w.app;
    double now = 100;
    // The clock reads `now` by reference, so time passes only when the test advances it. The save
    // delay can then be measured exactly, whatever the speed of the machine.
    w.platform().context().set_clock([&] { return now; });
    const Uuid id = open_workspace_window(app);
    const auto frame_at = [&](double step) {
        now += step;
        w.frames(1);
    };
    // Opened and settled: its first frames are written and nothing is left.
    std::string bytes = workspace_prefs_bytes(w.prefs);
    // Any change of the file sets the count back to 0, so the loop ends only after 20 frames in a
    // row, 2 seconds of test time, without a write.
    for (int quiet = 0; quiet < 20;) {
        frame_at(0.1);
        const std::string again = workspace_prefs_bytes(w.prefs);
        quiet = again == bytes ? quiet + 1 : 0;
        bytes = again;
    }
    ASSERT_FALSE(bytes.empty());
    const auto window = w.platform().window_of(workspace_window_viewport_id(id));
    ASSERT_TRUE(window);
    auto* native = static_cast<QWindow*>(w.platform().native_window(*window));

    // Two seconds of a resize at 60 frames a second.
    int writes = 0;
    double last_change = 0;
    int width = native->width();
    for (int frame = 0; frame < 120; ++frame) {
        // The width grows by one in each frame, so every frame brings a new size and the wait
        // before saving starts over.
        native->resize(++width, 600);
        frame_at(1.0 / 60);
        // The time is taken only in a frame where the app has the size just asked for, since the
        // save delay counts from the change the app saw.
        if (app.workspace.find_window(id)->window.normal_size == std::array<float, 2>{static_cast<float>(width), 600})
            last_change = now;
        const std::string again = workspace_prefs_bytes(w.prefs);
        if (again != bytes) ++writes;
        bytes = again;
    }
    EXPECT_EQ(writes, 0) << "nothing is written while the size keeps changing";
    // The clock is past 102 by now, so this fails only if `last_change` was never set and is still
    // 0. Without it the timing below would be measured from nothing.
    ASSERT_GT(last_change, 101.0);
    std::optional<double> written_at;
    // Drawing goes on after the first write until 2 seconds past the last change, so a second
    // write would be counted as well.
    while (now < last_change + 2) {
        frame_at(0.05);
        const std::string again = workspace_prefs_bytes(w.prefs);
        if (again != bytes) {
            ++writes;
            if (!written_at) written_at = now;
        }
        bytes = again;
    }
    EXPECT_EQ(writes, 1);
    ASSERT_TRUE(written_at);
    EXPECT_GE(*written_at, last_change + kWorkspaceWindowSaveDelaySeconds - 1e-9);
    // Frames are 0.05 seconds apart, so the write can come up to one step after the delay has run
    // out. The 1e-9 allows for rounding in the summed times.
    EXPECT_LT(*written_at, last_change + kWorkspaceWindowSaveDelaySeconds + 0.05 + 1e-9);

    // The list written holds the open window as it is.
    const auto stored = vorlinth_desktop_prefs::parse_ui_prefs(bytes);
    ASSERT_TRUE(stored);
    const auto& windows = stored->terminal_layouts.current.windows;
    ASSERT_EQ(windows.size(), 1u);
    const WorkspaceWindow& open = *app.workspace.find_window(id);
    EXPECT_EQ(windows[0].id, id);
    EXPECT_EQ(windows[0].size, (std::array<float, 2>{static_cast<float>(width), 600}));
    EXPECT_EQ(windows[0].place, open.window.placement.to_text());
    EXPECT_FALSE(windows[0].place.empty());
    EXPECT_FALSE(windows[0].fullscreen);
    EXPECT_EQ(windows[0].layout.size, (std::array<float, 2>{static_cast<float>(width), 600})) << "its layout's size too";
    EXPECT_EQ(windows[0].layout.arrangement, open.workspace.settings.current.arrangement);
    // The layout inside a window's record has a list of windows of its own, which stays empty, so
    // records do not nest.
    EXPECT_TRUE(windows[0].layout.windows.empty());
}

}  // namespace
}  // namespace vorlinth_desktop
