// The workspace tool panel: docked or floating by the workspace's width,
// its status, layout cells and closed state, its list (sections, cursor,
// choosing and dragging rows) and the area menu, with screenshots in both
// palettes.
#include "vorlinth_desktop/workspace/tool_panel.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app_state_fixture.hpp"
#include "frame_window.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "test_support/temp_dir.hpp"
#include "ui_toolkit/label_check.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/workspace/area_menu.hpp"
#include "vorlinth_desktop/workspace/session_placement.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"

namespace vorlinth_desktop {
namespace tool_panel_test {

using ui_toolkit::PixelRect;
using ui_toolkit::Rect;
using ui_toolkit::Vec2;
using vorlinth_desktop_prefs::workspace::Arrangement;
using vorlinth_desktop_prefs::workspace::Pane;
using vorlinth_desktop_prefs::workspace::SceneKind;
using vorlinth_sessions::SessionState;
using vorlinth_sessions::TerminalSession;

// At 900 points the panel docks and the wide flag decides; at 899 it floats and the narrow flag
// decides. The areas' width leaves the panel's 288 points out whether or not the panel is shown:
// 900 - 288 = 612. At 200 points the panel shrinks to the full width and 0 is left.
TEST(ToolPanelPlacement, NineHundredPointsDockTheFlagOfTheModeCounts) {
    struct Case {
        float width;
        bool wide_open, narrow_open;
        bool narrow, shown;
        float panel_width, areas_width;
    };
    const Case cases[] = {
        {900, true, false, false, true, 288, 612}, {899, true, false, true, false, 288, 611},
        {899, false, true, true, true, 288, 611},  {900, false, true, false, false, 288, 612},
        {200, false, true, true, true, 200, 0},
    };
    for (const Case& c : cases) {
        // The rectangle starts at x = 10 and not at 0, so a result that mixes up a width with a
        // right edge shows up in the checks.
        const ToolPanelPlacement p = tool_panel_placement({{10, 20}, {10 + c.width, 520}}, c.wide_open, c.narrow_open);
        EXPECT_EQ(p.narrow, c.narrow) << c.width;
        EXPECT_EQ(p.shown, c.shown) << c.width;
        EXPECT_FLOAT_EQ(p.panel.width(), c.panel_width) << c.width;
        EXPECT_FLOAT_EQ(p.panel.max.x, 10 + c.width) << "at the right edge";
        EXPECT_FLOAT_EQ(p.panel.height(), 500);
        EXPECT_FLOAT_EQ(p.areas_width, c.areas_width) << c.width;
    }
    // Toggling flips the flag of the current mode. In narrow mode the floating flag goes from
    // false to true, and once the mode is wide the docked flag goes from true to false, each
    // leaving the other as it was.
    TerminalWorkspace workspace;
    workspace.tool_panel_open = true;
    workspace.narrow_mode = true;
    toggle_tool_panel(workspace);
    EXPECT_TRUE(workspace.narrow_tool_panel_open);
    EXPECT_TRUE(workspace.tool_panel_open) << "a narrow workspace leaves the docked panel's flag";
    EXPECT_TRUE(tool_panel_shown(workspace));
    workspace.narrow_mode = false;
    toggle_tool_panel(workspace);
    EXPECT_FALSE(workspace.tool_panel_open);
    EXPECT_TRUE(workspace.narrow_tool_panel_open);
}

// Each step adds a condition while the earlier ones still hold, which fixes the precedence: a
// missing monitor wins over a stopped workspace, and a stopped one wins over a changed
// configuration.
TEST(ToolPanelStatus, TheFirstRuleThatHoldsNamesTheWorkspace) {
    const std::vector<PixelRect> monitors{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    TerminalWorkspace w;
    auto& layout = w.settings.current;
    EXPECT_EQ(workspace_status_label(w, monitors), "활성");
    layout.arrangement = Arrangement::Columns;
    // Two columns show areas 0 and 1, so area 5 is out of sight.
    layout.panes[5] = Pane::host(Uuid::new_v4());
    EXPECT_EQ(workspace_status_label(w, monitors), "활성") << "a hidden host area does not count";
    layout.panes[1] = Pane::host(Uuid::new_v4());
    EXPECT_EQ(workspace_status_label(w, monitors), "연결되지 않은 영역");
    // A host area counts as connected once its slot holds a session id; no such session has to be
    // registered here.
    w.slots[1] = Uuid::new_v4();
    EXPECT_EQ(workspace_status_label(w, monitors), "활성");
    // The saved layout is the default one, while the current one has two columns and two host
    // areas, so they differ.
    w.settings.saved.push_back({.id = Uuid::new_v4(), .name = "a", .layout = {}, .desktop = {}});
    w.settings.active = w.settings.saved[0].id;
    EXPECT_EQ(workspace_status_label(w, monitors), "변경됨");
    *w.pause_all = true;
    EXPECT_EQ(workspace_status_label(w, monitors), "비활성");
    *w.pause_all = false;
    layout.enabled = false;
    EXPECT_EQ(workspace_status_label(w, monitors), "비활성");
    // The second monitor starts at 1920 and is 1280 wide, so its columns run from 1920 to 3199 and
    // 3200 is the first one past it.
    layout.monitor = std::array<std::int32_t, 2>{3200, 10};
    EXPECT_EQ(workspace_status_label(w, monitors), "지정 모니터 없음") << "x = left + width lies outside";
    // The last pixel of the second monitor, 1920 + 1280 - 1 and 1024 - 1. The monitor is found
    // again, so the label falls back to the next rule, the switched-off layout.
    layout.monitor = std::array<std::int32_t, 2>{3199, 1023};
    EXPECT_EQ(workspace_status_label(w, monitors), "비활성");
    EXPECT_EQ(workspace_status_label(w, {}), "지정 모니터 없음") << "no monitor listed";
}

// A layout remembers its monitor as the centre pixel of that monitor. For the second one this is
// 1920 + 1280 / 2 = 2560 and 1024 / 2 = 512.
TEST(ToolPanelMonitor, TheWindowsCentreAssignsTheMonitorHoldingItOnce) {
    const std::vector<PixelRect> monitors{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    workspace_records::WorkspaceLayout layout;
    assign_workspace_monitor(layout, std::nullopt, 1, monitors);
    EXPECT_FALSE(layout.monitor) << "no window rectangle yet";
    // Centre (1100, 300) points at 2 pixels per point: (2200, 600), the second monitor.
    assign_workspace_monitor(layout, Rect{{1000, 200}, {1200, 400}}, 2, monitors);
    EXPECT_EQ(layout.monitor, (std::array<std::int32_t, 2>{2560, 512}));
    // This window lies on the first monitor, but the layout already has one, and an assigned
    // monitor is kept.
    assign_workspace_monitor(layout, Rect{{0, 0}, {10, 10}}, 1, monitors);
    EXPECT_EQ(layout.monitor, (std::array<std::int32_t, 2>{2560, 512})) << "never replaced here";
    workspace_records::WorkspaceLayout off;
    // The centre is (5050, 50), right of both monitors, which end at 3200.
    assign_workspace_monitor(off, Rect{{5000, 0}, {5100, 100}}, 1, monitors);
    EXPECT_FALSE(off.monitor) << "on no monitor";
    const float nan = std::nanf("");
    // With NaN read as 0 the centre becomes (0, 0), which lies on the first monitor, so its centre
    // (960, 540) is stored.
    assign_workspace_monitor(off, Rect{{nan, nan}, {nan, nan}}, 1, monitors);
    EXPECT_EQ(off.monitor, (std::array<std::int32_t, 2>{960, 540})) << "not a number reads as 0";

    // A monitor another active workspace holds is not taken: the one-per-
    // monitor rule would switch one of the two off. Another one is.
    const std::vector<std::array<std::int32_t, 2>> held{{100, 100}};
    workspace_records::WorkspaceLayout beside;
    // The centre (900, 500) lies on the held first monitor, so nothing is assigned.
    assign_workspace_monitor(beside, Rect{{800, 400}, {1000, 600}}, 1, monitors, held);
    EXPECT_FALSE(beside.monitor) << "the first monitor is held";
    // Still unassigned, the same layout can now take the second monitor, because the centre is
    // (2100, 500).
    assign_workspace_monitor(beside, Rect{{2000, 400}, {2200, 600}}, 1, monitors, held);
    EXPECT_EQ(beside.monitor, (std::array<std::int32_t, 2>{2560, 512}));
}

// Of the five entries four drop out, each for a reason of its own: the nil id of the main window,
// the asking window's own id, a window that is not active, and one with no monitor.
TEST(ToolPanelMonitor, AWindowYieldsOnlyToTheOtherActiveExtraWindowsAndTheMainWindowToNone) {
    TerminalWorkspace w;
    w.id = Uuid::new_v4();
    w.shared->window_list = {
        {.monitor = std::array<std::int32_t, 2>{960, 540}, .workspace = Uuid{}, .active = true},
        {.monitor = std::array<std::int32_t, 2>{2560, 512}, .workspace = w.id, .active = true},
        {.monitor = std::array<std::int32_t, 2>{3000, 500}, .workspace = Uuid::new_v4(), .active = true},
        {.monitor = std::array<std::int32_t, 2>{5000, 500}, .workspace = Uuid::new_v4(), .active = false},
        {.monitor = std::nullopt, .workspace = Uuid::new_v4(), .active = true},
    };
    EXPECT_EQ(monitors_held_by_others(w), (std::vector<std::array<std::int32_t, 2>>{{3000, 500}}))
        << "not the main window's, its own, a switched-off one or one without a monitor";
    TerminalWorkspace main;
    // The main state reads the very same list, so its empty result comes from its nil id and not
    // from an empty list.
    main.shared = w.shared;
    EXPECT_TRUE(monitors_held_by_others(main).empty()) << "the main window takes the monitor it is on";
}

// Choosing the current arrangement again still ends the zoom but keeps the boundaries and the
// focus. Choosing another one clears the boundaries, which were meant for three columns and three
// rows.
TEST(ToolPanelLayoutCells, AChangeResetsTheBoundariesAndEveryClickEndsTheZoom) {
    TerminalWorkspace w;
    auto& layout = w.settings.current;
    layout.arrangement = Arrangement::Grid33;
    layout.col_stops = {0.2f, 0.7f};
    layout.row_stops = {0.3f, 0.6f};
    w.focused_area = 8;
    w.zoomed_area = 4;
    choose_layout_cell(w, Arrangement::Grid33);
    EXPECT_EQ(layout.col_stops.size(), 2u) << "the current cell keeps the boundaries";
    EXPECT_FALSE(w.zoomed_area);
    EXPECT_EQ(w.focused_area, 8);
    // Two columns leave areas 0 and 1, so the focus on area 8 has to move and goes to 0.
    choose_layout_cell(w, Arrangement::Columns);
    EXPECT_EQ(layout.arrangement, Arrangement::Columns);
    EXPECT_TRUE(layout.col_stops.empty());
    EXPECT_TRUE(layout.row_stops.empty());
    EXPECT_EQ(w.focused_area, 0) << "area 8 is gone";
    EXPECT_FLOAT_EQ(tool_panel_footer_height(w), 196);
    // A state with a nil id is the main window's. Giving it an id makes it an extra window, and
    // the footer loses 34 points, from 196 to 162.
    w.id = Uuid::new_v4();
    EXPECT_FLOAT_EQ(tool_panel_footer_height(w), 162) << "an extra window has no configurations";
}

// The main window on the workspace tab, its tool panel open.
struct PanelScreen {
    // The default width of 1280 docks the panel; a test passes less than 900 to get the floating
    // one. The vault is opened in this screen's own temporary folder.
    explicit PanelScreen(float width = 1280, bool dark = false)
        : width(width), w(vorlinth_vault_service::VaultService::open(data / "vault.json"), width) {
        if (dark) w.app->theme = vorlinth_desktop_prefs::ThemeMode::Dark;
        ensure_workspace(*w.app);
        w.app->current_tab = DesktopTab{DesktopTab::Workspace{}};
        ws().tool_panel_open = true;
        // Both flags are set, so the panel is open whichever mode the width leads to.
        ws().narrow_tool_panel_open = true;
        settle();
    }
    TerminalWorkspace& ws() { return w.app->workspace; }
    DesktopApp& app() { return *w.app; }
    // Tests read the output of the last frame, so a state they set directly becomes visible only
    // after drawing. Several frames let follow-up changes of one frame show in the next.
    void settle() {
        for (int i = 0; i < 3; ++i)
            w.frame();
    }
    // Registers a session without a real connection behind it. The id is read before the move,
    // because the local object must not be used afterwards.
    Uuid add_session(std::string title, SessionState state = SessionState::Connected) {
        TerminalSession s(std::move(title));
        s.status = state;
        const Uuid id = s.session_id;
        app().session_registry.sessions.push_back(std::move(s));
        return id;
    }
    // Draws a frame straight after the event, so successive moves are handled one at a time and
    // not as one batch.
    void move(Vec2 at) {
        w.platform().input(w.window())->push(ui_toolkit::PointerMoved{at});
        w.frame();
    }
    void button(Vec2 at, bool pressed, ui_toolkit::PointerButton which = ui_toolkit::PointerButton::Primary) {
        w.platform()
            .input(w.window())
            ->push(ui_toolkit::PointerButtonEvent{.pos = at, .button = which, .pressed = pressed});
        w.frame();
    }
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on to its own
    // checks.
    void double_click(std::string_view label) {
        const auto* n = in_panel(label);
        ASSERT_NE(n, nullptr) << label;
        // Copied before the next frame, since the node belongs to the last output and that is
        // replaced when a frame is drawn.
        const Vec2 at = n->rect.center();
        move(at);
        auto* input = w.platform().input(w.window());
        // Both clicks go in at the same position and the same clock time with no frame in between,
        // so they count as a double click.
        for (int i = 0; i < 2; ++i) {
            input->pointer_button(at, ui_toolkit::PointerButton::Primary, true, w.clock);
            input->pointer_button(at, ui_toolkit::PointerButton::Primary, false, w.clock);
        }
        settle();
    }
    // The pointer is moved there first, so the area under it is known before the press. The last
    // frames give the menu time to open.
    void right_click(Vec2 at) {
        move(at);
        button(at, true, ui_toolkit::PointerButton::Secondary);
        button(at, false, ui_toolkit::PointerButton::Secondary);
        settle();
    }
    // The widget labelled `label` in the panel (the tab strip and the menu
    // bar have some of the same names).
    const ui_toolkit::AccessNode* in_panel(std::string_view label) {
        // The panel takes the rightmost 288 points: in a window 1280 wide it starts at 992. Half a
        // point of tolerance absorbs rounding. The returned node is valid until the next frame
        // replaces the output.
        const float left = width - 288;
        for (const auto& n : w.last_output().access)
            if (n.label == label && n.rect.min.x >= left - 0.5f) return &n;
        return nullptr;
    }
    bool shows(std::string_view label) { return in_panel(label) != nullptr; }
    bool click(std::string_view label) { return w.click(in_panel(label)); }
    // An area's header title that starts with `title`, below the tab strip.
    Vec2 area_header(std::string_view title) {
        // Rows of the docked panel can carry the same title as an area, so labels from the panel's
        // left edge on are passed over while it is open. The result is a point inside the title,
        // or (0, 0) if no title matches.
        for (const auto& n : w.last_output().access)
            if (n.label.starts_with(title) && n.rect.min.y > 70 && n.role == ui_toolkit::AccessRole::Label &&
                !(ws().tool_panel_open && n.rect.min.x >= width - 288))
                return {n.rect.min.x + 20, n.rect.center().y};
        return {};
    }
    // Draws first, so that a state set just before the call is in the picture.
    void shoot(const std::string& name) {
        settle();
        w.shoot(name);
    }
    // The order of these three members matters: the window is built from the width and from a path
    // in the folder. Being declared last, it is also destroyed first, while the folder still
    // exists.
    float width;
    test_support::TempDir data{"vorlinth-desktop-tool-panel"};
    testing::FrameWindow w;
};

TEST(ToolPanel, DockedInAWideWindowAndItsCloseButtonReachesThePreferences) {
    PanelScreen s;
    ASSERT_TRUE(s.shows("열린 세션") || s.shows("새로 연결")) << "the list's first section";
    EXPECT_TRUE(s.shows("작업 공간 1")) << "the head is in the panel at the right edge";
    EXPECT_TRUE(s.shows("활성"));
    EXPECT_FALSE(s.ws().narrow_mode);
    // The same label names an entry of the area menu, so the node is looked up as a button.
    ASSERT_TRUE(s.w.click(s.w.button("도구 패널")));
    EXPECT_FALSE(s.ws().tool_panel_open);
    EXPECT_TRUE(s.ws().narrow_tool_panel_open) << "the floating panel's flag stays";
    // The closed state has to be in the snapshot that the preferences are written from, or the
    // panel would be open again at the next start.
    EXPECT_TRUE(s.app().prefs_snapshot().workspace_tool_panel_closed);
    EXPECT_FALSE(s.shows("새로 연결"));
}

TEST(ToolPanel, ALayoutCellChangesTheArrangementAndTheFooterSwitchStopsTheWorkspace) {
    PanelScreen s;
    ASSERT_TRUE(s.click("1 × 2"));
    EXPECT_EQ(s.ws().settings.current.arrangement, Arrangement::Columns);
    // The docked panel leaves 1280 - 288 = 992 points, too few for four columns, so the cell is
    // disabled.
    const auto* four = s.in_panel("1 × 4");
    ASSERT_NE(four, nullptr);
    EXPECT_FALSE(four->enabled) << "992 points left for the areas";
    // Clicking the disabled cell anyway shows that it does nothing: the two columns stay.
    s.w.click(four);
    EXPECT_EQ(s.ws().settings.current.arrangement, Arrangement::Columns);
    ASSERT_TRUE(s.w.click(s.w.node(ui_toolkit::AccessRole::CheckBox, "이 작업 공간 사용")));
    EXPECT_FALSE(s.ws().settings.current.enabled);
    EXPECT_TRUE(s.shows("비활성"));
}

// The footer's menus sit at the window's foot: the configurations' menu
// opens upwards whole, its last rows ("이름 바꾸기", "삭제") in reach
// without scrolling, and "삭제" takes the active configuration away.
TEST(ToolPanelFooter, TheConfigurationsMenuOpensUpwardsWithEveryRowInTheWindow) {
    PanelScreen s;
    for (int i = 0; i < 4; ++i) {
        workspace_records::SavedLayout saved;
        saved.id = Uuid::new_v4();
        saved.name = "구성 " + std::to_string(i + 1);
        s.ws().settings.saved.push_back(saved);
        // Set again on each pass, so the fourth configuration ends up active and its name is the
        // one on the menu's button.
        s.ws().settings.active = saved.id;
    }
    s.settle();
    const ui_toolkit::AccessNode* opener = nullptr;
    for (const auto& n : s.w.last_output().access)
        if (n.role == ui_toolkit::AccessRole::Button && n.label.starts_with("구성 4")) opener = &n;
    ASSERT_NE(opener, nullptr);
    // The rectangle is copied because the click draws a new output, after which the opener must
    // not be read any more.
    const ui_toolkit::Rect button = opener->rect;
    ASSERT_TRUE(s.w.click(opener));
    s.settle();
    std::vector<const ui_toolkit::AccessNode*> rows;
    for (const auto& n : s.w.last_output().access)
        if (n.role == ui_toolkit::AccessRole::MenuItem) rows.push_back(&n);
    ASSERT_GE(rows.size(), 8u) << "four configurations, save, save as, rename and delete";
    for (const auto* row : rows) {
        EXPECT_GE(row->rect.min.y, 0) << row->label;
        // 760 is the height of the test window. Together with the check against 0, it shows that
        // no row is cut off at either edge.
        EXPECT_LE(row->rect.max.y, 760) << row->label << " lies below the window's edge";
        EXPECT_LE(row->rect.max.y, button.min.y) << row->label << ": the menu stands above its button";
    }
    s.shoot("tool-panel-configuration-menu");
    const auto* remove = s.w.node(ui_toolkit::AccessRole::MenuItem, "삭제");
    ASSERT_NE(remove, nullptr);
    ASSERT_TRUE(s.w.click(remove));
    EXPECT_EQ(s.ws().settings.saved.size(), 3u);
    // Deleting the active configuration leaves none active; a remaining one does not take its
    // place.
    EXPECT_FALSE(s.ws().settings.active);
}

// Keys act on the row the cursor is on, and a single click is enough to put it there. Enter and a
// double click both place the row into whichever area has the focus at that moment.
TEST(ToolPanelList, EnterAndDoubleClickPutTheirRowIntoTheFocusedArea) {
    PanelScreen s;
    const Uuid one = s.add_session("alpha");
    const Uuid two = s.add_session("beta", SessionState::Connecting);
    s.ws().settings.current.arrangement = Arrangement::Columns;
    s.ws().focused_area = 1;
    s.settle();
    // The screen was built without sessions, so the section of new connections is the open one and
    // the click is needed to bring up the session rows.
    ASSERT_TRUE(s.click("열린 세션")) << "it opened with no session yet: \"새로 연결\" is open";
    ASSERT_TRUE(s.click("alpha"));
    s.w.press(ui_toolkit::Key::ArrowDown);
    s.w.press(ui_toolkit::Key::Enter);
    s.settle();
    EXPECT_EQ(s.ws().slots[1], two) << "the cursor moved to the second row";
    EXPECT_TRUE(s.ws().focus_request || s.ws().focused_area == 1);
    // Areas count from 0 in the code and from 1 in labels, so area 1 reads as "영역 2".
    EXPECT_TRUE(s.shows("beta · 영역 2")) << "the row names its area";
    // The cursor is already on the last row. If it wrapped round to the first, Enter would put
    // "alpha" into the area.
    s.w.press(ui_toolkit::Key::ArrowDown);
    s.w.press(ui_toolkit::Key::Enter);
    s.settle();
    EXPECT_EQ(s.ws().slots[1], two) << "the last row stays the cursor";
    // Moves the cursor up to "alpha" before leaving the list. If Enter still worked after Escape,
    // slot 1 would now change to that session, so the check below can tell the difference.
    s.w.press(ui_toolkit::Key::ArrowUp);
    s.w.press(ui_toolkit::Key::Escape);
    s.w.press(ui_toolkit::Key::Enter);
    EXPECT_EQ(s.ws().slots[1], two) << "Escape ended the list mode";
    // With the focus on the other area, the double click fills slot 0 and has to leave "beta" in
    // slot 1.
    s.ws().focused_area = 0;
    s.settle();
    s.double_click("alpha");
    EXPECT_EQ(s.ws().slots[0], one);
    EXPECT_EQ(s.ws().slots[1], two);
}

TEST(ToolPanelList, SectionsOpenOneAtATimeAndASceneGoesIntoTheArea) {
    PanelScreen s;
    // No sessions: "새로 연결" opens first.
    EXPECT_TRUE(s.shows("로컬 터미널"));
    EXPECT_FALSE(s.shows("전체 현황"));
    // Opening a section closes the one that was open, and clicking the heading of the open section
    // closes it too, as the end of this test shows.
    ASSERT_TRUE(s.click("연출"));
    EXPECT_FALSE(s.shows("로컬 터미널")) << "one section at a time";
    ASSERT_TRUE(s.shows("해커 관제"));
    s.double_click("해커 관제");
    // A scene needs two entries: the pane's kind says that the area shows one, and the scene list
    // at the same index says which.
    EXPECT_EQ(s.ws().settings.current.panes[0].kind, Pane::Kind::Hacker);
    EXPECT_EQ(s.ws().settings.current.scenes[0], SceneKind::Deck);
    EXPECT_TRUE(s.shows("해커 관제 · 영역 1"));
    EXPECT_TRUE(s.ws().tool_panel_open) << "a docked panel stays open";
    ASSERT_TRUE(s.click("연출"));
    EXPECT_FALSE(s.shows("해커 관제 · 영역 1")) << "closed: no section is open";
    EXPECT_FALSE(s.shows("로컬 터미널"));
}

TEST(ToolPanelList, ASearchOpensEverySectionAndOneThatMatchesNothingLeavesNoneOpen) {
    PanelScreen s;
    s.add_session("prod-web");
    s.settle();
    const auto* field = s.w.field("세션 · 호스트 검색");
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(s.w.click(field));
    // The word is part of two rows in the new connections section but not of the session's name,
    // so the filter has to show the first two and hide the third.
    s.w.type("터미널");
    s.settle();
    EXPECT_TRUE(s.shows("로컬 터미널"));
    EXPECT_TRUE(s.shows("관리자 터미널"));
    EXPECT_FALSE(s.shows("prod-web"));
    // Set directly in the state, which does the same as typing and saves clearing the field by
    // keys.
    s.ws().tool_panel_search = "zzz-nothing";
    s.settle();
    EXPECT_FALSE(s.shows("열린 세션"));
    EXPECT_FALSE(s.shows("새로 연결"));
    s.ws().tool_panel_search.clear();
    s.settle();
    EXPECT_TRUE(s.shows("열린 세션")) << "the sections are back";
    // The search that matched nothing closed the open section, and clearing the text brings back
    // the headings alone.
    EXPECT_FALSE(s.shows("prod-web")) << "but none is open";
}

TEST(ToolPanelList, TheFloatingPanelClosesAfterAChoiceAndALocalTerminalGoesIntoTheArea) {
    // 760 points is below the 900 needed for docking, so the panel floats over the areas.
    PanelScreen s(760);
    ASSERT_TRUE(s.ws().narrow_mode);
    const auto* local = s.w.node("로컬 터미널");
    ASSERT_NE(local, nullptr) << "the floating panel is open";
    // The floating panel is also 288 points wide and at the right edge, so its rows start beyond
    // 760 - 288 = 472.
    EXPECT_GT(local->rect.min.x, 760 - 288);
    const std::size_t before = s.app().session_registry.sessions.size();
    s.double_click("로컬 터미널");
    ASSERT_EQ(s.app().session_registry.sessions.size(), before + 1) << "a local shell was opened";
    // The new session is the last in the registry, and its id has to be the one in the focused
    // area, which is area 0 by default.
    EXPECT_EQ(s.ws().slots[0], s.app().session_registry.sessions.back().session_id);
    EXPECT_TRUE(std::holds_alternative<DesktopTab::Workspace>(s.app().current_tab.value))
        << "the workspace stays shown";
    EXPECT_FALSE(s.ws().narrow_tool_panel_open) << "the floating panel closed";
    EXPECT_TRUE(s.ws().tool_panel_open) << "the docked one's flag is untouched";
}

TEST(ToolPanelList, AHostIsConnectedThroughTheHostOpenFlowAndItsSessionPlacedWhileTheWorkspaceStays) {
    PanelScreen s;
    vorlinth_domain::Host host;
    host.id = Uuid::new_v4();
    host.name = "refusing-host";
    host.address = "127.0.0.1";
    host.port = 1;  // nothing listens: the connection fails, the placement does not wait for it
    // Added to the view of the vault that the panel lists; nothing is written to the vault file.
    s.app().vault_view.hosts.push_back(host);
    s.ws().settings.current.arrangement = Arrangement::Columns;
    s.ws().focused_area = 1;
    s.settle();
    ASSERT_TRUE(s.shows("refusing-host")) << "offered under the new connections";
    s.double_click("refusing-host");
    // A reference to the live list, so the later reads see its current content.
    const auto& sessions = s.app().session_registry.sessions;
    ASSERT_EQ(sessions.size(), 1u) << "one connection was started";
    EXPECT_EQ(sessions[0].host_id, host.id);
    EXPECT_EQ(s.ws().slots[1], sessions[0].session_id) << "placed into the focused area at once";
    EXPECT_TRUE(std::holds_alternative<DesktopTab::Workspace>(s.app().current_tab.value)) << "the workspace stays";
    ASSERT_TRUE(s.click("열린 세션"));
    EXPECT_TRUE(s.shows("refusing-host · 영역 2")) << "listed through its session now";
    // The host is listed once: through its session while it has one, and otherwise among the new
    // connections.
    ASSERT_TRUE(s.click("새로 연결"));
    EXPECT_FALSE(s.shows("refusing-host")) << "and no longer as a new connection";
}

// Goes through the whole gesture: press on the row, several moves, release over the area. The
// session is placed by the release, and the drag has to be empty again afterwards.
TEST(ToolPanelList, ARowDraggedOntoAnAreaIsPlacedThere) {
    PanelScreen s;
    const Uuid id = s.add_session("dragged");
    s.ws().settings.current.arrangement = Arrangement::Columns;
    s.settle();
    ASSERT_TRUE(s.click("열린 세션"));
    const auto* row = s.in_panel("dragged");
    ASSERT_NE(row, nullptr);
    // The second area's middle, left of the panel.
    const Vec2 from = row->rect.center();
    // The areas share the 992 points left of the panel, so the middle of the second column is at
    // 992 * 0.75 = 744.
    const Vec2 to{(1280 - 288) * 0.75f, 400};
    s.move(from);
    s.button(from, true);
    // The way is split into six moves with a frame after each, so that the drag can start and
    // follow the pointer before it arrives. The sixth step ends exactly on the target.
    for (int step = 1; step <= 6; ++step)
        s.move(from + (to - from) * (static_cast<float>(step) / 6));
    EXPECT_EQ(s.app().workspace_drag.session, id) << "the row is dragged like its tab";
    s.button(to, false);
    s.settle();
    EXPECT_EQ(s.ws().slots[1], id);
    EXPECT_FALSE(s.app().workspace_drag.session);
}

TEST(AreaMenu, ZoomNextAreaAndEmptyFollowWhatTheAreaShows) {
    PanelScreen s;
    s.ws().tool_panel_open = false;
    // Two rows of three give areas 0 to 5, so area 5 is the last one and has no direct successor.
    s.ws().settings.current.arrangement = Arrangement::Grid23;
    s.settle();
    // The last visible area's menu: its next area is area 0.
    s.ws().focused_area = 5;
    s.settle();
    std::vector<const ui_toolkit::AccessNode*> empty_titles;
    for (const auto& n : s.w.last_output().access)
        if (n.label == "빈 영역") empty_titles.push_back(&n);
    // Six titles prove that the closed panel adds none and that index 5 is the last area.
    ASSERT_EQ(empty_titles.size(), 6u);
    const Vec2 last{empty_titles[5]->rect.min.x + 20, empty_titles[5]->rect.center().y};
    s.right_click(last);
    const auto* clear = s.w.node(ui_toolkit::AccessRole::MenuItem, "영역 비우기");
    ASSERT_NE(clear, nullptr);
    EXPECT_FALSE(clear->enabled) << "an empty area";
    // These two entries depend on what the area shows: one needs a session and the other a scene,
    // so an empty area's menu leaves them out.
    EXPECT_EQ(s.w.node(ui_toolkit::AccessRole::MenuItem, "일반 탭으로 돌려보내기"), nullptr);
    EXPECT_EQ(s.w.node(ui_toolkit::AccessRole::MenuItem, "장면"), nullptr);
    const auto* panel = s.w.node(ui_toolkit::AccessRole::MenuItem, "도구 패널");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->selected, false);
    // After area 5 the next one wraps round to 0.
    ASSERT_TRUE(s.w.click(s.w.node(ui_toolkit::AccessRole::MenuItem, "다음 영역")));
    EXPECT_EQ(s.ws().focused_area, 0);
    // The point can be used again because the step to the next area moved the focus and not the
    // layout.
    s.right_click(last);
    ASSERT_TRUE(s.w.click(s.w.node(ui_toolkit::AccessRole::MenuItem, "영역 확대·복원")));
    EXPECT_EQ(s.ws().zoomed_area, 5);
    s.ws().settings.current.arrangement = Arrangement::Single;
    // The zoom on area 5 has to be cleared by hand, because the arrangement was written directly
    // and not through a layout cell, which would have ended it.
    s.ws().zoomed_area.reset();
    s.settle();
    s.right_click(s.area_header("빈 영역"));
    ASSERT_NE(s.w.node(ui_toolkit::AccessRole::MenuItem, "영역 확대·복원"), nullptr);
    EXPECT_EQ(s.w.node(ui_toolkit::AccessRole::MenuItem, "다음 영역"), nullptr) << "one area";
    ASSERT_TRUE(s.w.click(s.w.node(ui_toolkit::AccessRole::MenuItem, "도구 패널")));
    EXPECT_TRUE(s.ws().tool_panel_open);
}

TEST(AreaMenu, ASessionGoesBackToItsTabOrToAnotherSpace) {
    PanelScreen s;
    const Uuid id = s.add_session("moving");
    s.ws().slots[0] = id;
    // The slot alone is not enough: the pane's kind has to be one that shows a session.
    s.ws().settings.current.panes[0] = {Pane::Kind::Local, {}};
    s.settle();
    s.right_click(s.area_header("moving"));
    // With one space there is nowhere to go: the entry is disabled, opens
    // nothing and says why where the pointer rests on it.
    const auto* lone = s.w.node(ui_toolkit::AccessRole::MenuItem, "다른 작업 공간으로 이동");
    ASSERT_NE(lone, nullptr);
    EXPECT_FALSE(lone->enabled);
    // The click reports success because it was carried out; that it had no effect is checked by
    // the missing submenu.
    ASSERT_TRUE(s.w.click(lone));
    EXPECT_EQ(s.w.node(ui_toolkit::AccessRole::MenuItem, "작업 공간 1"), nullptr) << "no submenu";
    const auto labels = ui_toolkit::testing::painted_labels(s.w.last_output());
    EXPECT_TRUE(std::ranges::any_of(labels, [](const auto& l) { return l.text == "다른 작업 공간이 없습니다"; }));
    s.w.press(ui_toolkit::Key::Escape);
    s.settle();

    // A second space, never shown: the user goes with the session there,
    // into the area its record keeps free.
    workspace_records::Space other{
        .id = Uuid::new_v4(), .name = "다른 곳", .color = 1, .layout = {}, .tabs = {}, .windows = {}};
    // Only a record is added, so this space has no live state yet when the session is sent to it.
    s.app().desktop.spaces.push_back(other);
    // Copied now, because moving the session changes the selected space and the test has to find
    // its way back.
    const Uuid first = *s.app().selected_space;
    s.settle();
    s.right_click(s.area_header("moving"));
    ASSERT_TRUE(s.w.click(s.w.node(ui_toolkit::AccessRole::MenuItem, "다른 작업 공간으로 이동")));
    ASSERT_TRUE(s.w.click(s.w.node(ui_toolkit::AccessRole::MenuItem, "다른 곳")));
    EXPECT_EQ(s.app().selected_space, other.id) << "the space it went to is shown";
    // The workspace read here is already that of the other space, whose area 0 was empty.
    EXPECT_EQ(s.ws().slots[0], id);
    const auto located = locate_tab(s.app(), id);
    ASSERT_TRUE(located);
    EXPECT_EQ(located->space, other.id) << "it left the first space";
    switch_space(s.app(), first);
    s.settle();

    // Sent back: it leaves every area and its tab is shown.
    clear_session_from_layouts(s.app(), id);
    s.ws().slots[0] = id;
    s.settle();
    s.right_click(s.area_header("moving"));
    ASSERT_TRUE(s.w.click(s.w.node(ui_toolkit::AccessRole::MenuItem, "일반 탭으로 돌려보내기")));
    EXPECT_EQ(s.ws().slots[0], std::nullopt);
    EXPECT_TRUE(std::holds_alternative<DesktopTab::Session>(s.app().current_tab.value));
    const auto& sessions = s.app().session_registry.sessions;
    const auto sent = std::ranges::find(sessions, id, &vorlinth_sessions::TerminalSession::session_id);
    ASSERT_NE(sent, sessions.end());
    // The mark keeps the session in its tab: without it, the next automatic filling could put it
    // straight back into an area.
    EXPECT_TRUE(sent->out_of_workspace) << "filling the areas passes it over";

    // Placed again by hand, it belongs to the workspace again.
    place_session_in_pane(s.app(), 0, id);
    EXPECT_FALSE(sent->out_of_workspace);
}

TEST(AreaMenu, ASceneAreaChecksItsSceneInItsGroupOnlyAndNothingActsUnderAModal) {
    PanelScreen s;
    s.ws().settings.current.panes[0] = {Pane::Kind::Hacker, {}};
    // The scene belongs to the "수학" group, so its title heads the area and its entry is found in
    // that group's submenu.
    s.ws().settings.current.scenes[0] = SceneKind::MathKoch;
    s.settle();
    const Vec2 header = s.area_header("코흐 눈송이");
    s.right_click(header);
    ASSERT_TRUE(s.w.click(s.w.node(ui_toolkit::AccessRole::MenuItem, "수학")));
    const auto* koch = s.w.node(ui_toolkit::AccessRole::MenuItem, "코흐 눈송이");
    ASSERT_NE(koch, nullptr);
    EXPECT_EQ(koch->selected, true);
    ASSERT_TRUE(s.w.click(s.w.node(ui_toolkit::AccessRole::MenuItem, "이중 슬릿")));
    EXPECT_EQ(s.ws().settings.current.scenes[0], SceneKind::MathSlit);
    s.right_click(s.area_header("이중 슬릿"));
    // Opens the submenu of a different group than the one the current scene belongs to.
    ASSERT_TRUE(s.w.click(s.w.node(ui_toolkit::AccessRole::MenuItem, "장면")));
    for (const auto& n : s.w.last_output().access) {
        // The panel's own entry is left out of the check, because it is ticked while the panel is
        // open, as it is here.
        if (n.role == ui_toolkit::AccessRole::MenuItem && n.label != "도구 패널") {
            EXPECT_NE(n.selected, true) << n.label << ": the current scene is checked in its own group only";
        }
    }
    // Closes the menu and its submenu, so that the next right click starts from a clean screen.
    s.w.press(ui_toolkit::Key::Escape);
    s.settle();
    s.right_click(s.area_header("이중 슬릿"));
    ASSERT_TRUE(s.w.click(s.w.node(ui_toolkit::AccessRole::MenuItem, "작전 모드로 보기")));
    EXPECT_EQ(s.app().scene_overlays.ops_scene, SceneKind::MathSlit);
}

// Screenshots in both palettes, to be looked at.
class ToolPanelLooks : public ::testing::TestWithParam<bool> {};

// The pictures are for the eye, but two pixels are compared as well, so a wrong fill fails the
// test without anyone looking at them.
TEST_P(ToolPanelLooks, DockedFloatingNoResultsAndTheAreaMenu) {
    const bool dark = GetParam();
    const std::string palette = dark ? "dark" : "light";
    {
        PanelScreen s(1280, dark);
        // Three sessions in three states and two hosts without a session, so that the pictures
        // show the different kinds of rows.
        const Uuid a = s.add_session("prod-web-01");
        s.add_session("staging-db", SessionState::Connecting);
        s.add_session("broken", SessionState::Failed);
        for (const char* name : {"web-02", "db-03"}) {
            vorlinth_domain::Host host;
            host.id = Uuid::new_v4();
            host.name = name;
            host.address = std::string(name) + ".example.org";
            s.app().vault_view.hosts.push_back(std::move(host));
        }
        s.ws().settings.current.arrangement = Arrangement::Columns;
        s.ws().slots[0] = a;
        s.ws().settings.current.panes[1] = {Pane::Kind::Hacker, {}};
        s.ws().settings.current.scenes[1] = SceneKind::Radar;
        s.settle();
        ASSERT_TRUE(s.click("열린 세션"));
        s.shoot("tool-panel-docked-" + palette);
        // Read from the running window, so the expected colours follow the palette under test.
        const auto colours = kestrune_ui_kit::current_palette(s.w.platform().context());
        const ui_toolkit::Image shot = s.w.presented();
        const auto* placed = s.in_panel("prod-web-01 · 영역 1");
        ASSERT_NE(placed, nullptr);
        // Three pixels in from the row's left edge, at mid height, where the fill shows and the
        // text does not reach.
        EXPECT_EQ(shot.pixel(static_cast<int>(placed->rect.min.x) + 3, static_cast<int>(placed->rect.center().y)),
                  colours.accent_soft)
            << "the row of the focused area's session is filled";
        // x = 1180 lies inside the panel, which spans 992 to 1280.
        EXPECT_EQ(shot.pixel(1280 - 100, 500), colours.bg_surface) << "the panel's own background";
        ASSERT_TRUE(s.click("연출"));
        s.shoot("tool-panel-scenes-" + palette);
        // Every section that has a match is open while searching.
        s.ws().tool_panel_search = "0";
        s.shoot("tool-panel-search-" + palette);
        s.ws().tool_panel_search = "없는 이름";
        s.shoot("tool-panel-no-results-" + palette);
        // The search is cleared before the menu is opened, so that the last picture shows the
        // normal list beside it.
        s.ws().tool_panel_search.clear();
        s.right_click(s.area_header("레이더"));
        ASSERT_TRUE(s.w.click(s.w.node(ui_toolkit::AccessRole::MenuItem, "장면")));
        s.shoot("tool-panel-area-menu-" + palette);
    }
    // A second screen of its own, opened after the wide one has been destroyed at the end of the
    // block above.
    PanelScreen narrow(760, dark);
    narrow.shoot("tool-panel-floating-" + palette);
}

// Bool() yields false and true, so the test runs once with the light palette and once with the
// dark one.
INSTANTIATE_TEST_SUITE_P(Palettes, ToolPanelLooks, ::testing::Bool());

}  // namespace tool_panel_test
}  // namespace vorlinth_desktop
