// The workspace settings' window and area rows as a person uses them, over a
// monitor list the test gives: what each monitor's row offers, the requests
// it leaves for the next placement pass and what that pass makes of them,
// the divider modes and the filling and emptying of the areas.
#include "vorlinth_desktop/settings/workspace_rows.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "kestrune_ui_kit/settings/settings_page_column.hpp"
#include "kestrune_ui_kit/themes/theme_style.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/settings/settings_window.hpp"
#include "vorlinth_desktop/settings/workspace_settings_pages.hpp"
#include "vorlinth_desktop/workspace/session_placement.hpp"
#include "vorlinth_desktop/workspace/workspace_windows.hpp"
#include "workspace_settings_page.hpp"

namespace vorlinth_desktop {
namespace workspace_rows_test {

using ui_toolkit::AccessRole;
using ui_toolkit::PixelRect;
using vorlinth_desktop_prefs::workspace::Arrangement;
using vorlinth_desktop_prefs::workspace::GridAdjust;
using vorlinth_desktop_prefs::workspace::Pane;

using testing::kLeft;
using testing::kRight;
using testing::kTwoMonitors;

using testing::WorkspacePage;

// Clicks the window and area rows on the drawn page and reads the state behind them. Switching,
// opening and creating only leave requests in the shared state; p.pass() runs the placement that
// carries them out, so the tests look both before and after it. The area rows change the layout at
// once and need no pass. An assigned monitor is stored as a point, and it belongs to the monitor
// whose rectangle holds that point. The left monitor spans 1920 × 1080 from the origin, and the
// right one 1280 × 1024 from x = 1920.
TEST(WorkspaceWindowRows, AMonitorWithAWindowOffersItAndItsSwitchTheOtherOnlyCreation) {
    WorkspacePage p;
    p.layout().monitor = std::array<std::int32_t, 2>{960, 540};
    p.pass();
    EXPECT_TRUE(p.shows("모니터 1\n1920 × 1080"));
    EXPECT_TRUE(p.shows("모니터 2\n1280 × 1024"));
    EXPECT_NE(p.node(AccessRole::Button, "현재 창"), nullptr) << "the main window is the one drawn";
    const auto* on = p.node(AccessRole::CheckBox, "모니터 1");
    ASSERT_NE(on, nullptr);
    EXPECT_EQ(on->selected, std::optional(true));
    EXPECT_EQ(p.node(AccessRole::CheckBox, "모니터 2"), nullptr);
    EXPECT_EQ(p.count(AccessRole::Button, "작업 공간 만들기"), 1);

    // The same monitor seen from another window: its button reads "열기"
    // and brings the main window (the nil id) to the front.
    testing::DialogWindow other({700, 200});
    // The row writes its request here. It stays empty until the button is clicked.
    std::optional<Uuid> focus;
    other.draw = [&](ui_toolkit::Ui& ui) {
        // The current id is a fresh one that matches no window, so the row takes the main window
        // for another window and offers to open it.
        const WorkspaceWindowRow row{.monitor = kLeft,
                                     .window = window_on_monitor(p.ws().shared->window_list, kLeft),
                                     .current = Uuid::new_v4(),
                                     .shared = *p.ws().shared,
                                     .focus_request = focus};
        settings_item_workspace_window(ui, settings_window_colors(ui.ctx()), "모니터 1", "1920 × 1080", row);
    };
    other.frames(3);
    ASSERT_TRUE(other.click("열기"));
    // An optional holding the nil id is a request for the main window, while an empty optional
    // means that nothing was asked for. The comparison has to tell the two apart.
    EXPECT_EQ(focus, std::optional(Uuid{}));
}

TEST(WorkspaceWindowRows, TheFirstWorkspaceOnAMonitorHasItsSwitchAndOnlyWindowsKeepEachOtherOff) {
    WorkspacePage p;
    // This point and the extra window's (100, 100) both lie on the left monitor, so two workspaces
    // share it while the main one is switched off.
    p.layout().monitor = std::array<std::int32_t, 2>{960, 540};
    p.layout().enabled = false;
    workspace_records::Window extra;
    extra.id = Uuid::new_v4();
    extra.layout.monitor = std::array<std::int32_t, 2>{100, 100};
    open_workspace_window(*p.app, extra);
    p.pass();
    // Stops here if the pass has switched the extra window off, as the checks below need it on
    // from the start.
    ASSERT_TRUE(p.ws().find_window(extra.id)->workspace.settings.current.enabled);

    const auto* shown = p.node(AccessRole::CheckBox, "모니터 1");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->selected, std::optional(false)) << "the main window's switch, first in the list";
    EXPECT_NE(p.node(AccessRole::Button, "현재 창"), nullptr);
    ASSERT_TRUE(p.click(AccessRole::CheckBox, "모니터 1"));
    EXPECT_FALSE(p.layout().enabled) << "nothing changes before the next pass";
    // The click leaves exactly one toggle, and it names the nil id: the main window, not the extra
    // one on the same monitor.
    ASSERT_EQ(p.ws().shared->active_toggles.size(), 1u);
    EXPECT_EQ(p.ws().shared->active_toggles[0].workspace, Uuid{});

    p.pass();
    EXPECT_TRUE(p.layout().enabled);
    EXPECT_EQ(p.node(AccessRole::CheckBox, "모니터 1")->selected, std::optional(true));
    // The main window's workspace takes its monitor by itself: it keeps no
    // window the user opened beside it off.
    EXPECT_TRUE(p.ws().find_window(extra.id)->workspace.settings.current.enabled);

    // A second window on that monitor: the first window in the list keeps it.
    workspace_records::Window second;
    second.id = Uuid::new_v4();
    // Also on the left monitor, which now has three workspaces: the main one, the first extra
    // window and this one. The pass switches only this one off.
    second.layout.monitor = std::array<std::int32_t, 2>{200, 200};
    open_workspace_window(*p.app, second);
    p.pass();
    EXPECT_TRUE(p.ws().find_window(extra.id)->workspace.settings.current.enabled);
    EXPECT_FALSE(p.ws().find_window(second.id)->workspace.settings.current.enabled)
        << "one switched-on extra window per monitor, the first in the list";
}

TEST(WorkspaceWindowRows, AMonitorHoldsItsLeftAndTopEdgesButNotItsRightAndBottomOnes) {
    struct Case {
        std::array<std::int32_t, 2> point;
        std::optional<PixelRect> monitor;
    };
    // The right monitor covers x from 1920 up to 3199 and y up to 1023. So (1920, 0) is already
    // its own and no longer the left one's, while (1920, 1024) lies below it and (3200, 10) beside
    // it.
    const Case cases[] = {
        {{0, 0}, kLeft},          {{1919, 1079}, kLeft}, {{1920, 0}, kRight},
        {{1920, 1023}, kRight},   {{1920, 1024}, {}},    {{3200, 10}, {}},
        {{-1, 10}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.point));
        EXPECT_EQ(monitor_holding(kTwoMonitors, c.point), c.monitor);
        // A list with a single window at the point shows that the look-up by monitor follows the
        // same edges.
        const std::vector<WorkspaceWindowEntry> list{{.monitor = c.point, .workspace = Uuid::new_v4()}};
        // For a point outside both monitors c.monitor is empty and equals neither rectangle, so
        // the window must be found on neither.
        for (const PixelRect& m : kTwoMonitors)
            EXPECT_EQ(window_on_monitor(list, m).has_value(), c.monitor == m);
    }
}

TEST(WorkspaceWindowRows, EveryClickOnOpenOpensOneMoreWindowAtTheNextPass) {
    WorkspacePage p;
    ASSERT_TRUE(p.click(AccessRole::Button, "열기"));
    ASSERT_TRUE(p.click(AccessRole::Button, "열기"));
    // The requests are counted, not flagged, so two clicks before one pass give two windows.
    EXPECT_EQ(p.ws().shared->new_window_requests, 2u);
    EXPECT_TRUE(p.ws().windows.empty()) << "opened by the pass, not by the click";
    p.pass();
    EXPECT_EQ(p.ws().windows.size(), 2u);
    // The pass has to set the count back to zero. If the 2 stayed, the next click would make it 3
    // and the following pass would end with five windows, not three.
    EXPECT_EQ(p.ws().shared->new_window_requests, 0u);
    ASSERT_TRUE(p.click(AccessRole::Button, "열기"));
    p.pass();
    EXPECT_EQ(p.ws().windows.size(), 3u);
}

TEST(WorkspaceWindowRows, CreateOpensAWindowOnItsMonitorUnlessOneTookItMeanwhile) {
    WorkspacePage p;
    p.pass();
    // No workspace has a monitor yet, so both rows offer to create one.
    ASSERT_EQ(p.count(AccessRole::Button, "작업 공간 만들기"), 2);
    // With two buttons of the same label the click goes to the first, which is the left monitor's.
    ASSERT_TRUE(p.click(AccessRole::Button, "작업 공간 만들기"));
    ASSERT_EQ(p.ws().shared->monitor_open_requests.size(), 1u);
    p.pass();
    ASSERT_EQ(p.ws().windows.size(), 1u);
    // The new window is assigned to the middle of its monitor: 1920 / 2 = 960 and 1080 / 2 = 540.
    EXPECT_EQ(p.ws().windows[0].workspace.settings.current.monitor, (std::array<std::int32_t, 2>{960, 540}));
    EXPECT_EQ(p.count(AccessRole::Button, "작업 공간 만들기"), 1) << "the left monitor now has its window";

    // The right monitor asked for, then given a window before the pass.
    ASSERT_TRUE(p.click(AccessRole::Button, "작업 공간 만들기"));
    ASSERT_EQ(p.ws().shared->monitor_open_requests.size(), 1u);
    // The left row no longer has this button, so the same click now reaches the right monitor.
    EXPECT_EQ(p.ws().shared->monitor_open_requests[0], kRight);
    // The point (2000, 500) puts the main window on the right monitor while the request for that
    // monitor is still waiting.
    p.layout().monitor = std::array<std::int32_t, 2>{2000, 500};
    // Brings the new point into the window list, where a window on a monitor is looked up. The
    // pass then drops the request instead of opening a second window there.
    rebuild_workspace_window_list(*p.app);
    p.pass();
    EXPECT_EQ(p.ws().windows.size(), 1u) << "no second window on the right monitor";
    EXPECT_EQ(p.count(AccessRole::Button, "작업 공간 만들기"), 0);
}

TEST(WorkspaceWindowRows, TheRestoreRowNeedsAnAssignedPointOnAListedMonitor) {
    struct Case {
        std::optional<std::array<std::int32_t, 2>> point;
        bool row;
        bool note;
    };
    // (2000, 100) lies on the right monitor and gives the restore row. (3200, 100) is just past
    // its right edge, so only the note appears. Without a point there is neither.
    const Case cases[] = {{std::nullopt, false, false}, {std::array<std::int32_t, 2>{2000, 100}, true, false},
                          {std::array<std::int32_t, 2>{3200, 100}, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.point ? ::testing::PrintToString(*c.point) : "none");
        // A new page for each case, so that nothing drawn or assigned for one point stays for the
        // next.
        WorkspacePage p;
        p.layout().monitor = c.point;
        EXPECT_EQ(p.shows("지정 모니터로 복원"), c.row);
        EXPECT_EQ(p.node(AccessRole::Button, "복원") != nullptr, c.row);
        EXPECT_EQ(p.shows("지정 모니터 없음"), c.note);
        EXPECT_TRUE(p.shows("창 옮기기")) << "the move row stays";
    }
    WorkspacePage none;
    // With no monitors known there are no monitor rows, and a hint to move the window with the
    // system takes their place.
    none.monitors.clear();
    EXPECT_TRUE(none.shows("운영체제에서 창을 이동하세요"));
    EXPECT_FALSE(none.shows("모니터 1"));
    EXPECT_NE(none.node(AccessRole::Button, "열기"), nullptr) << "a new window can still be asked for";
}

TEST(WorkspaceWindowRows, RestoreSizesTheWindowToTheMonitorInPointsAndPutsItOnItsCorner) {
    // The monitor is given in pixels and the commands take points, so at a scale of 2 everything
    // is halved: 1280 × 1024 becomes 640 × 512, and the corner (1920, 0) becomes (960, 0).
    const std::vector<ui_toolkit::ViewportCommand> commands =
        restore_to_monitor_commands(kRight, ui_toolkit::ViewportInfo{}, 2.0f);
    // The length is checked before indexing, so a shorter list ends in the failed assertion below
    // and not in a read past its end.
    const auto* size = commands.size() > 3 ? std::get_if<ui_toolkit::command::InnerSize>(&commands[3]) : nullptr;
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->size, (ui_toolkit::Vec2{640, 512}));
    ASSERT_FALSE(commands.empty());
    // The position comes last, after the size, so the window is placed once its size has been set.
    const auto* at = std::get_if<ui_toolkit::command::OuterPosition>(&commands.back());
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(at->pos, (ui_toolkit::Vec2{960, 0}));
    // Only the place of this command is checked, before the size, not the value it carries.
    EXPECT_TRUE(std::get_if<ui_toolkit::command::Resizable>(&commands[2]));
    for (const auto& c : commands)
        EXPECT_FALSE(std::holds_alternative<ui_toolkit::command::Maximized>(c)) << "never maximized";
}

TEST(WorkspaceAreaRows, TheDividerRowOnlyInTheGridAndItsModesKeepTheirPositions) {
    WorkspacePage p(0);
    p.layout().arrangement = Arrangement::Columns;
    // A mode other than the one used later, so it can be seen to survive while its row is not
    // drawn.
    p.layout().grid_adjust = GridAdjust::PerColumn;
    EXPECT_TRUE(p.shows("전체 일시 중지"));
    EXPECT_FALSE(p.shows("분할선 조절"));
    EXPECT_EQ(p.node(AccessRole::RadioButton, "연결 조절"), nullptr);
    EXPECT_TRUE(p.shows("영역 채우기"));
    EXPECT_EQ(p.layout().grid_adjust, GridAdjust::PerColumn) << "kept while the row is away";

    p.layout().arrangement = Arrangement::Grid;
    p.layout().grid_adjust = GridAdjust::Linked;
    // The shared divider position: x seeds the pair for the rows and y the pair for the columns.
    p.layout().x = 0.3f;
    p.layout().y = 0.6f;
    EXPECT_EQ(p.node(AccessRole::RadioButton, "연결 조절")->selected, std::optional(true));
    // The first switch to rows has no stored pair, so both rows take x = 0.3. The column pair
    // stays unset until its own mode is chosen.
    ASSERT_TRUE(p.click(AccessRole::RadioButton, "행별 조절"));
    EXPECT_EQ(p.layout().grid_adjust, GridAdjust::PerRow);
    EXPECT_EQ(p.layout().row_x, (std::array{0.3f, 0.3f})) << "both rows start at the shared position";
    EXPECT_FALSE(p.layout().column_y);

    p.layout().row_x = std::array{0.2f, 0.7f};  // as dragged
    ASSERT_TRUE(p.click(AccessRole::RadioButton, "연결 조절"));
    EXPECT_EQ(p.layout().grid_adjust, GridAdjust::Linked);
    // Now a pair is stored and it wins over the shared position: 0.2 and 0.7 come back, not 0.3
    // twice.
    ASSERT_TRUE(p.click(AccessRole::RadioButton, "행별 조절"));
    EXPECT_EQ(p.layout().row_x, (std::array{0.2f, 0.7f})) << "the earlier pair comes back";
    // The column pair is still unset at this point, so it is filled from y = 0.6.
    ASSERT_TRUE(p.click(AccessRole::RadioButton, "열별 조절"));
    EXPECT_EQ(p.layout().column_y, (std::array{0.6f, 0.6f}));

    ASSERT_TRUE(p.click(AccessRole::RadioButton, "행별 조절"));
    // Resetting changes positions only. The shared one and both pairs go to 0.5, including the
    // column pair that is not in use, and the mode stays as it was.
    ASSERT_TRUE(p.click(AccessRole::Button, "크기 초기화"));
    EXPECT_EQ(p.layout().grid_adjust, GridAdjust::PerRow);
    EXPECT_EQ(p.layout().x, 0.5f);
    EXPECT_EQ(p.layout().y, 0.5f);
    EXPECT_EQ(p.layout().row_x, (std::array{0.5f, 0.5f}));
    EXPECT_EQ(p.layout().column_y, (std::array{0.5f, 0.5f}));
}

TEST(WorkspaceAreaRows, FillingPutsTheFirstTerminalsInTheVisibleAreasAndEmptiesTheRest) {
    WorkspacePage p(0);
    // This arrangement has two visible areas, slots 0 and 1; the later slots are out of sight.
    p.layout().arrangement = Arrangement::Columns;
    const Uuid first = p.add_session("one", false, true);
    (void)p.add_session("sent back", true);
    // The session before this one was sent back and is passed over, so this third one takes slot
    // 1.
    const Uuid third = p.add_session("three");
    const Uuid fourth = p.add_session("four");
    (void)p.add_session("five");
    // Left over from before: a session beyond the visible areas.
    p.ws().slots[5] = fourth;
    // A slot and its pane describe the same area, so both are set to make a believable leftover.
    p.layout().panes[5] = {Pane::Kind::Local, {}};

    ASSERT_TRUE(p.click(AccessRole::Button, "열린 터미널 배치"));
    EXPECT_EQ(p.ws().slots[0], first);
    EXPECT_EQ(p.ws().slots[1], third);
    // Starts at the first hidden slot and runs to the last, so it covers the leftover in slot 5
    // and shows that "four" and "five" were not placed out of sight.
    for (std::size_t slot = 2; slot < workspace_records::kAreaSlots; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_FALSE(p.ws().slots[slot]);
        EXPECT_EQ(p.layout().panes[slot].kind, Pane::Kind::Empty);
    }
    // The kind of a pane follows its session: the first was added with a further flag and becomes
    // Host, the plain one becomes Local.
    EXPECT_EQ(p.layout().panes[0].kind, Pane::Kind::Host);
    EXPECT_EQ(p.layout().panes[1].kind, Pane::Kind::Local);
    EXPECT_EQ(p.ws().shared->session_notices.size(), 2u);

    // "선택 해제" empties all nine and leaves no notice behind.
    p.ws().shared->session_notices.clear();
    // Slot 7 is hidden in this arrangement, so its emptying shows that the button reaches beyond
    // the visible areas.
    p.ws().slots[7] = fourth;
    p.layout().panes[7] = {Pane::Kind::Local, {}};
    ASSERT_TRUE(p.click(AccessRole::Button, "선택 해제"));
    for (std::size_t slot = 0; slot < workspace_records::kAreaSlots; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_FALSE(p.ws().slots[slot]);
        EXPECT_EQ(p.layout().panes[slot].kind, Pane::Kind::Empty);
        // The host stored for an area has to go as well, not only its session and its pane.
        EXPECT_FALSE(p.layout().hosts[slot]);
    }
    EXPECT_TRUE(p.ws().shared->session_notices.empty());

    // Without open terminals filling empties every slot.
    p.app->session_registry.sessions.clear();
    // A leftover session id, so that the emptying can be seen: no session is open any more, and
    // the slots have to end up equal to a new, empty set.
    p.ws().slots[3] = fourth;
    ASSERT_TRUE(p.click(AccessRole::Button, "열린 터미널 배치"));
    EXPECT_EQ(p.ws().slots, workspace_records::TabSlots{});
}

TEST(WorkspaceRowsLooks, TheWindowsAndGeneralPagesInBothPalettes) {
    for (const bool dark : {false, true}) {
        const std::string palette = dark ? "dark" : "light";
        {
            // The inner block closes this page before the next one is opened, so only one is alive
            // at a time.
            WorkspacePage p(1, dark);
            // The main window gets the left monitor, so the picture shows one row with a window
            // and one that offers to create it.
            p.layout().monitor = std::array<std::int32_t, 2>{960, 540};
            p.pass();
            p.window.frames(4);
            p.window.shoot("workspace-rows-windows-" + palette);
        }
        WorkspacePage p(0, dark);
        // The grid is the arrangement that has the divider row, so the picture includes it.
        p.layout().arrangement = Arrangement::Grid;
        p.window.frames(4);
        p.window.shoot("workspace-rows-general-" + palette);
    }
}

}  // namespace workspace_rows_test
}  // namespace vorlinth_desktop
