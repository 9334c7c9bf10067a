/*
 * Checks the helpers that tidy workspace lists in place: removal by id, dropping repeated or nil
 * ids, and dropping groups, assignments and window states that nothing needs any more. The caller
 * owns the list and, for some helpers, also a record of what was seen, which is read as well as
 * extended. Most checks reduce a list to its ids, so that a wrong order fails as well as a wrong
 * member.
 */
#include "vorlinth_desktop_prefs/workspace/list_upkeep.hpp"

#include <gtest/gtest.h>

#include "workspace_fixtures.hpp"

namespace vorlinth_desktop_prefs::workspace {
namespace {

using workspace_tests::test_id;

// Works for any element type with an id member and keeps the list's order and repeats.
template <class T>
std::vector<Uuid> ids(const std::vector<T>& list) {
    std::vector<Uuid> out;
    for (const T& item : list)
        out.push_back(item.id);
    return out;
}

TEST(WorkspaceListUpkeep, RemovalsByIdKeepTheOrderOfTheRest) {
    std::vector<SavedLayout> saved = {{test_id(1), "a", {}, {}}, {test_id(2), "b", {}, {}}, {test_id(1), "c", {}, {}}};
    // Both entries with id 1 go, not just the first one found.
    remove_saved_configuration(saved, test_id(1));
    EXPECT_EQ(ids(saved), std::vector<Uuid>{test_id(2)});
    std::vector<Space> spaces = {{test_id(3), "x", 0, {}, {}, {}}, {test_id(4), "y", 0, {}, {}, {}}};
    remove_space(spaces, test_id(3));
    EXPECT_EQ(ids(spaces), std::vector<Uuid>{test_id(4)});
    remove_space(spaces, test_id(9));
    EXPECT_EQ(spaces.size(), 1u);
}

TEST(WorkspaceListUpkeep, DedupingDropsNilIdsExceptForWindowsWhichGetFreshOnes) {
    // Id 9 is in the set before the call, so the space with that id counts as a repeat although
    // the list holds it once.
    IdSet seen{test_id(9)};
    std::vector<Space> spaces = {{test_id(1), "", 0, {}, {}, {}},
                                 {Uuid{}, "", 0, {}, {}, {}},
                                 {test_id(1), "", 0, {}, {}, {}},
                                 {test_id(9), "", 0, {}, {}, {}},
                                 {test_id(2), "", 0, {}, {}, {}}};
    dedupe_spaces(spaces, seen);
    EXPECT_EQ(ids(spaces), (std::vector<Uuid>{test_id(1), test_id(2)}));
    // Kept ids are added to the set, so a second list checked against it would lose them.
    EXPECT_TRUE(seen.contains(test_id(2)));

    // The two groups with id 5 differ in another field; the id alone decides, and the first stays.
    std::vector<TabGroup> groups = {{Uuid{}, "", 0, false}, {test_id(5), "", 0, false}, {test_id(5), "", 1, false}};
    seen.clear();
    dedupe_tab_groups(groups, seen);
    EXPECT_EQ(ids(groups), std::vector<Uuid>{test_id(5)});

    std::vector<Window> windows(3);
    windows[1].id = test_id(6);
    windows[2].id = test_id(6);
    seen.clear();
    dedupe_layout_windows(windows, seen);
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_FALSE(windows[0].id.is_nil());
    EXPECT_EQ(windows[0].id.version(), 4u);
    EXPECT_EQ(windows[1].id, test_id(6));
}

TEST(WorkspaceListUpkeep, GroupsAndScreenAssignmentsStayOnlyWhileSomethingNamesThem) {
    std::vector<TabGroup> groups = {
        {test_id(1), "tab", 0, false}, {test_id(2), "screen", 0, false}, {test_id(3), "nothing", 0, false}};
    // Group 1 is held by a tab and group 2 by an assignment. Nothing names group 3, so it goes.
    const std::vector<TabRef> tabs = {{test_id(10), {}, test_id(1)}, {test_id(11), {}, std::nullopt}};
    const std::vector<ControlGroup> assignments = {{{Screen::Kind::NewTab, {}}, test_id(2)}};
    drop_orphan_tab_groups(groups, tabs, assignments);
    EXPECT_EQ(ids(groups), (std::vector<Uuid>{test_id(1), test_id(2)}));
    drop_orphan_tab_groups(groups, {}, assignments);
    EXPECT_EQ(ids(groups), std::vector<Uuid>{test_id(2)}) << "with no tabs only the assignments count";

    const std::vector<TabGroup> existing = {{test_id(1), "", 0, false}, {test_id(2), "", 0, false}};
    // An entry stays if its group exists, its screen is not taken yet and, for a Monitor, its id
    // is monitored. The Serial entry naming the missing group 3 must not claim its screen, or the
    // valid one after it would be lost. Terminal, Workspace and Vault entries go even though group
    // 1 exists.
    std::vector<ControlGroup> entries = {
        {{Screen::Kind::Monitor, test_id(20)}, test_id(1)},  // monitored
        {{Screen::Kind::Monitor, test_id(21)}, test_id(1)},  // no longer monitored
        {{Screen::Kind::Monitor, test_id(20)}, test_id(2)},  // the same screen again
        {{Screen::Kind::Sftp, {}}, test_id(2)},
        {{Screen::Kind::Sftp, {}}, test_id(1)},
        {{Screen::Kind::Serial, {}}, test_id(3)},  // no such group
        {{Screen::Kind::Serial, {}}, test_id(1)},  // the first kept serial entry
        {{Screen::Kind::Terminal, test_id(10)}, test_id(1)},
        {{Screen::Kind::Workspace, test_id(10)}, test_id(1)},
        {{Screen::Kind::Vault, {}}, test_id(1)},
    };
    std::vector<Screen> seen;
    prune_screen_group_assignments(entries, existing, {test_id(20)}, seen);
    EXPECT_EQ(entries, (std::vector<ControlGroup>{{{Screen::Kind::Monitor, test_id(20)}, test_id(1)},
                                                  {{Screen::Kind::Sftp, {}}, test_id(2)},
                                                  {{Screen::Kind::Serial, {}}, test_id(1)}}));
    // Only screens of kept entries are recorded, hence three for ten entries.
    EXPECT_EQ(seen.size(), 3u);
}

TEST(WorkspaceListUpkeep, ClosedWindowsLoseTheirRuntimeState) {
    // A type of the test's own: the id is what the helper matches on, and frames shows which state
    // survived.
    struct State {
        Uuid id;
        int frames = 0;
    };
    std::vector<State> states = {{test_id(1), 1}, {test_id(2), 2}, {test_id(3), 3}};
    forget_closed_window_states(states, {});
    EXPECT_EQ(states.size(), 3u);
    // The second argument names the windows that closed, not those still open, so the empty list
    // above removes nothing. Id 9 matches no state and is ignored.
    forget_closed_window_states(states, {test_id(2), test_id(9)});
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[1].frames, 3);
}

}  // namespace
}  // namespace vorlinth_desktop_prefs::workspace
