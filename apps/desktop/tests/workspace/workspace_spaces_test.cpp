// Spaces on a real app state: making, switching, closing, and where a
// session is shown.
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"

#include <gtest/gtest.h>

#include "app_state_fixture.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/tab_bar.hpp"
#include "vorlinth_desktop/workspace/session_placement.hpp"
#include "vorlinth_desktop/workspace/workspace_windows.hpp"
#include "vorlinth_i18n/translate.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_i18n::UiLanguage;
using workspace_records::Arrangement;
using workspace_records::Pane;

// A space with a fresh id and the given name; everything else is empty, as the naming test
// compares names only.
workspace_records::Space space_named(std::string name) {
    return {.id = Uuid::new_v4(), .name = std::move(name), .color = 0, .layout = {}, .tabs = {}, .windows = {}};
}

TEST(WorkspaceSpaces, ANewNameFillsTheFirstGapInEachLanguage) {
    for (const UiLanguage language : {UiLanguage::Ko, UiLanguage::En, UiLanguage::Ja}) {
        const std::string word(vorlinth_i18n::translate(language, "작업 공간"));
        // The numbers 1 and 3 are taken, while the third name ends in a space and so does not
        // count as 2. The first gap is therefore 2. A comparison that trimmed names would skip it
        // and arrive at 4.
        const std::vector<workspace_records::Space> spaces = {space_named(word + " 1"), space_named(word + " 3"),
                                                              space_named(word + " 2 ")};
        EXPECT_EQ(next_space_name(spaces, language), word + " 2") << "a name must match exactly";
        EXPECT_EQ(next_space_name({}, language), word + " 1");
    }
    // If the lookup returned the Korean word for each language, the loop above would test one case
    // three times and still pass. This rules that out for English.
    EXPECT_NE(vorlinth_i18n::translate(UiLanguage::En, "작업 공간"), "작업 공간") << "the word is translated";
}

struct SpacesApp {
    // Runs before the members are destroyed, so the app shuts down with its preferences folder
    // still in place.
    ~SpacesApp() { app->shutdown(); }
    // Two new spaces: the first parked, the second selected.
    std::pair<Uuid, Uuid> two_spaces() {
        // The first call has no space to park, as none is selected yet. The second parks the space
        // made by the first, which gives the order of the returned ids: parked, then selected.
        add_workspace(*app);
        add_workspace(*app);
        return {app->desktop.spaces[0].id, app->desktop.spaces[1].id};
    }
    testing::PrefsFolder prefs;
    std::unique_ptr<DesktopApp> app = testing::make_desktop_app(std::string("no data file"));
};

TEST(WorkspaceSpaces, AddMakesTheNewSpaceCurrentUpToThirtyTwo) {
    SpacesApp w;
    DesktopApp& app = *w.app;
    // State from before any space exists. The saved configuration and the key binding have to pass
    // into the first space, while the arrangement set below must not.
    app.workspace.settings.saved.push_back({.id = Uuid::new_v4(), .name = "mine", .layout = {}, .desktop = {}});
    app.workspace.settings.bindings.push_back({.command = {}, .chord = "Ctrl+Alt+W"});
    app.workspace.settings.current.arrangement = Arrangement::Grid;
    // Kept from before the switch, so that the checks can tell what was carried over from what was
    // made new.
    const auto pause_all = app.workspace.pause_all;
    const auto shared = app.workspace.shared;
    // With no space yet this call makes the first one. The same call further down finds a space
    // and changes nothing.
    ensure_workspace(app);
    ASSERT_EQ(app.desktop.spaces.size(), 1u);
    EXPECT_EQ(app.selected_space, app.desktop.spaces[0].id);
    EXPECT_EQ(app.desktop.spaces[0].name, "작업 공간 1");
    EXPECT_EQ(app.desktop.spaces[0].color, 0);
    EXPECT_TRUE(app.current_tab.is<DesktopTab::Workspace>());
    EXPECT_EQ(app.workspace.settings.current.arrangement, Arrangement::Single) << "a new space starts with the default";
    ASSERT_EQ(app.workspace.settings.saved.size(), 1u) << "the saved configurations go with it";
    EXPECT_EQ(app.workspace.settings.bindings.size(), 1u);
    EXPECT_EQ(app.workspace.pause_all, pause_all) << "one pause switch";
    EXPECT_NE(app.workspace.shared, shared) << "the other cells are the space's own";
    EXPECT_TRUE(app.parked_workspaces.empty()) << "the state before any space is not a space's";
    ensure_workspace(app);
    EXPECT_EQ(app.desktop.spaces.size(), 1u) << "a space is kept";

    // Counting starts at 1 because one space exists already: 31 more calls reach the limit of 32.
    for (std::size_t i = 1; i < workspace_records::kMaxSpaces; ++i) {
        add_workspace(app);
        EXPECT_EQ(app.selected_space, app.desktop.spaces.back().id);
    }
    ASSERT_EQ(app.desktop.spaces.size(), workspace_records::kMaxSpaces);
    EXPECT_EQ(app.desktop.spaces.back().name, "작업 공간 32");
    // The selected space lives in `app.workspace` and has no entry in the map, so 32 spaces leave
    // 31 parked states.
    EXPECT_EQ(app.parked_workspaces.size(), workspace_records::kMaxSpaces - 1);
    const auto current = app.selected_space;
    // At the limit the call does nothing: no space is added and the selection stays where it was.
    add_workspace(app);
    EXPECT_EQ(app.desktop.spaces.size(), workspace_records::kMaxSpaces);
    EXPECT_EQ(app.selected_space, current);
}

// What the test leaves in a space, and finds there again.
struct LeftInSpace {
    Arrangement arrangement;
    // The area that holds the session and has the focus. It differs from space to space, so a
    // state restored to the wrong space is noticed.
    std::uint8_t slot;
    Uuid session;
    Uuid window;
};

TEST(WorkspaceSpaces, SwitchingBetweenThreeSpacesAndBackFindsEachAsLeft) {
    SpacesApp w;
    DesktopApp& app = *w.app;
    // Three different arrangements, none of them the default `Single`, so that neither a mix-up
    // nor a reset state can pass for the right one.
    const std::array<Arrangement, 3> arrangements{Arrangement::Grid, Arrangement::Columns3, Arrangement::MainSide};
    std::vector<LeftInSpace> left;
    for (std::size_t i = 0; i < arrangements.size(); ++i) {
        add_workspace(app);
        app.workspace.settings.current.arrangement = arrangements[i];
        // Spaces 0, 1 and 2 use areas 1, 2 and 3.
        const auto slot = static_cast<std::uint8_t>(i + 1);
        const Uuid session = Uuid::new_v4();
        app.workspace.slots[slot] = session;
        app.workspace.focused_area = slot;
        // The extra window opens in the space selected at that moment, and its id is kept to see
        // that it stays with that space.
        left.push_back({arrangements[i], slot, session, open_workspace_window(app)});
    }
    const std::array<Uuid, 3> ids{app.desktop.spaces[0].id, app.desktop.spaces[1].id, app.desktop.spaces[2].id};
    const auto check = [&](std::size_t i, const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(app.selected_space, ids[i]);
        EXPECT_TRUE(app.current_tab.is<DesktopTab::Workspace>());
        EXPECT_EQ(app.workspace.settings.current.arrangement, left[i].arrangement);
        EXPECT_EQ(app.workspace.slots[left[i].slot], left[i].session);
        EXPECT_EQ(app.workspace.focused_area, left[i].slot);
        EXPECT_EQ(app.workspace.window_ids(), std::vector<Uuid>{left[i].window}) << "its windows stay with it";
        // Two of the three spaces are parked at any time. The count would grow if a switch left
        // the entry of the space it had just brought back.
        EXPECT_EQ(app.parked_workspaces.size(), 2u);
    };

    // A configuration saved in one space, the tool panel opened and a
    // session seen connected in another: they go along.
    const Uuid saved = Uuid::new_v4();
    // The third space is the selected one here. What is set from this point on goes into its state
    // alone and has to turn up in the other two after a switch.
    app.workspace.settings.saved.push_back({.id = saved, .name = "everywhere", .layout = {}, .desktop = {}});
    const Uuid seen = Uuid::new_v4();
    app.workspace.seen_connected.insert(seen);
    app.workspace.tool_panel_open = true;
    // Unlike the values above, this record of drawn sessions must not survive a switch, or the
    // areas of the space now shown could pass for drawn already.
    app.workspace.shared->sessions_drawn.insert(seen);
    // Starting from index 2, the walk enters each space twice and ends at index 1, which the
    // checks after the loop rely on.
    for (const std::size_t i : {0u, 1u, 2u, 0u, 2u, 1u}) {
        switch_space(app, ids[i]);
        check(i, "after a switch");
        ASSERT_EQ(app.workspace.settings.saved.size(), 1u);
        EXPECT_EQ(app.workspace.settings.saved[0].id, saved);
        EXPECT_TRUE(app.workspace.seen_connected.contains(seen));
        EXPECT_TRUE(app.workspace.tool_panel_open);
        EXPECT_TRUE(app.workspace.shared->sessions_drawn.empty()) << "the areas draw again";
    }

    // The selected space again: only the workspace tab is shown.
    app.current_tab = DesktopTab{};
    // An unchanged `shared` shows that the state was left in place and not parked and brought
    // back.
    const auto shared = app.workspace.shared;
    switch_space(app, ids[1]);
    check(1, "the selected one again");
    EXPECT_EQ(app.workspace.shared, shared);

    // A space with no parked state is not selected.
    app.current_tab = DesktopTab{};
    // An unknown id changes neither the selection nor the tab, so a caller holding the id of a
    // closed space does not end up on an empty workspace.
    switch_space(app, Uuid::new_v4());
    EXPECT_EQ(app.selected_space, ids[1]);
    EXPECT_TRUE(app.current_tab.is<DesktopTab::Vaults>());
}

TEST(WorkspaceSpaces, ClosingTheSelectedSpaceLeavesAFreshStateAndShowsTheVaultTab) {
    SpacesApp w;
    DesktopApp& app = *w.app;
    // The space added last is the selected one, so `closed` is on screen and `kept` is parked.
    const auto [kept, closed] = w.two_spaces();
    // Of what is set here, the arrangement and the extra window belong to the space and go with
    // it. The saved configuration, the binding and the open tool panel outlive it.
    app.workspace.settings.current.arrangement = Arrangement::Grid;
    app.workspace.settings.saved.push_back({.id = Uuid::new_v4(), .name = "kept", .layout = {}, .desktop = {}});
    app.workspace.settings.bindings.push_back({.command = {}, .chord = "Ctrl+Alt+K"});
    app.workspace.tool_panel_open = true;
    open_workspace_window(app);
    const auto pause_all = app.workspace.pause_all;
    const auto shared = app.workspace.shared;
    const Uuid session = Uuid::new_v4();
    // An open tab on record, to show that closing a space does not close tabs.
    app.desktop.tabs.push_back({.id = session, .content = {}, .group = {}});

    delete_space(app, closed);
    EXPECT_FALSE(app.selected_space);
    EXPECT_TRUE(app.current_tab.is<DesktopTab::Vaults>());
    ASSERT_EQ(app.desktop.spaces.size(), 1u);
    EXPECT_EQ(app.desktop.spaces[0].id, kept);
    EXPECT_FALSE(app.parked_workspaces.contains(closed));
    EXPECT_TRUE(app.workspace.windows.empty()) << "its windows close with it";
    EXPECT_EQ(app.workspace.settings.current.arrangement, Arrangement::Single);
    EXPECT_EQ(app.workspace.settings.saved.size(), 1u);
    EXPECT_EQ(app.workspace.settings.bindings.size(), 1u);
    EXPECT_TRUE(app.workspace.tool_panel_open);
    EXPECT_EQ(app.workspace.pause_all, pause_all);
    // The same split as when a space is added: the pause switch is carried on, the other shared
    // cells are new.
    EXPECT_NE(app.workspace.shared, shared);
    EXPECT_EQ(app.desktop.tabs.size(), 1u) << "tabs stay open";

    // The space left can be shown again; the fresh state, of no space, is dropped.
    switch_space(app, kept);
    EXPECT_EQ(app.selected_space, kept);
    // The kept space has left the map, and the state it replaced belonged to no space and was not
    // stored under any id.
    EXPECT_TRUE(app.parked_workspaces.empty());
    // The configuration was saved while the other space was selected, so the parked state did not
    // have it. It comes from the live state that the switch replaced.
    EXPECT_EQ(app.workspace.settings.saved.size(), 1u);
}

TEST(WorkspaceSpaces, ClosingAnotherSpaceDropsItsParkedState) {
    SpacesApp w;
    DesktopApp& app = *w.app;
    const auto [other, selected] = w.two_spaces();
    // A value other than the default, to show that the live state is not reset when some other
    // space is closed.
    app.workspace.settings.current.arrangement = Arrangement::Rows;
    ASSERT_TRUE(app.parked_workspaces.contains(other));
    delete_space(app, other);
    EXPECT_FALSE(app.parked_workspaces.contains(other));
    EXPECT_EQ(app.selected_space, selected);
    EXPECT_EQ(app.workspace.settings.current.arrangement, Arrangement::Rows);
    ASSERT_EQ(app.desktop.spaces.size(), 1u);
    EXPECT_EQ(app.desktop.spaces[0].id, selected);
}

TEST(WorkspaceSpaces, ASessionLeavesEveryAreaOfEverySpaceAndWindow) {
    SpacesApp w;
    DesktopApp& app = *w.app;
    const Uuid session = Uuid::new_v4();
    const Uuid host = Uuid::new_v4();
    // Fills the three places that tie an area to a session: its slot, its pane and its host. The
    // `cleared` check below wants all three empty again, because a pane left behind would still
    // show the host.
    const auto place = [&](TerminalWorkspace& state, std::size_t area) {
        state.slots[area] = session;
        state.settings.current.panes[area] = Pane::host(host);
        state.settings.current.hosts[area] = host;
    };
    add_workspace(app);
    const Uuid parked_space = app.desktop.spaces[0].id;
    place(app.workspace, 2);
    // Opened before the second space is added, so this window is parked along with its space.
    const Uuid parked_window = open_workspace_window(app);
    place(app.workspace.find_window(parked_window)->workspace, 0);
    // The record names the session in an area whose own slot lost it.
    app.workspace.find_window(parked_window)->workspace.settings.current.panes[4] = Pane::host(host);
    // In area 4 the window's slot is empty and the session is named by this record alone. Clearing
    // by slot would miss the pane there, so the record has to be read before its entry is wiped.
    app.desktop.spaces[0].windows.push_back({.id = parked_window, .tabs = {}});
    app.desktop.spaces[0].windows[0].tabs[4] = session;
    add_workspace(app);
    place(app.workspace, 0);
    app.workspace.slots[1] = Uuid::new_v4();
    // The record of the selected space names the session as well. Had it stayed there, a later
    // restore could bring the session back.
    app.desktop.spaces[1].tabs[0] = session;

    clear_session_from_layouts(app, session);
    const auto cleared = [&](const TerminalWorkspace& state, std::size_t area) {
        return !state.slots[area] && state.settings.current.panes[area] == Pane{} && !state.settings.current.hosts[area];
    };
    EXPECT_TRUE(cleared(app.workspace, 0));
    EXPECT_TRUE(app.workspace.slots[1]) << "another session stays";
    // `at` throws if the space is not parked, so a wrong setup ends the test here.
    const TerminalWorkspace& parked = app.parked_workspaces.at(parked_space);
    EXPECT_TRUE(cleared(parked, 2));
    EXPECT_TRUE(cleared(parked.find_window(parked_window)->workspace, 0));
    EXPECT_EQ(parked.find_window(parked_window)->workspace.settings.current.panes[4], Pane{})
        << "the area its record named";
    EXPECT_FALSE(app.desktop.spaces[0].windows[0].tabs[4]);
    EXPECT_FALSE(app.desktop.spaces[1].tabs[0]);
}

TEST(WorkspaceSpaces, ASessionIsLocatedInVisibleAreasOnly) {
    SpacesApp w;
    DesktopApp& app = *w.app;
    add_workspace(app);
    app.desktop.spaces[0].name = "first";
    app.desktop.spaces[0].color = 3;
    const Uuid first = app.desktop.spaces[0].id;
    const Uuid hidden = Uuid::new_v4();
    const Uuid in_window = Uuid::new_v4();
    const Uuid in_record = Uuid::new_v4();
    // The slot is filled although the arrangement does not show its area, which is what the first
    // check below turns on.
    app.workspace.slots[5] = hidden;  // Single shows area 0 only
    const Uuid window = open_workspace_window(app);
    app.workspace.find_window(window)->workspace.slots[0] = in_window;
    // A window the user closed: its record and its layout record remain.
    workspace_records::Window closed;
    // Finding a session of a closed window takes two records: the layout, which says that Columns
    // shows area 1, and the space's window record, which says which session was in it.
    closed.id = Uuid::new_v4();
    closed.layout.arrangement = Arrangement::Columns;
    app.workspace.settings.current.windows.push_back(closed);
    app.desktop.spaces[0].windows.push_back({.id = closed.id, .tabs = {}});
    app.desktop.spaces[0].windows[0].tabs[1] = in_record;
    // Parks the first space, so its areas and windows are searched in the parked state and those
    // of the second space in the live one.
    add_workspace(app);
    const Uuid second = app.desktop.spaces[1].id;
    const Uuid shown = Uuid::new_v4();
    app.workspace.settings.current.arrangement = Arrangement::Grid;
    // Area 3 is the last of the four that Grid shows.
    app.workspace.slots[3] = shown;

    EXPECT_FALSE(locate_tab(app, hidden)) << "an area the arrangement hides";
    EXPECT_FALSE(locate_tab(app, Uuid::new_v4()));
    const auto at_window = locate_tab(app, in_window);
    ASSERT_TRUE(at_window);
    EXPECT_EQ(at_window->space, first);
    EXPECT_EQ(at_window->window, window);
    EXPECT_EQ(at_window->area, 0);
    EXPECT_EQ(at_window->name, "first");
    EXPECT_EQ(at_window->color, 3);
    const auto at_record = locate_tab(app, in_record);
    ASSERT_TRUE(at_record);
    EXPECT_EQ(at_record->window, closed.id);
    EXPECT_EQ(at_record->area, 1);
    const auto at_main = locate_tab(app, shown);
    ASSERT_TRUE(at_main);
    EXPECT_EQ(at_main->space, second);
    // An empty window means the session is in the main window of the space.
    EXPECT_FALSE(at_main->window);
    EXPECT_EQ(at_main->area, 3);
}

// One session, one area: placed in space A, it leaves its area in space B,
// B's window records, an open extra window of B (which is parked) and the
// broadcast targets of both.
TEST(WorkspaceSpaces, PlacingASessionInOneSpaceTakesItOutOfTheOthers) {
    SpacesApp w;
    DesktopApp& app = *w.app;
    const Uuid session = Uuid::new_v4();
    const Uuid other = Uuid::new_v4();
    add_workspace(app);
    const Uuid b = app.desktop.spaces[0].id;
    // The session is put in five kinds of places in this space: a main area, an area of the extra
    // window, the broadcast targets of both, and the stored tabs of both. Each of them is checked
    // after the placing.
    app.workspace.settings.current.arrangement = Arrangement::Columns;
    app.workspace.slots[1] = session;
    app.workspace.slots[0] = other;
    app.workspace.broadcast_targets = {session, other};
    const Uuid window = open_workspace_window(app);
    app.workspace.find_window(window)->workspace.slots[2] = session;
    app.workspace.find_window(window)->workspace.broadcast_targets = {session};
    app.desktop.spaces[0].tabs[1] = session;
    app.desktop.spaces[0].windows.push_back({.id = window, .tabs = {}});
    app.desktop.spaces[0].windows[0].tabs[2] = session;
    // Parks space B with its extra window, so the placing below has to reach into a state that is
    // not on screen.
    add_workspace(app);

    place_session_in_pane(app, 0, session);
    EXPECT_EQ(app.workspace.slots[0], session);
    const TerminalWorkspace& parked = app.parked_workspaces.at(b);
    EXPECT_FALSE(parked.slots[1]);
    // The neighbouring area keeps its session, so the areas are cleared by session and not as a
    // whole.
    EXPECT_EQ(parked.slots[0], other);
    EXPECT_EQ(parked.broadcast_targets, (std::unordered_set<Uuid>{other})) << "only the session leaves the targets";
    EXPECT_FALSE(parked.find_window(window)->workspace.slots[2]);
    EXPECT_TRUE(parked.find_window(window)->workspace.broadcast_targets.empty());
    EXPECT_FALSE(app.desktop.spaces[0].tabs[1]);
    EXPECT_FALSE(app.desktop.spaces[0].windows[0].tabs[2]);
    // With the old places gone, the lookup has one answer left, the area just filled in the second
    // space.
    const auto found = locate_tab(app, session);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->space, app.desktop.spaces[1].id);
    EXPECT_FALSE(found->window);
}

// A session in an extra window the user closed: revealing it opens the
// window again from the space's record, focuses it and the area, ends the
// window's zoom of another area and makes the session the active one.
TEST(WorkspaceSpaces, RevealingASessionOfAClosedWindowOpensItAgain) {
    SpacesApp w;
    DesktopApp& app = *w.app;
    const Uuid session = Uuid::new_v4();
    add_workspace(app);
    const Uuid space = app.desktop.spaces[0].id;
    const Uuid window = open_workspace_window(app);
    {
        // The reference is kept to this block because it must not be used once `close_window` has
        // run.
        WorkspaceWindow& open = *app.workspace.find_window(window);
        open.workspace.settings.current.arrangement = Arrangement::Rows;
        open.workspace.slots[1] = session;
        // Area 0 is zoomed while the session sits in area 1, so the reveal has to end the zoom for
        // the session to be seen.
        open.workspace.zoomed_area = 0;
        // Must come before `close_window`: the record is made from the window while it is still
        // open.
        keep_closed_window_record(app, open);
    }
    app.workspace.close_window(window);
    // Marks the set of windows as changed before the state is stored. The check below shows that
    // the closed window has then left the live layout.
    app.workspace.windows_changed = true;
    store_workspace_window_state(app);
    ASSERT_TRUE(app.workspace.settings.current.windows.empty()) << "the live layout lists open windows only";
    // Parks the space and, with the vault tab chosen below, leaves the session far from view: the
    // reveal has to change the tab, the space and the window.
    add_workspace(app);
    app.current_tab = DesktopTab{};

    const auto found = locate_tab(app, session);
    ASSERT_TRUE(found) << "the space's record still knows the window";
    EXPECT_EQ(found->window, window);
    reveal_tab(app, session);
    EXPECT_EQ(app.selected_space, space);
    EXPECT_TRUE(app.current_tab.is<DesktopTab::Workspace>());
    // The window comes back under its old id, so records and requests that name it still fit.
    const WorkspaceWindow* reopened = app.workspace.find_window(window);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->workspace.settings.current.arrangement, Arrangement::Rows) << "its layout is the record's";
    EXPECT_EQ(reopened->workspace.slots[1], session);
    EXPECT_EQ(reopened->workspace.focused_area, 1);
    EXPECT_TRUE(reopened->workspace.focus_request);
    EXPECT_FALSE(reopened->workspace.zoomed_area);
    EXPECT_TRUE(reopened->focus_requested);
    // The focus is asked for twice, by a flag on the window itself and by its id on the app.
    EXPECT_EQ(app.workspace_focus_request, window);
    EXPECT_EQ(app.active_session, session);

    // A session no area shows: nothing happens.
    app.current_tab = DesktopTab{};
    // The id belongs to no area, so the lookup fails and the vault tab stays chosen.
    reveal_tab(app, Uuid::new_v4());
    EXPECT_TRUE(app.current_tab.is<DesktopTab::Vaults>());
}

TEST(WorkspaceSpaces, RevealingASessionOfTheMainWindowKeepsItsOwnZoom) {
    SpacesApp w;
    DesktopApp& app = *w.app;
    const Uuid session = Uuid::new_v4();
    add_workspace(app);
    // Grid shows area 2. Under the default arrangement the session would be hidden and there would
    // be nothing to reveal.
    app.workspace.settings.current.arrangement = Arrangement::Grid;
    app.workspace.slots[2] = session;
    app.workspace.zoomed_area = 2;
    reveal_tab(app, session);
    EXPECT_EQ(app.workspace.focused_area, 2);
    EXPECT_EQ(app.workspace.zoomed_area, 2) << "the zoomed area is the one shown";
    // The nil id: no extra window is to be raised, since the session is in the main one.
    EXPECT_EQ(app.workspace_focus_request, Uuid{});
    // The same session is revealed again, now with area 0 zoomed instead of its own. The zoom is
    // dropped and not moved to area 2.
    app.workspace.zoomed_area = 0;
    reveal_tab(app, session);
    EXPECT_FALSE(app.workspace.zoomed_area) << "another area's zoom ends";
}

}  // namespace
}  // namespace vorlinth_desktop
