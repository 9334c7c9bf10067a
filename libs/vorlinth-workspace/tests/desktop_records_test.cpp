// The record work of the desktop's snapshot and restore: tabs rebuilt from
// the sessions, window records kept for closed windows, tabs for the areas
// of a layout from before spaces, tab ids that clash with open sessions,
// the library pages and the texts of a remembered tab's closed session.
#include <gtest/gtest.h>

#include "vorlinth_workspace/library_pages.hpp"
#include "vorlinth_workspace/restore_records.hpp"
#include "vorlinth_workspace/snapshot_records.hpp"
#include "workspace_test_ids.hpp"

namespace vorlinth_workspace {
namespace {

using testing::id;
using testing::local;
using testing::ssh;

// Value-initialising leaves the other slots empty, so the result holds exactly one tab and two
// results can be compared whole. The slot is used as an index without a check and must lie inside
// the array.
ws::TabSlots slots_with(std::size_t slot, const ws::Uuid& tab) {
    ws::TabSlots slots{};
    slots[slot] = tab;
    return slots;
}

// Tabs are matched to the earlier ones by id, not by position. The previous order is 2, 9, 1 and
// the sessions are 1, 2, 3, so tab 2 gets group 90 back, tab 9 is dropped because it has no
// session, and tab 3 starts without a group.
TEST(SnapshotRecords, TabsFollowTheSessionsAndKeepTheGroupsTheyHad) {
    const std::vector<ws::TabRef> previous = {{id(2), ssh(50), id(90)}, {id(9), local(), id(91)}, {id(1), local(), {}}};
    const std::vector<ws::TabRef> sessions = {{id(1), local(), {}}, {id(2), ssh(50), {}}, {id(3), ssh(51), {}}};
    const std::vector<ws::TabRef> expected = {{id(1), local(), {}}, {id(2), ssh(50), id(90)}, {id(3), ssh(51), {}}};
    EXPECT_EQ(session_tabs(sessions, previous), expected) << "session order; a closed tab's group goes with it";
}

// The fresh list is extended in place and its own records come first. Window 11 is in both lists
// and keeps the fresh record with tab 4 in slot 4. Windows 10 and 12 are appended in their old
// order.
TEST(SnapshotRecords, RecordsOfClosedWindowsFollowThoseOfTheOpenOnes) {
    const std::vector<ws::SpaceWindow> old = {
        {id(10), slots_with(0, id(1))}, {id(11), slots_with(1, id(2))}, {id(12), slots_with(2, id(3))}};
    std::vector<ws::SpaceWindow> fresh = {{id(11), slots_with(4, id(4))}};
    keep_closed_window_records(fresh, old);
    const std::vector<ws::SpaceWindow> expected = {
        {id(11), slots_with(4, id(4))}, {id(10), slots_with(0, id(1))}, {id(12), slots_with(2, id(3))}};
    EXPECT_EQ(fresh, expected) << "an open window's record is the fresh one";
}

// The layout has a pane in areas 0, 1, 3, 4 and 8, but just the host pane in 0 and the local pane
// in 3 lead to tabs. Both are appended after tab 7 in area order, and their new ids are written to
// the matching slots of the space.
TEST(RestoreRecords, OnlyHostAndLocalAreasOfAnOldLayoutGetTabs) {
    ws::Space space{.id = id(1), .name = "작업 공간 1", .color = 0, .layout = {}, .tabs = {}, .windows = {}};
    space.layout.panes[0] = ws::Pane::host(id(50));
    space.layout.panes[1] = {ws::Pane::Kind::Fleet, {}};
    space.layout.panes[3] = {ws::Pane::Kind::Local, {}};
    space.layout.panes[4] = ws::Pane::monitor(id(51));
    space.layout.panes[8] = {ws::Pane::Kind::Hacker, {}};
    std::vector<ws::TabRef> tabs = {{id(7), local(), {}}};
    give_areas_tabs(space, tabs);

    ASSERT_EQ(tabs.size(), 3u);
    EXPECT_EQ(tabs[0].id, id(7)) << "tabs already there stay first";
    EXPECT_EQ(tabs[1].content, ssh(50));
    EXPECT_EQ(tabs[2].content, local());
    EXPECT_FALSE(tabs[1].group || tabs[2].group);
    EXPECT_EQ(space.tabs[0], tabs[1].id);
    EXPECT_EQ(space.tabs[3], tabs[2].id);
    EXPECT_NE(tabs[1].id, tabs[2].id);
    // Areas 1, 4 and 8 have panes that need no session, and 2, 5, 6 and 7 were left at their
    // defaults. None of them may point at a tab.
    for (std::size_t slot : {1u, 2u, 4u, 5u, 6u, 7u, 8u})
        EXPECT_FALSE(space.tabs[slot]) << slot;
}

// An id counts as clashing when an open session has it but with other content: another kind, or
// the same kind for another host. A renumbered tab must take its references along, or the areas,
// the window records and the selection would point at the other session.
TEST(RestoreRecords, ATabWhoseIdAnOpenSessionOfAnotherKindHoldsGetsANewIdAndItsAreasFollow) {
    struct Case {
        ws::TerminalRef tab;
        ws::TerminalRef session;
        bool renumbered;
        const char* what;
    };
    for (const Case& c : std::vector<Case>{{ssh(50), local(), true, "an SSH tab, a local session"},
                                           {local(), ssh(50), true, "a local tab, a host session"},
                                           {ssh(50), ssh(51), true, "another host's session"},
                                           {ssh(50), ssh(50), false, "the tab's own session"},
                                           {local(), local(), false, "a local tab's own session"}}) {
        ws::Desktop desktop;
        desktop.tabs = {{id(1), c.tab, {}}, {id(2), local(), {}}};
        ws::Space space{.id = id(20), .name = "a", .color = 0, .layout = {}, .tabs = slots_with(3, id(1)), .windows = {}};
        space.windows.push_back({id(30), slots_with(5, id(1))});
        // This window refers to the second tab, which does not clash, so its slot must come
        // through unchanged.
        space.windows.push_back({id(31), slots_with(5, id(2))});
        desktop.spaces.push_back(space);
        desktop.selected = {ws::Screen::Kind::Terminal, id(1)};
        // The session with id 1 stands second here while the tab stands first, so the match has to
        // be by id rather than by position.
        const std::vector<ws::TabRef> open = {{id(2), local(), {}}, {id(1), c.session, {}}};

        renumber_clashing_tabs(desktop, open);
        // A new id can't be known in advance, so it is read back from the tab. Without a clash it
        // is still id(1), and the same checks on slots, window and selection then serve both
        // outcomes.
        const ws::Uuid now = desktop.tabs[0].id;
        EXPECT_EQ(now != id(1), c.renumbered) << c.what;
        EXPECT_EQ(desktop.tabs[1].id, id(2)) << c.what;
        EXPECT_EQ(desktop.spaces[0].tabs[3], now) << c.what;
        EXPECT_EQ(desktop.spaces[0].windows[0].tabs[5], now) << c.what;
        EXPECT_EQ(desktop.spaces[0].windows[1].tabs[5], id(2)) << c.what;
        EXPECT_EQ(desktop.selected.id, now) << c.what;
    }
}

TEST(RestoreRecords, ARemembersTabsClosedSessionNamesItsHostOrSaysItIsGone) {
    const auto ko = vorlinth_i18n::UiLanguage::Ko;
    // A host label is passed on purpose: a local tab must not use it.
    const ClosedTabText local_text = closed_tab_text(local(), HostLabel{"ignored", "ignored"}, ko);
    EXPECT_EQ(local_text.title, "로컬");
    EXPECT_EQ(local_text.detail, "실행 대기");
    const ClosedTabText known = closed_tab_text(ssh(50), HostLabel{"web-1", "10.0.0.5"}, ko);
    EXPECT_EQ(known.title, "web-1");
    EXPECT_EQ(known.detail, "10.0.0.5");
    // With no label for the host, its id is shown in the detail so the tab can still be told
    // apart. The id ends in 32 because 50 is written in hexadecimal.
    const ClosedTabText gone = closed_tab_text(ssh(50), std::nullopt, ko);
    EXPECT_EQ(gone.title, "호스트를 찾을 수 없습니다");
    EXPECT_EQ(gone.detail, "00000000-0000-4000-8000-000000000032");
    EXPECT_NE(closed_tab_text(ssh(50), std::nullopt, vorlinth_i18n::UiLanguage::En).title, gone.title)
        << "in the interface language";
}

TEST(LibraryPages, NamesAndIndexesMatchAndAnythingElseIsTheHostList) {
    // Going from index to name and back must give the same index, which also fails if two pages
    // share a name.
    for (std::size_t i = 0; i < kLibraryPageNames.size(); ++i) {
        EXPECT_EQ(library_page_index(std::string(library_page_name(i))), i);
    }
    EXPECT_EQ(library_page_index("cloud"), 8u);
    // No name, a name in other letter case and an unknown name give index 0 instead of an error,
    // so a caller gets a usable page for whatever text it passes.
    EXPECT_EQ(library_page_index(std::nullopt), 0u);
    EXPECT_EQ(library_page_index("Keychain"), 0u) << "names compare exactly";
    EXPECT_EQ(library_page_index("settings"), 0u);
    // An index past the end of the list must not read beyond it, and gives a valid page name.
    EXPECT_EQ(library_page_name(42), "hosts");
}

}  // namespace
}  // namespace vorlinth_workspace
