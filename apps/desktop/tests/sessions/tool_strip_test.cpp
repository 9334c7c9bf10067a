// The tool strip after the session tabs and its popups: which sessions the
// split picker lists and checks, how the all-tabs list captions its groups
// and which row is current, the list's height limit, the session broadcast
// button, the pill, and the tool panel button's one flag.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "app_state_fixture.hpp"
#include "frame_window.hpp"
#include "running_app_window.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/tab_bar.hpp"
#include "vorlinth_desktop/sessions/tool_strip.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"
#include "vorlinth_desktop/workspace/workspace_window.hpp"
#include "vorlinth_desktop/workspace/workspace_windows.hpp"

namespace vorlinth_desktop {
namespace tool_strip_test {

using vorlinth_sessions::SessionState;
using Kind = AllTabsLine::Kind;

// Checks the tools beside the session tabs at three depths: plain functions for the size and place
// of popups, functions that turn sessions, groups and windows into rows, and a headless window
// with clicks, keys and pixels. Tests write sessions, groups, splits and broadcasts straight into
// DesktopApp and run frames so that the strip is drawn from them. Sessions are named by their
// position in the registry, so the order in which a test adds them gives its numbers their
// meaning. Where typing matters, a live session's ends stay with the test, and typed_into() tells
// what reached them.
vorlinth_sessions::TerminalSession titled(std::string title) {
    auto session = testing::open_session(std::nullopt);
    session.title = std::move(title);
    return session;
}

// The index is a position in the session registry, not in the list of entries. Most callers leave
// the title alone because they look at the index and the kind of row.
TabItem session_entry(std::size_t index, std::string title = "s") {
    TabItem item;
    item.face.title = std::move(title);
    item.tab = {DesktopTab::Session{index}};
    return item;
}

TEST(ToolStrip, TheAllTabsListKeepsWithinOneHundredTwentyAndFourHundredTwenty) {
    struct Case {
        float below;
        float expected;
    };
    // The first argument is the top edge and the second the bottom, so c.below is the room between
    // them. 300 points give 260, which is 40 less; 100 would give 60 and is raised to 120, and
    // 1000 would give 960 and is cut to 420.
    for (const Case c : {Case{100, 120}, Case{1000, 420}, Case{300, 260}, Case{0, 120}})
        EXPECT_FLOAT_EQ(all_tabs_max_height(40, 40 + c.below), c.expected) << c.below;
}

TEST(ToolStrip, APopupThatWouldPassTheRightEdgeEndsAtItsButtonsRight) {
    struct Case {
        float button_left;
        float width;
        float expected;
    };
    // A 28-point button, a 1000-point screen.
    for (const Case c : {Case{100, 260, 100}, Case{712, 280, 712}, Case{713, 280, 461}, Case{960, 280, 708},
                         Case{10, 2000, 0}})
        EXPECT_FLOAT_EQ(strip_popup_left({{c.button_left, 40}, {c.button_left + 28, 68}}, c.width, 1000), c.expected)
            << c.button_left << " " << c.width;
}

// Session 0 is the current one and session 3 is placed in an extra window, so the rows stand for
// sessions 1, 2 and 4. A row's place in the list and its session index therefore differ from the
// third session on.
TEST(SplitPicker, ListsEverySessionButTheCurrentAndThoseOfAnExtraWindowCutAtThirtyTwo) {
    auto app = testing::make_desktop_app(std::string("no data file"));
    const std::string exact(32, 'x');
    testing::set_sessions(*app, titled("current"), titled(exact), titled(std::string(33, 'y')), titled("elsewhere"),
                          titled("in the main window"));
    const auto& sessions = app->session_registry.sessions;
    const Uuid window = open_workspace_window(*app);
    // The two placements differ in one thing, the window they belong to. A slot of the extra
    // window takes a session out of the list, while a slot of the main window does not.
    app->workspace.find_window(window)->workspace.slots[0] = sessions[3].session_id;
    app->workspace.slots[0] = sessions[4].session_id;

    const auto rows = split_picker_rows(*app, 0);
    ASSERT_EQ(rows.size(), 3u) << "the current one and the extra window's are left out";
    EXPECT_EQ(rows[0].index, 1u);
    EXPECT_EQ(rows[0].label, exact) << "32 characters stay whole";
    // A label of 33 characters becomes 31 and an ellipsis, 32 in all, so the cut label is no
    // longer than the longest one left whole.
    EXPECT_EQ(rows[1].label, std::string(31, 'y') + "\u2026");
    EXPECT_EQ(rows[2].index, 4u) << "the main window's and unplaced sessions are listed";
    EXPECT_FALSE(rows[0].checked || rows[1].checked || rows[2].checked) << "no split yet";

    // Split 0 with 2: checked on either paired tab, and on no other.
    app->terminal_split = {.active = true, .left = 0, .right = 2};
    // Seen from session 0 the rows are sessions 1, 2 and 4, so the partner, session 2, is row 1.
    EXPECT_TRUE(split_picker_rows(*app, 0)[1].checked);
    // Seen from session 2 the rows begin with session 0, its partner. The pair has to be
    // recognised from its right side as well as from its left.
    const auto from_partner = split_picker_rows(*app, 2);
    EXPECT_TRUE(from_partner[0].index == 0 && from_partner[0].checked);
    for (const auto& row : split_picker_rows(*app, 1)) EXPECT_FALSE(row.checked) << row.index;
}

// One group "A" (colour 1), one "B", and a deleted one.
struct GroupedTabs {
    std::unique_ptr<DesktopApp> app = testing::make_desktop_app(std::string("no data file"));
    Uuid a = Uuid::new_v4();
    Uuid b = Uuid::new_v4();
    // This id is given to a tab but never added to the groups, which is how a tab looks whose
    // group has been deleted.
    Uuid gone = Uuid::new_v4();

    GroupedTabs() {
        testing::set_sessions(*app, titled("0"), titled("1"), titled("2"), titled("3"), titled("4"));
        app->desktop.groups = {{.id = a, .name = "A", .color = 1}, {.id = b, .name = "B", .color = 7}};
        // By session: 0 in A, 1 in B, 2 in A, 3 in none, 4 in the deleted group. The orders in the
        // cases below pick from these to make runs and breaks.
        const std::optional<Uuid> groups[] = {a, b, a, std::nullopt, gone};
        // A tab's group is kept in the desktop's record under the session's id, not in the
        // TabItem, so all_tabs_lines() has to get from an entry to its session and from there to
        // the record.
        for (std::size_t i = 0; i < 5; ++i)
            app->desktop.tabs.push_back({.id = app->session_registry.sessions[i].session_id, .content = {}, .group = groups[i]});
    }
    // Takes session indices in the order the strip would show them. The lines that come back count
    // entries by their position in this order, so {0, 2} gives entries 0 and 1.
    std::vector<AllTabsLine> lines(const std::vector<std::size_t>& order) const {
        std::vector<TabItem> entries;
        for (const std::size_t i : order) entries.push_back(session_entry(i));
        return all_tabs_lines(entries, app->desktop, app->session_registry.sessions);
    }
};

// Writes the lines as one string: "[i]" for the caption of group i, "|" for a separator and a bare
// number for an entry. Each piece ends in a space, hence the space at the end of the expected
// strings.
std::string shape(const std::vector<AllTabsLine>& lines) {
    std::string out;
    for (const auto& line : lines) {
        if (line.kind == Kind::Separator) out += "| ";
        if (line.kind == Kind::Caption) out += "[" + std::to_string(line.index) + "] ";
        if (line.kind == Kind::Entry) out += std::to_string(line.index) + " ";
    }
    return out;
}

// A separator marks the end of a group's block when more rows follow. In "[0] 0 | 1 [1] 2 " the
// ungrouped entry 1 is cut off from A, but B's caption after it needs no line, and nothing is
// drawn after the last block.
TEST(AllTabsList, CaptionsFollowRunsOfOneGroupAndAnUngroupedTabClosesTheBlock) {
    const GroupedTabs g;
    struct Case {
        std::vector<std::size_t> order;
        std::string expected;
    };
    const Case cases[] = {
        // A, B, A: the second run of A gets a caption of its own.
        {{0, 1, 2}, "[0] 0 | [1] 1 | [0] 2 "},
        // A, A: one caption.
        {{0, 2}, "[0] 0 1 "},
        // A then an ungrouped tab: a separator closes the block, no caption follows.
        {{0, 3, 1}, "[0] 0 | 1 [1] 2 "},
        // A tab of a deleted group stands in none.
        {{4, 0}, "0 [0] 1 "},
        {{3, 4}, "0 1 "},
    };
    for (const Case& c : cases) EXPECT_EQ(shape(g.lines(c.order)), c.expected);
}

// A session is matched by its index, a monitor by its host and a workspace by its space, each with
// a case that differs in just that value.
TEST(AllTabsList, TheCurrentRowIsFoundByIndexHostOrSpace) {
    const Uuid host = Uuid::new_v4();
    const Uuid space = Uuid::new_v4();
    TabItem monitor;
    monitor.tab = {DesktopTab::HostMonitor{host}};
    TabItem workspace;
    workspace.tab = {DesktopTab::Workspace{}};
    // Copied from the plain workspace entry, so the two differ in the space alone. The plain one
    // is current when no space is selected and stops being so once one is.
    TabItem spaced = workspace;
    spaced.space_id = space;
    TabItem vaults;
    struct Case {
        const TabItem* entry;
        DesktopTab current;
        std::optional<Uuid> space;
        bool expected;
    };
    const TabItem second = session_entry(1);
    const Case cases[] = {
        {&second, {DesktopTab::Session{1}}, {}, true},
        {&second, {DesktopTab::Session{2}}, {}, false},
        {&monitor, {DesktopTab::HostMonitor{host}}, {}, true},
        {&monitor, {DesktopTab::HostMonitor{Uuid::new_v4()}}, {}, false},
        {&workspace, {DesktopTab::Workspace{}}, {}, true},
        {&workspace, {DesktopTab::Workspace{}}, space, false},
        {&spaced, {DesktopTab::Workspace{}}, space, true},
        {&spaced, {DesktopTab::Workspace{}}, Uuid::new_v4(), false},
        {&vaults, {DesktopTab::Vaults{}}, {}, true},
        {&vaults, {DesktopTab::Session{1}}, {}, false},
    };
    // The position is printed on failure because the cases carry no names of their own.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(all_tabs_entry_current(*cases[i].entry, cases[i].current, cases[i].space), cases[i].expected) << i;
}

// Goes through the conditions one at a time: too few sessions, a broadcast already running,
// another modal open, and at last the question with both sessions in it.
TEST(SessionBroadcast, NeedsTwoConnectedSessionsAndNoModalAndTheButtonStaysUsableWhileOn) {
    auto app = testing::make_desktop_app(std::string("no data file"));
    // Only the session is moved into the app. The rest of the live session stays here with the
    // test and must outlive its use.
    auto first = testing::live_session();
    testing::set_sessions(*app, std::move(first.session));
    app->toggle_broadcast();
    EXPECT_FALSE(app->pending_session_action) << "one connected session";
    EXPECT_FALSE(session_broadcast_button_enabled(*app));
    // The flag is set by hand to get a state that toggling would refuse to start, a broadcast with
    // one connected session. It shows that the minimum of two applies to starting and not to
    // stopping.
    app->session_registry.selection_mode = true;
    EXPECT_TRUE(session_broadcast_button_enabled(*app)) << "a running broadcast can always be stopped";
    app->toggle_broadcast();
    EXPECT_FALSE(app->session_registry.selection_mode);

    auto second = testing::live_session();
    app->session_registry.sessions.push_back(std::move(second.session));
    // A paste waiting for its confirmation is enough to count as an open modal. With two sessions
    // connected by now, it is the one thing left that holds the question back.
    app->pending_paste = dialogs::PendingPaste{.text = "a\nb"};
    app->toggle_broadcast();
    EXPECT_FALSE(app->pending_session_action) << "another modal is open";
    app->pending_paste.reset();
    app->toggle_broadcast();
    ASSERT_TRUE(app->pending_session_action);
    const auto* broadcast = std::get_if<PendingSessionAction::Broadcast>(&app->pending_session_action->action);
    ASSERT_NE(broadcast, nullptr);
    // Confirming is a separate step. At this point the request lists its targets, and the
    // broadcast has not begun.
    EXPECT_EQ(broadcast->sessions.size(), 2u);
}

// The strip's button asks, its question's "브로드캐스트" starts the broadcast,
// and what is typed next goes to every target: the keyboard is the
// terminal's, not the strip button's, which a Space would press again and
// so stop the broadcast.
TEST(SessionBroadcast, TheKeysTypedAfterItIsConfirmedReachEveryTarget) {
    // A data file of its own: without one the session page shows why.
    test_support::TempDir data("broadcast-keys");
    testing::RunningAppWindow w(testing::make_desktop_app(open_named_data_file(data / "vault.json")));
    DesktopApp& app = *w.app;
    auto first = testing::live_session();
    auto second = testing::live_session();
    testing::set_sessions(app, std::move(first.session), std::move(second.session));
    app.current_tab = {DesktopTab::Session{0}};
    w.frames(2);
    // The newline after the word tells the strip's button, whose label goes on with a second line,
    // from the dialog's button, whose label is the word alone.
    const auto strip_button = std::ranges::find_if(w.access(), [](const ui_toolkit::AccessNode& n) {
        return n.role == ui_toolkit::AccessRole::Button && n.label.starts_with("브로드캐스트\n");
    });
    ASSERT_NE(strip_button, w.access().end());
    w.click_at(strip_button->rect.center());
    // The exact label finds the dialog's button and not the strip's, so this waits for the
    // question to be on screen.
    ASSERT_TRUE(w.frames_until([&] { return w.node("브로드캐스트", ui_toolkit::AccessRole::Button) != nullptr; }));
    w.frames(2);
    ASSERT_TRUE(w.click("브로드캐스트"));
    w.frames(2);
    ASSERT_TRUE(app.session_registry.selection_mode);

    auto& input = *w.platform().input(w.window());
    // Each stroke is sent as a key press, its text and the release, as a keyboard would. The press
    // matters for Space: a focused button reacts to the key, so text alone would not show a button
    // that had kept the focus.
    for (const auto& [key, text] :
         {std::pair{ui_toolkit::Key::L, "l"}, {ui_toolkit::Key::Space, " "}, {ui_toolkit::Key::A, "a"}}) {
        input.push(ui_toolkit::KeyEvent{key});
        input.push(ui_toolkit::TextEvent{text});
        input.push(ui_toolkit::KeyEvent{.key = key, .pressed = false});
        // Frames run after each stroke so that the effect of one, such as a Space stopping the
        // broadcast, is in place before the next is sent.
        w.frames(2);
    }
    EXPECT_TRUE(app.session_registry.selection_mode) << "the Space typed left the broadcast on";
    EXPECT_EQ(testing::typed_into(first.ends), "l a");
    EXPECT_EQ(testing::typed_into(second.ends), "l a");
}

// The tab of the terminal shown, clicked again (as a person does to be sure
// the keys go there), leaves the keys to the terminal, as a click on another
// tab and back does.
TEST(SessionTabs, TheKeysTypedAfterTheShownTabIsClickedReachItsTerminal) {
    test_support::TempDir data("shown-tab-keys");
    testing::RunningAppWindow w(testing::make_desktop_app(open_named_data_file(data / "vault.json")));
    DesktopApp& app = *w.app;
    auto shown = testing::live_session();
    shown.session.title = "shown";
    testing::set_sessions(app, std::move(shown.session));
    app.current_tab = {DesktopTab::Session{0}};
    w.frames(2);
    // Looking for the role, the height and the title together keeps the search on the strip's tab,
    // since the same title may also be shown in the page.
    const auto tab = std::ranges::find_if(w.access(), [](const ui_toolkit::AccessNode& n) {
        return n.role == ui_toolkit::AccessRole::ListItem && n.rect.min.y < 110 && n.label.starts_with("shown");
    });
    ASSERT_NE(tab, w.access().end());
    const ui_toolkit::Vec2 tab_centre = tab->rect.center();  // the next frame's widgets replace the last's
    // Typed before the click, this shows that the terminal had the keys to begin with, so a
    // missing "b" could only come from the click.
    w.type("a");
    w.click_at(tab_centre);
    w.frames(2);
    w.type("b");
    EXPECT_EQ(testing::typed_into(shown.ends), "ab");
}

// In a split, the pane the user typed into takes the keys back when the
// split's page is shown again from another tab, when the tab shown is
// clicked, and when the palette over it closes; a click into the other pane
// moves them there for good.
TEST(SessionTabs, TheSplitsPaneThatHeldTheKeysTakesThemBack) {
    test_support::TempDir data("split-pane-keys");
    testing::RunningAppWindow w(testing::make_desktop_app(open_named_data_file(data / "vault.json")));
    DesktopApp& app = *w.app;
    auto left = testing::live_session();
    auto right = testing::live_session();
    left.session.title = "left";
    right.session.title = "right";
    testing::set_sessions(app, std::move(left.session), std::move(right.session));
    app.terminal_split = {.active = true, .left = 0, .right = 1};
    app.current_tab = {DesktopTab::Session{0}};
    w.frames(2);
    const auto tab = std::ranges::find_if(w.access(), [](const ui_toolkit::AccessNode& n) {
        return n.role == ui_toolkit::AccessRole::ListItem && n.rect.min.y < 110 && n.label.starts_with("left");
    });
    // The rail's label stands at the right of the page and is used to work out where the two panes
    // lie, so the test needs no fixed pane widths.
    const auto rail = std::ranges::find_if(w.access(), [](const ui_toolkit::AccessNode& n) {
        return n.role == ui_toolkit::AccessRole::SelectableLabel && n.label == "세션 정보";
    });
    ASSERT_NE(tab, w.access().end());
    ASSERT_NE(rail, w.access().end());
    const ui_toolkit::Vec2 tab_centre = tab->rect.center();
    // The split halves the page left of the rail.
    const float page_right = rail->rect.min.x - 20;
    // A quarter and three quarters of the page's width are the middles of its two halves. With a
    // page 1000 points wide the clicks land at 250 and 750, well away from the line between the
    // panes.
    const ui_toolkit::Vec2 left_pane{page_right * 0.25f, 400}, right_pane{page_right * 0.75f, 400};
    // Returns what reached the left and the right pane since the last call, with "|" between. Text
    // already read does not come again, which is why "b" gives "|b" and not "a|b".
    const auto typed = [&](std::string text) {
        w.type(std::move(text));
        return testing::typed_into(left.ends) + "|" + testing::typed_into(right.ends);
    };
    EXPECT_EQ(typed("a"), "a|") << "the tab's own pane first";
    // From here on the right pane holds the keys although the current tab is the left session's,
    // so the checks below can tell the pane last used from the pane of the tab.
    w.click_at(right_pane);
    EXPECT_EQ(typed("b"), "|b");

    // Showing another page draws frames without the terminals, so the focus has to be given back
    // from what the app remembers about the split.
    app.current_tab = {DesktopTab::Vaults{}};
    w.frames(2);
    app.current_tab = {DesktopTab::Session{0}};
    w.frames(2);
    EXPECT_EQ(typed("c"), "|c") << "the page shown again";
    w.click_at(tab_centre);
    w.frames(2);
    EXPECT_EQ(typed("d"), "|d") << "the shown tab clicked";
    app.palette_open = true;
    w.frames(2);
    w.key(ui_toolkit::Key::Escape);
    w.frames(2);
    EXPECT_FALSE(app.palette_open);
    EXPECT_EQ(typed("e"), "|e") << "the palette closed";

    // Nothing is typed after this click before the page is left, so the click alone has to move
    // the memory to the left pane. Coming back by session 1, the right pane's tab, then shows that
    // the remembered pane wins over the tab chosen.
    w.click_at(left_pane);
    app.current_tab = {DesktopTab::Vaults{}};
    w.frames(2);
    app.current_tab = {DesktopTab::Session{1}};
    w.frames(2);
    EXPECT_EQ(typed("f"), "f|") << "the split's pane, from either of its tabs";
}

// Covers the pill's two labels and then the rule that it stops the broadcast of the page it is
// shown on, tried from the session page and from the workspace.
TEST(SessionBroadcast, ThePillNamesTheCountFromSixHundredFortyPointsAndStopsItsOwnBroadcast) {
    testing::RunningAppWindow w(testing::make_desktop_app(std::string("no data file")));
    DesktopApp& app = *w.app;
    auto first = testing::live_session();
    auto second = testing::live_session();
    first.session.title = "first";
    second.session.title = "second";
    testing::set_sessions(app, std::move(first.session), std::move(second.session));
    app.session_registry.selection_mode = true;
    app.session_registry.selected_sessions = {app.session_registry.sessions[0].session_id,
                                              app.session_registry.sessions[1].session_id};
    app.current_tab = {DesktopTab::Session{0}};
    std::optional<std::string> wide;
    std::optional<std::string> narrow;
    // Measuring needs the frame's Ui, so it is done inside the update. Both widths are measured in
    // the same frame with the same state, which leaves the single point between 640 and 639 as the
    // only difference.
    w.before_update = [&](ui_toolkit::Ui& ui) {
        wide = measure_tab_bar(app, ui, {}, 640).broadcast_label;
        narrow = measure_tab_bar(app, ui, {}, 639).broadcast_label;
    };
    w.frames(1);
    EXPECT_EQ(wide, "브로드캐스트 활성 (2대)");
    EXPECT_EQ(narrow, "2");

    // The workspace's own broadcast is left alone by the session tab's pill.
    app.workspace.broadcast = true;
    // Both broadcasts now run at once, the workspace's with one target and the session tab's with
    // two, so the pill's count tells which of them is being clicked.
    app.workspace.broadcast_targets = {app.session_registry.sessions[0].session_id};
    w.frames(2);
    ASSERT_TRUE(w.click("브로드캐스트 활성 (2대)"));
    EXPECT_FALSE(app.session_registry.selection_mode);
    EXPECT_TRUE(app.session_registry.selected_sessions.empty());

    // The pill has just stopped the session broadcast and emptied its targets, so both are set
    // again before the opposite direction is tried.
    app.session_registry.selection_mode = true;
    app.session_registry.selected_sessions = {app.session_registry.sessions[0].session_id,
                                              app.session_registry.sessions[1].session_id};
    app.current_tab = {DesktopTab::Workspace{}};
    // The action replaces the measuring hook and would be carried out again in each further frame,
    // so a single frame is run.
    w.before_update = [&](ui_toolkit::Ui& ui) { carry_out_tab_action(app, ui, tab_action::StopBroadcast{}); };
    w.frames(1);
    EXPECT_FALSE(app.workspace.broadcast) << "on the workspace tab the workspace's stops";
    EXPECT_TRUE(app.session_registry.selection_mode) << "and the session broadcast runs on";
}

// Nothing follows the strip at the window's right edge: no line stands
// there alone, with or without buttons before it, at either scale.
TEST(ToolStrip, TheRowsRightEndHoldsNoLoneLine) {
    for (const bool workspace : {false, true}) {
        SCOPED_TRACE(workspace ? "workspace" : "vaults");
        test_support::TempDir data("tool-strip-end");
        testing::FrameWindow w(open_named_data_file(data / "vault.json"), 1280, {}, nullptr, 800);
        if (workspace) w.app->current_tab = DesktopTab{DesktopTab::Workspace{}};
        w.frame();
        w.frame();
        // This tab is used for its height alone: its centre gives the line of the picture on which
        // the row's right end is read.
        const auto* tab = w.node(workspace ? "작업 공간 1" : "볼트");
        ASSERT_NE(tab, nullptr);
        for (const float scale : {1.0F, 2.0F}) {
            const auto shot = w.platform().screenshot(w.window(), scale);
            ASSERT_TRUE(shot);
            // The tool panel's button ends 4 or more points before the edge;
            // the window's own border is the last point.
            const int left = static_cast<int>(1272 * scale), right = static_cast<int>(1279 * scale);
            const int y = static_cast<int>(tab->rect.center().y * scale);
            // The leftmost pixel is the measure for the rest. If a line stood on that very pixel
            // the others would differ from it, so it would be noticed there too.
            const auto plain = shot->pixel(left, y);
            for (int x = left; x < right; ++x) {
                const auto p = shot->pixel(x, y);
                EXPECT_TRUE(p.r == plain.r && p.g == plain.g && p.b == plain.b) << "x " << x << " at scale " << scale;
            }
        }
    }
}

TEST(ToolStrip, TheToolPanelButtonFlipsTheFlagOfTheWidthItIsDrawnAt) {
    for (const float width : {1280.0f, 700.0f}) {
        test_support::TempDir data{"vorlinth-desktop-tool-strip"};
        testing::FrameWindow w(vorlinth_vault_service::VaultService::open(data.path() / "vault.json"), width);
        DesktopApp& app = *w.app;
        ensure_workspace(app);
        app.current_tab = {DesktopTab::Workspace{}};
        w.frame();
        w.frame();
        // Whether the workspace is narrow is read after the frames have run, since it follows from
        // the width it is drawn at. 1280 is above the limit of 900 and 700 below it.
        const bool narrow = app.workspace.narrow_mode;
        EXPECT_EQ(narrow, width < 900) << width << " at zoom " << w.context_zoom();
        const bool wide_before = app.workspace.tool_panel_open;
        const bool narrow_before = app.workspace.narrow_tool_panel_open;
        ASSERT_TRUE(w.click(w.button("도구 패널"))) << width;
        // The two checks together demand that exactly one flag changes. At 1280 narrow is false,
        // so the wide flag must differ from before and the narrow one must not; at 700 it is the
        // other way round.
        EXPECT_EQ(app.workspace.tool_panel_open != wide_before, !narrow) << width;
        EXPECT_EQ(app.workspace.narrow_tool_panel_open != narrow_before, narrow) << width;
    }
}

// The strip and its popups as a person sees them, light and dark: the
// session tab with its pill, the split picker and the all-tabs list with
// group captions; the workspace tab with its pill and the broadcast popup;
// the full-screen handle.
// Pixels that differ between two pictures in the band where a button's
// tooltip shows: from just below the button, about two lines high, as wide
// as a long tooltip on either side.
int band_below_differs(const ui_toolkit::Image& a, const ui_toolkit::Image& b, ui_toolkit::Rect button) {
    int differing = 0;
    const int top = static_cast<int>(button.max.y) + 2;
    // The band is cut to what both pictures have, so no pixel outside either is read. Under a
    // button at the very bottom the band is empty and the count is 0, so a 0 means something only
    // where there is picture below the button.
    const int bottom = std::min({top + 44, a.height, b.height});
    const int left = std::max(0, static_cast<int>(button.min.x) - 240);
    const int right = std::min({static_cast<int>(button.max.x) + 240, a.width, b.width});
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ++differing;
    return differing;
}

// The parameter is true for the dark theme and false for the light one.
class ToolStripLooks : public ::testing::TestWithParam<bool> {};

// The theme goes in with the preferences when the app is made, and a workspace is ensured so that
// the strip and the all-tabs list have a space to show.
std::unique_ptr<DesktopApp> looks_app(const test_support::TempDir& data, bool dark) {
    vorlinth_desktop_prefs::UiPrefs prefs;
    prefs.theme = dark ? vorlinth_desktop_prefs::ThemeMode::Dark : vorlinth_desktop_prefs::ThemeMode::Light;
    auto app = testing::make_desktop_app(vorlinth_vault_service::VaultService::open(data.path() / "vault.json"),
                                         std::move(prefs));
    ensure_workspace(*app);
    return app;
}

TEST_P(ToolStripLooks, SessionAndWorkspaceTabsWithTheirPopups) {
    const bool dark = GetParam();
    const std::string theme = dark ? "dark" : "light";
    const test_support::TempDir data{"vorlinth-desktop-tool-strip-looks"};
    testing::RunningAppWindow w(looks_app(data, dark));
    DesktopApp& app = *w.app;
    std::vector<testing::LiveSession> live;
    // Nine sessions with long titles are more than the strip has room for, which is what makes the
    // button for all tabs appear.
    for (int i = 0; i < 9; ++i) {
        live.push_back(testing::live_session());
        live.back().session.title = "server-" + std::to_string(i) + ".example.org";
    }
    // Called without sessions, this leaves the list to be filled by the loop that follows, since
    // the number of live sessions is not fixed in the call.
    testing::set_sessions(app);
    for (auto& l : live) app.session_registry.sessions.push_back(std::move(l.session));
    const Uuid web = Uuid::new_v4();
    const Uuid db = Uuid::new_v4();
    app.desktop.groups = {{.id = web, .name = "web", .color = 1}, {.id = db, .name = "db", .color = 3}};
    // The first four sessions form two groups of two and the fifth has a record without a group.
    // The remaining four get no record at all, so the list has to manage without one.
    const std::optional<Uuid> groups[] = {web, web, db, db, std::nullopt};
    for (std::size_t i = 0; i < std::size(groups); ++i)
        app.desktop.tabs.push_back({.id = app.session_registry.sessions[i].session_id, .content = {}, .group = groups[i]});
    app.session_registry.selection_mode = true;
    app.session_registry.selected_sessions = {app.session_registry.sessions[0].session_id,
                                              app.session_registry.sessions[1].session_id};
    app.current_tab = {DesktopTab::Session{0}};
    w.frames(3);

    const auto* pill = w.node("브로드캐스트 활성 (2대)");
    ASSERT_NE(pill, nullptr);
    EXPECT_NEAR(pill->rect.height(), 22, 0.01);
    auto shot = w.shot();
    testing::keep_screenshot(shot, "tool-strip-session-" + theme);
    // One pixel is taken just inside the pill's left end and one 20 points to the left of it, on
    // the bare strip. The pictures are kept for people to look at, while this comparison fails by
    // itself if the tint is lost.
    const auto tint = shot.pixel(static_cast<int>(pill->rect.min.x) + 4, static_cast<int>(pill->rect.center().y));
    const auto bar = shot.pixel(static_cast<int>(pill->rect.min.x) - 20, static_cast<int>(pill->rect.min.y) + 1);
    EXPECT_NE(tint, bar) << "the pill is tinted";

    ASSERT_TRUE(w.click("화면 분할: 두 세션을 나란히"));
    w.frames(2);
    EXPECT_NE(w.node("새 로컬 터미널과 화면 분할"), nullptr);
    // The pointer still rests on the button: its tooltip would cover the
    // popup's top, so the band below the button looks the same once the
    // pointer has left.
    const auto* split_button = w.node("화면 분할: 두 세션을 나란히", ui_toolkit::AccessRole::Button);
    ASSERT_NE(split_button, nullptr);
    // The rectangle is copied because moving the pointer can bring a new frame, after which the
    // node must not be read any more.
    const ui_toolkit::Rect split_rect = split_button->rect;
    const auto on_button = w.shot();
    w.pointer_to({300, 400});
    const auto split_shot = w.shot();
    testing::keep_screenshot(split_shot, "split-picker-" + theme);
    // The count must be exactly 0: the popup is in both pictures, so a tooltip is what could make
    // them differ in this band.
    EXPECT_EQ(band_below_differs(on_button, split_shot, split_rect), 0)
        << "no tooltip over the split picker";
    w.key(ui_toolkit::Key::Escape);

    ASSERT_TRUE(w.click("모든 탭 보기")) << "nine tabs overflow the strip";
    w.frames(2);
    const auto* all_tabs_button = w.node("모든 탭 보기", ui_toolkit::AccessRole::Button);
    ASSERT_NE(all_tabs_button, nullptr);
    // Copied for the same reason as the split button's, as the pointer moves before the rectangle
    // is used.
    const ui_toolkit::Rect all_tabs_rect = all_tabs_button->rect;
    const auto on_all_tabs = w.shot();
    w.pointer_to({300, 400});
    EXPECT_EQ(band_below_differs(on_all_tabs, w.shot(), all_tabs_rect), 0)
        << "no tooltip over the all-tabs list";
    // The role sets the caption "web" apart from other widgets that show the group's name, such as
    // its chip in the strip.
    const auto* caption = w.node("web", ui_toolkit::AccessRole::Label);
    ASSERT_NE(caption, nullptr);
    shot = w.shot();
    testing::keep_screenshot(shot, "all-tabs-" + theme);
    // The dot is drawn inside the caption's own rectangle, 12 points from its left edge, and must
    // match the colour exactly since it is read from its middle.
    const auto dot = shot.pixel(static_cast<int>(caption->rect.min.x + 12), static_cast<int>(caption->rect.center().y));
    EXPECT_EQ(dot, tab_group_colour(w.palette, 1)) << "the caption's dot in the group's colour";
    EXPECT_NE(w.node("db", ui_toolkit::AccessRole::Label), nullptr);
    // The space's row switches to that space.
    ASSERT_TRUE(app.selected_space);
    // The id is kept before the click so that the check after it compares with the space selected
    // earlier.
    const Uuid space = *app.selected_space;
    const auto* space_row = w.node("작업 공간 1", ui_toolkit::AccessRole::MenuItem);
    ASSERT_NE(space_row, nullptr);
    w.click_at(space_row->rect.center());
    EXPECT_TRUE(app.current_tab.is<DesktopTab::Workspace>());
    EXPECT_EQ(app.selected_space, space);
    app.current_tab = {DesktopTab::Session{0}};
    w.frames(2);

    // The workspace tab: two placed targets show the workspace's pill.
    app.session_registry.selection_mode = false;
    app.current_tab = {DesktopTab::Workspace{}};
    // Columns gives the workspace areas side by side, so both slots filled next are on screen and
    // both targets count for the pill.
    app.workspace.settings.current.arrangement = workspace_records::Arrangement::Columns;
    app.workspace.slots[0] = app.session_registry.sessions[0].session_id;
    app.workspace.slots[1] = app.session_registry.sessions[1].session_id;
    app.workspace.broadcast_targets = {app.session_registry.sessions[0].session_id,
                                       app.session_registry.sessions[1].session_id};
    app.workspace.broadcast = true;
    app.workspace.tool_panel_open = true;
    w.frames(3);
    EXPECT_NE(w.node("브로드캐스트 활성 (2대)"), nullptr);
    testing::keep_screenshot(w.shot(), "tool-strip-workspace-" + theme);
    const auto* button = w.node("브로드캐스트", ui_toolkit::AccessRole::Button);
    ASSERT_NE(button, nullptr);
    w.click_at(button->rect.center());
    w.frames(2);
    // The popup offers the placed sessions as check boxes, and the role tells this one from the
    // tab with the same title.
    EXPECT_NE(w.node("server-0.example.org", ui_toolkit::AccessRole::CheckBox), nullptr);
    w.pointer_to({300, 400});
    testing::keep_screenshot(w.shot(), "broadcast-popup-" + theme);
    w.key(ui_toolkit::Key::Escape);

    // Entering full screen needs the frame's Ui, so it is done from the update hook.
    w.before_update = [&](ui_toolkit::Ui& ui) { enter_workspace_fullscreen(app, ui); };
    w.frames(2);
    // The pointer goes to the top edge, where the full-screen handle is shown.
    w.pointer_to({600, 10});
    w.frames(2);
    EXPECT_NE(w.node("취소 (F11)"), nullptr);
    testing::keep_screenshot(w.shot(), "fullscreen-toolbar-" + theme);
}

// Bool() supplies false and true, so the whole walk runs once in the light theme and once in the
// dark.
INSTANTIATE_TEST_SUITE_P(Themes, ToolStripLooks, ::testing::Bool());

TEST(SplitPicker, ANewLocalTerminalIsOpenedAndPairedAndUnsplitEndsThePair) {
    test_support::TempDir dir{"vorlinth-desktop-split-shell"};
    const auto script = dir.path() / "quiet-shell";
    // The stream is a temporary and closes at the end of this statement, so the script is complete
    // and no longer open for writing when it is started. Running cat gives a shell that prints no
    // prompt and stays alive while its input is open.
    std::ofstream(script) << "#!/bin/sh\nexec cat\n";
    ::chmod(script.c_str(), 0755);
    // SHELL has to point at the script before the picker starts the new terminal, and it stays set
    // until the test ends.
    const test_support::ScopedEnv shell("SHELL", script.string());
    testing::RunningAppWindow w(testing::make_desktop_app(std::string("no data file")));
    DesktopApp& app = *w.app;
    auto first = testing::live_session();
    first.session.title = "first";
    testing::set_sessions(app, std::move(first.session));
    app.current_tab = {DesktopTab::Session{0}};
    w.frames(2);

    // An ASSERT inside a lambda returns from the lambda alone. If the button is missing the test
    // still goes on, and the click on the menu row after it is where it stops.
    const auto open_picker = [&] {
        const auto* button = w.node("화면 분할: 두 세션을 나란히", ui_toolkit::AccessRole::Button);
        ASSERT_NE(button, nullptr);
        w.click_at(button->rect.center());
        w.frames(1);
    };
    open_picker();
    ASSERT_TRUE(w.click("새 로컬 터미널과 화면 분할"));
    w.frames(1);
    // This refers to the list and not to one of its elements, so it stays good when the list
    // grows.
    auto& sessions = app.session_registry.sessions;
    ASSERT_EQ(sessions.size(), 2u) << w.describe_sessions();
    EXPECT_TRUE(sessions[1].is_local);
    // The session is in the list at once, but its shell is connected some frames later, so the
    // state is waited for.
    EXPECT_TRUE(w.frames_until([&] { return sessions[1].status == SessionState::Connected; })) << w.describe_sessions();
    EXPECT_TRUE(app.terminal_split.active);
    // The session whose page was open becomes the left side and the new terminal the right one.
    EXPECT_EQ(app.terminal_split.left, 0u);
    EXPECT_EQ(app.terminal_split.right, 1u);

    // The page is set to the left session again so that the picker is opened from a tab of the
    // pair, where it offers to end the split.
    app.current_tab = {DesktopTab::Session{0}};
    w.frames(2);
    open_picker();
    EXPECT_EQ(w.node("화면 분할 해제", ui_toolkit::AccessRole::MenuItem) != nullptr, true);
    ASSERT_TRUE(w.click("화면 분할 해제"));
    EXPECT_FALSE(app.terminal_split.active);
}

}  // namespace tool_strip_test
}  // namespace vorlinth_desktop
