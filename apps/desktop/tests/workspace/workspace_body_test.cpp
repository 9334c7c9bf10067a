// The workspace body in a headless window: the area headers, their
// content, focus by click, the splitters and what they save, and
// screenshots of the grid in both palettes.
#include "vorlinth_desktop/workspace/workspace_body.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "app_state_fixture.hpp"
#include "frame_window.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/workspace/area_geometry.hpp"
#include "vorlinth_desktop/workspace/area_view.hpp"
#include "vorlinth_desktop/workspace/desktop_restore.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"
#include "vorlinth_desktop/workspace/workspace_window.hpp"
#include "vorlinth_desktop_prefs/workspace/arrangement_grid.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Vec2;
using vorlinth_desktop_prefs::workspace::Arrangement;
using vorlinth_desktop_prefs::workspace::GridAdjust;
using vorlinth_desktop_prefs::workspace::Pane;

// A window on the workspace tab whose layout the test sets.
struct WorkspaceGridWindow {
    // Takes the page width so a test can choose how much room the areas get. The vault is opened
    // inside the temporary folder `data`, which therefore has to exist before `w` does.
    explicit WorkspaceGridWindow(Arrangement arrangement, float width = 1280)
        : w(vorlinth_vault_service::VaultService::open(data / "vault.json"), width) {
        // The space the screen would make first, made before the layout is set.
        ensure_workspace(app());
        app().current_tab = DesktopTab{DesktopTab::Workspace{}};
        app().workspace.settings.current.arrangement = arrangement;
        // One frame is drawn here so the page has reported itself by the time a test asks for
        // `page()` or `area()`.
        w.frame();
    }
    DesktopApp& app() { return *w.app; }
    TerminalWorkspace& workspace() { return w.app->workspace; }
    Rect page() {
        // The screen makes the first space when there is none, and reports the page under its name.
        const auto& spaces = app().desktop.spaces;
        // The page is found by its accessibility label, which is the first space's name. If it is
        // not found, the test is marked failed but runs on with an empty rectangle, so later
        // geometry checks may fail as well.
        const auto* node = w.node(ui_toolkit::AccessRole::Label, spaces.empty() ? "작업 공간" : spaces.front().name);
        EXPECT_TRUE(node) << "the workspace page reports itself";
        return node ? node->rect : Rect{};
    }
    // The areas as the body lays them out this frame.
    std::vector<AreaRect> areas() {
        // The split is worked out from the settings as they stand at the call, so a changed
        // arrangement or zoom shows here at once. `node_in` reads the last drawn frame instead, so
        // draw a frame between changing the layout and looking for a widget.
        const auto& ws = workspace();
        return layout_workspace_areas(workspace_body_rect(page(), ws.tool_panel_open, ws.fullscreen),
                                      ws.settings.current, ws.zoomed_area);
    }
    // Finds an area by slot number, not by its place in the list: with slot 1 zoomed the list has
    // one entry, and `area(1)` is still right while `area(0)` fails. The slot is cast to int
    // because a `uint8_t` would print as a character.
    Rect area(std::uint8_t slot) {
        for (const AreaRect& a : areas())
            if (a.slot == slot) return a.rect;
        ADD_FAILURE() << "no area " << int(slot);
        return {};
    }
    // Each pointer event gets a frame of its own, so the body sees the pointer at the new place
    // before a press arrives there.
    void move(Vec2 at) {
        w.platform().input(w.window())->push(ui_toolkit::PointerMoved{at});
        w.frame();
    }
    void button(Vec2 at, bool pressed) {
        w.platform().input(w.window())->push(ui_toolkit::PointerButtonEvent{.pos = at, .pressed = pressed});
        w.frame();
    }
    // Moves first so the widget under the pointer is known before the press. Press and release
    // fall in separate frames, and the last frame draws what the release changed.
    void click(Vec2 at) {
        move(at);
        button(at, true);
        button(at, false);
        w.frame();
    }
    // Presses at `from`, moves to `to` in steps and, unless told, lets go.
    void drag(Vec2 from, Vec2 to, bool release = true) {
        // The path is walked in quarters, so a drag of 80 points moves 20 at a time and ends
        // exactly at `to`. With `release` false the button stays down, so the test can look at the
        // state in mid-drag and must let go itself with `button`.
        move(from);
        button(from, true);
        for (int step = 1; step <= 4; ++step)
            move(from + (to - from) * (static_cast<float>(step) / 4));
        if (release) button(to, false);
    }
    // The widgets labelled `label` whose centre lies in `inside`.
    const ui_toolkit::AccessNode* node_in(std::string_view label, Rect inside) {
        // The same label occurs in several areas, so the centre of the widget decides which area
        // it belongs to. The result points into the last frame's output: use it before drawing
        // another frame. It is null when nothing matches.
        for (const auto& n : w.last_output().access)
            if (n.label == label && inside.contains(n.rect.center())) return &n;
        return nullptr;
    }
    void shoot(const std::string& name) {
        // Draws once more so that state the test has just set is in the picture.
        w.frame();
        w.shoot(name);
    }

    // Declared before `w`, because members are built in this order and destroyed in reverse: the
    // folder is there when the vault opens and goes after the window has closed.
    test_support::TempDir data{"vorlinth-desktop-workspace-body"};
    testing::FrameWindow w;
};

vorlinth_sessions::TerminalSession body_session(std::string title, vorlinth_sessions::SessionState state,
                                                bool worker = true) {
    auto session = testing::open_session(std::nullopt);
    session.title = std::move(title);
    session.status = state;
    // A session without a connection stands for one whose worker has ended, as the failed and
    // closed ones in the screenshots have.
    if (!worker) session.connection.reset();
    return session;
}

TEST(WorkspaceBody, ARestoredTabsAreaShowsItsSessionWithTheCardThatStartsItAgain) {
    WorkspaceGridWindow g(Arrangement::Columns);
    // Pressing the button below starts a real local shell, so `SHELL` is fixed for the whole test
    // and the result does not depend on who runs it.
    const test_support::ScopedEnv shell("SHELL", "/bin/sh");
    // A space from before a restart: a local terminal in the right area.
    workspace_records::Space space{
        .id = Uuid::new_v4(), .name = "복원", .color = 0, .layout = {}, .tabs = {}, .windows = {}};
    space.layout.arrangement = Arrangement::Columns;
    space.layout.panes[1] = {Pane::Kind::Local, {}};
    const Uuid tab = Uuid::new_v4();
    // The tab's id ties the records together: the space puts it in area 1, the desktop's tab list
    // says it is a local terminal, and the session is looked up by it after the restart.
    space.tabs[1] = tab;
    workspace_records::Desktop desktop;
    desktop.spaces = {space};
    desktop.tabs = {{tab, {workspace_records::TerminalRef::Kind::Local, {}}, {}}};
    desktop.selected = {workspace_records::Screen::Kind::Workspace, space.id};
    restore_desktop(g.app(), desktop);
    g.w.frame();
    g.w.frame();
    const Rect right = g.area(1);
    // Cuts the 28-point header off the top, so a match has to be in the area's content and not
    // among the header's tools.
    const Rect body{{right.min.x, right.min.y + 28}, right.max};
    // Neither of the two hints for an empty area may appear: the area has a tab, even though
    // nothing runs in it yet.
    EXPECT_FALSE(g.node_in("오른쪽 목록에서 두 번 누르거나 끌어다 놓으세요", body));
    EXPECT_FALSE(g.node_in("세션 탭을 끌어다 놓거나 도구 패널에서 고르세요", body));
    const auto* again = g.node_in("다시 연결", body);
    ASSERT_TRUE(again) << "the area itself offers to start its terminal";
    EXPECT_FALSE(g.node_in("다시 연결", g.area(0))) << "the empty area has nothing to start";
    ASSERT_TRUE(g.w.click(again));
    const auto& sessions = g.app().session_registry.sessions;
    // The started session has to carry the restored tab's id. With a new id the slot would still
    // name the old one and the area would lose its terminal.
    const auto started = std::ranges::find(sessions, tab, &vorlinth_sessions::TerminalSession::session_id);
    ASSERT_NE(started, sessions.end());
    EXPECT_TRUE(started->connection) << "a shell runs for the tab again";
    EXPECT_EQ(g.workspace().slots[1], tab) << "in the same area";
    g.shoot("workspace-restored-area-started");
}

TEST(WorkspaceBody, AClickFocusesAnAreaOnlyInsideItsFourPointBorder) {
    WorkspaceGridWindow g(Arrangement::Grid);
    // Focus starts at area 0, so the ignored click on area 2 leaves a 0 that can be told from a 2.
    ASSERT_EQ(g.workspace().focused_area, 0);
    const Rect third = g.area(2);
    g.click({third.min.x + 2, third.center().y});
    EXPECT_EQ(g.workspace().focused_area, 0) << "2 points inside the edge";
    // 6 points in from the left edge is past the 4-point border, while the 2 points tried above
    // lie within it. The height is the same both times, so the border alone makes the difference.
    g.click({third.min.x + 6, third.center().y});
    EXPECT_EQ(g.workspace().focused_area, 2);
    g.click(g.area(1).center());
    EXPECT_EQ(g.workspace().focused_area, 1);
}

TEST(WorkspaceBody, OnlyAnAreaWithSomethingInItIsDraggedByItsHeader) {
    WorkspaceGridWindow g(Arrangement::Columns);
    auto live = testing::live_session();
    // The id is copied out before the session is moved into the app, since it is needed for the
    // slot afterwards.
    const auto id = live.session.session_id;
    testing::set_sessions(g.app(), std::move(live.session));
    g.workspace().slots[1] = id;
    g.w.frame();
    const Rect empty = g.area(0);
    g.drag({empty.center().x, empty.min.y + 14}, {empty.center().x + 80, empty.min.y + 60});
    EXPECT_FALSE(g.workspace().area_move) << "an empty area without a session stays";
    const Rect shown = g.area(1);
    // Grabs the header at half its 28-point height and keeps the button down, because `area_move`
    // is to be read while the area is being carried.
    g.drag({shown.center().x, shown.min.y + 14}, {shown.center().x - 80, shown.min.y + 60}, false);
    EXPECT_EQ(g.workspace().area_move, 1);
    g.button(shown.center(), false);
    // Clears the move by hand, so the direct checks below start with no area in the air.
    g.workspace().area_move.reset();
    // An empty pane that shows a session may be dragged; so may a scene.
    g.workspace().settings.current.panes[0] = {Pane::Kind::Hacker, {}};
    EXPECT_TRUE(area_header_draggable(g.app(), 0));
    g.workspace().settings.current.panes[0] = {};
    EXPECT_FALSE(area_header_draggable(g.app(), 0));
    EXPECT_TRUE(area_header_draggable(g.app(), 1));
}

TEST(WorkspaceBody, TheZoomButtonZoomsAnAreaAndRestoresTheGrid) {
    WorkspaceGridWindow g(Arrangement::Grid);
    const Rect second = g.area(1);
    // Each area has a button with this label, so the search is limited to the second area's
    // rectangle.
    ASSERT_TRUE(g.w.click(g.node_in("영역 확대·복원", second)));
    EXPECT_EQ(g.workspace().zoomed_area, 1);
    // While zoomed the layout consists of the one area, so `area(1)` below is the whole body.
    EXPECT_EQ(g.areas().size(), 1u);
    // The zoomed empty area floats its header; its tools are still there.
    const Rect whole = g.area(1);
    g.move({whole.center().x, whole.min.y + 14});
    ASSERT_TRUE(g.w.click(g.node_in("영역 확대·복원", whole)));
    EXPECT_FALSE(g.workspace().zoomed_area);
    EXPECT_EQ(g.areas().size(), 4u);
}

TEST(WorkspaceBody, OnlyTheFocusedAreaOfAGridIsHighlighted) {
    WorkspaceGridWindow g(Arrangement::Single);
    // The result is worked out from the app's state when called, so this test needs no frame
    // between its changes.
    EXPECT_EQ(area_focus_result(g.app(), 0), AreaViewResult::None) << "a single area needs no outline";
    g.workspace().settings.current.arrangement = Arrangement::Columns;
    EXPECT_EQ(area_focus_result(g.app(), 0), AreaViewResult::Highlight);
    EXPECT_EQ(area_focus_result(g.app(), 1), AreaViewResult::None);
    // Focus stays on area 0 while area 1 is zoomed, so the missing highlight comes from the zoom
    // and not from a change of focus.
    g.workspace().zoomed_area = 1;
    EXPECT_EQ(area_focus_result(g.app(), 0), AreaViewResult::None) << "nor does a zoomed one";
}

TEST(WorkspaceBody, TheBroadcastBadgeNeedsAHeaderOf400Points) {
    WorkspaceGridWindow g(Arrangement::Columns);
    std::vector<vorlinth_domain::Uuid> ids;
    // Nine sessions fill every slot of the 3 by 3 grid used later. In two columns just the first
    // two are shown, so one setup serves both widths.
    for (int i = 0; i < 9; ++i) {
        auto session = body_session("broadcast " + std::to_string(i), vorlinth_sessions::SessionState::Connected);
        ids.push_back(session.session_id);
        g.app().session_registry.sessions.push_back(std::move(session));
        g.workspace().slots[i] = ids.back();
        g.workspace().broadcast_targets.insert(ids.back());
    }
    g.workspace().broadcast = true;
    g.w.frame();
    // The width is asserted first, so the badge check cannot pass or fail for the wrong reason.
    // Three columns fall below 400 points only if the body is narrower than about 1200, which the
    // matching assert below checks for this window.
    ASSERT_GE(g.area(0).width(), kAreaBadgeMinWidth);
    EXPECT_TRUE(g.node_in("브로드캐스트", g.area(0)));
    g.workspace().settings.current.arrangement = Arrangement::Grid33;
    g.w.frame();
    g.w.frame();
    ASSERT_LT(g.area(0).width(), kAreaBadgeMinWidth);
    EXPECT_FALSE(g.node_in("브로드캐스트", g.area(0))) << "a narrow header has no room";
    g.workspace().broadcast = false;
    // Back to wide columns, where the badge did show, so the switched-off broadcast is what hides
    // it.
    g.workspace().settings.current.arrangement = Arrangement::Columns;
    g.w.frame();
    EXPECT_FALSE(g.node_in("브로드캐스트", g.area(0))) << "broadcast off";
}

TEST(WorkspaceBody, AFloatingHeaderShowsItsTitleOnlyUnderThePointer) {
    WorkspaceGridWindow g(Arrangement::Columns);
    auto session = body_session("floating title", vorlinth_sessions::SessionState::Connected);
    g.workspace().slots[0] = session.session_id;
    testing::set_sessions(g.app(), std::move(session));
    g.workspace().fullscreen = true;
    g.w.frame();
    // Once full screen's notice and its band above the areas have gone.
    g.w.frame(kFullscreenNoticeSeconds);
    g.w.frame();
    const Rect first = g.area(0);
    // 40 points above the bottom edge is well clear of the floating header at the top.
    g.move({first.center().x, first.max.y - 40});
    EXPECT_FALSE(g.node_in("floating title", first)) << "not while the pointer is over the terminal";
    EXPECT_TRUE(g.node_in("영역 확대·복원", first)) << "the tools stay";
    g.move({first.center().x, first.min.y + 14});
    EXPECT_TRUE(g.node_in("floating title", first));
    // A host area without a session keeps its header in full screen.
    g.workspace().settings.current.panes[1] = Pane::host(vorlinth_domain::Uuid::new_v4());
    g.move(g.area(1).center());
    EXPECT_TRUE(g.node_in("빈 영역", g.area(1)));
}

TEST(WorkspaceBody, KeysGoToTheFocusedAreasTerminalAndNowhereOnceAnEmptyAreaIsFocused) {
    WorkspaceGridWindow g(Arrangement::Grid);
    auto live = testing::live_session();
    const auto id = live.session.session_id;
    testing::set_sessions(g.app(), std::move(live.session));
    // Shown twice: drawn and fed once.
    g.workspace().slots[0] = id;
    g.workspace().slots[3] = id;
    g.click(g.area(0).center());
    g.w.type("a");
    // Reading also empties what the terminal has received: the later checks expect "" and then "d"
    // alone, not "ad".
    EXPECT_EQ(testing::typed_into(live.ends), "a");
    g.click(g.area(1).center());
    EXPECT_EQ(g.workspace().focused_area, 1);
    g.w.type("b");
    EXPECT_EQ(testing::typed_into(live.ends), "") << "the empty area took the focus away";
    // Its second area shows the hint: the terminal is drawn in the first.
    g.click(g.area(3).center());
    g.w.type("c");
    EXPECT_EQ(testing::typed_into(live.ends), "");
    g.click(g.area(0).center());
    g.w.type("d");
    EXPECT_EQ(testing::typed_into(live.ends), "d");
}

TEST(WorkspaceBody, AStopSplitterMovesOnlyBetweenItsNeighboursAndSavesWhenLetGo) {
    WorkspaceGridWindow g(Arrangement::Columns3);
    const auto ui_json = g.w.prefs.path() / "ui.json";
    const Rect middle = g.area(1);
    // Half a point past the middle area's right edge lies on the line between areas 1 and 2, which
    // is the second of the two stops.
    const Vec2 divider{middle.max.x + 0.5f, middle.center().y};
    // Building the window may already have written the file. Removing it makes its presence later
    // proof of a new write.
    std::filesystem::remove(ui_json);
    g.drag(divider, {g.area(0).min.x + 5, divider.y}, false);
    EXPECT_TRUE(g.workspace().layout_dragging);
    // Lets a whole second pass with the button held, so a save that merely waits for a delay would
    // show up here.
    g.w.frame(1.0);
    EXPECT_FALSE(std::filesystem::exists(ui_json)) << "nothing is written during the drag";
    g.button({g.area(0).min.x + 5, divider.y}, false);
    EXPECT_FALSE(g.workspace().layout_dragging);
    EXPECT_TRUE(std::filesystem::exists(ui_json)) << "written when let go";
    const auto& stops = g.workspace().settings.current.col_stops;
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_GT(stops[0], 0.0f);
    EXPECT_LT(stops[0], stops[1]) << "the second stop cannot pass the first";
    EXPECT_LT(stops[1], 2.0f / 3.0f);
    // The second stop moves in the window from the first stop, 1/3, to the right edge, 1, which is
    // 2/3 wide. The drag aims far left of it and is held at 0.2 of that window: 1/3 + 2/3 * 0.2,
    // about 0.467.
    EXPECT_NEAR(stops[1], 1.0f / 3.0f + (2.0f / 3.0f) * 0.2f, 0.02f) << "held at its window's 0.2";
}

TEST(WorkspaceBody, MainSide3RowSplittersStartAtTheMainColumn) {
    WorkspaceGridWindow g(Arrangement::MainSide3);
    const Rect main = g.area(0);
    const Rect side = g.area(1);
    // The line under the first side area. The same height is tried over the main area and then
    // over the side column, so just the x position differs.
    const float row_line = side.max.y + 0.5f;
    g.drag({main.center().x, row_line}, {main.center().x, row_line + 60});
    // The stops are still empty here because no divider has been moved. The first real drag fills
    // in both, which is why the size is 2 further down.
    EXPECT_TRUE(g.workspace().settings.current.row_stops.empty()) << "no row divider over the main area";
    g.drag({side.center().x, row_line}, {side.center().x, row_line + 60});
    const auto& rows = g.workspace().settings.current.row_stops;
    ASSERT_EQ(rows.size(), 2u);
    // The first row divider starts at a third of the height, so a pull of 60 points down has to
    // leave it above 1/3.
    EXPECT_GT(rows[0], 1.0f / 3.0f);
}

TEST(WorkspaceBody, SwitchingAGridToPerRowStartsBothRowsAtX) {
    WorkspaceGridWindow g(Arrangement::Grid);
    auto& layout = g.workspace().settings.current;
    layout.x = 0.3f;
    layout.grid_adjust = GridAdjust::PerRow;
    // The copying happens while a frame is drawn: the first frame in the new mode gives both rows
    // the shared `x`, so the divider does not jump when the mode changes.
    g.w.frame();
    EXPECT_EQ(layout.row_x, (std::array{0.3f, 0.3f}));
    layout.grid_adjust = GridAdjust::PerColumn;
    layout.y = 0.7f;
    // The same for columns, with the shared `y`: both take 0.7.
    g.w.frame();
    EXPECT_EQ(layout.column_y, (std::array{0.7f, 0.7f}));
}

TEST(WorkspaceBody, TheToolPanelLeavesTheBodyItsWholeWidthBelow900Points) {
    WorkspaceGridWindow g(Arrangement::Single);
    g.workspace().tool_panel_open = true;
    g.w.frame();
    const Rect page = g.page();
    // The panel takes its width from the body when the page is at least the minimum wide, the
    // exact minimum included. On a narrower page the area keeps the full width although the panel
    // is open.
    const float expected = page.width() >= kWorkspaceToolPanelMinBody ? page.width() - kWorkspaceToolPanelWidth
                                                                       : page.width();
    EXPECT_EQ(g.area(0).width(), expected);
}

// Screenshots in both palettes, to be looked at.
class WorkspaceBodyLooks : public ::testing::TestWithParam<bool> {};

TEST_P(WorkspaceBodyLooks, GridsZoomAndFullScreenHeaders) {
    const bool dark = GetParam();
    const std::string palette = dark ? "dark" : "light";
    WorkspaceGridWindow g(Arrangement::Grid);
    if (dark) g.app().theme = vorlinth_desktop_prefs::ThemeMode::Dark;
    using vorlinth_sessions::SessionState;
    std::vector<vorlinth_sessions::TerminalSession> sessions;
    sessions.push_back(body_session("build@local", SessionState::Connected));
    sessions.push_back(body_session("logs@local", SessionState::Connecting));
    sessions.push_back(body_session("failed@local", SessionState::Failed, false));
    sessions.push_back(body_session("closed@local", SessionState::Closed, false));
    const std::string_view text = "$ make -j4\r\n[ 12%] Building CXX object core.o\r\n[100%] Linking\r\n$ ";
    // Lines end in \r\n because a terminal moves down on \n alone without going back to the first
    // column.
    sessions[0].screen.feed(text);
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        // The id is read before the next line moves the session away.
        g.workspace().slots[i] = sessions[i].session_id;
        g.app().session_registry.sessions.push_back(std::move(sessions[i]));
    }
    g.shoot("workspace-grid-" + palette);
    g.workspace().settings.current.arrangement = Arrangement::MainSide3;
    g.workspace().slots = {};
    // The local `sessions` were moved from above, so the id has to come from the registry.
    // Clearing the slots first leaves the three side areas without a session.
    g.workspace().slots[0] = g.app().session_registry.sessions[0].session_id;
    g.workspace().settings.current.panes[2] = {Pane::Kind::Hacker, {}};
    g.workspace().focused_area = 1;
    g.shoot("workspace-mainside3-" + palette);
    g.workspace().zoomed_area = 0;
    g.shoot("workspace-zoomed-" + palette);
    g.workspace().zoomed_area.reset();
    g.workspace().fullscreen = true;
    g.w.frame();
    // Holds the pointer over the first side area's header, so the picture shows how headers look
    // in full screen with the pointer on one.
    g.move({g.area(1).center().x, g.area(1).min.y + 14});
    g.shoot("workspace-fullscreen-" + palette);
}

// Runs the test with false and true, giving one set of pictures in the light palette and one in
// the dark.
INSTANTIATE_TEST_SUITE_P(Palettes, WorkspaceBodyLooks, ::testing::Bool());

}  // namespace
}  // namespace vorlinth_desktop
