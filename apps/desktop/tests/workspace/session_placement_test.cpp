// The placement pass and hand placement on a real app state with sessions
// that have no worker: connections, rules, pause, notices.
#include "vorlinth_desktop/workspace/session_placement.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "app_state_fixture.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/workspace/monitor_placement_menu.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"
#include "vorlinth_desktop/workspace/workspace_windows.hpp"
#include "vorlinth_i18n/translate.hpp"

namespace vorlinth_desktop {
namespace {

using workspace_records::Arrangement;
using workspace_records::Pane;
using workspace_records::PlacementRule;
using workspace_records::WorkspaceEvent;

std::string skip_message() {
    // The expected text is translated the same way whatever language is active, so the comparisons
    // do not depend on the machine's settings.
    return std::string(
        vorlinth_i18n::translate(vorlinth_i18n::current_language(), "자동 배치 제외: 비활성 또는 사용 중인 영역입니다."));
}

struct PlacementApp {
    // The shutdown runs before any member is destroyed, and `prefs`, declared ahead of `app`, is
    // removed last.
    ~PlacementApp() { app->shutdown(); }
    // A saved host, in `group` when given.
    Uuid host(std::optional<Uuid> group = {}) {
        vorlinth_domain::Host h;
        h.id = Uuid::new_v4();
        h.vault_id = Uuid::new_v4();
        h.name = "host";
        h.address = "10.0.0.1";
        h.group_id = group;
        // The host is entered only in the vault view, which is where a rule's host has to be
        // known; a session with an id missing there is the unknown host of a later test.
        app->vault_view.hosts.push_back(h);
        return h.id;
    }
    // An open host session without a worker, connected unless told.
    Uuid session(const Uuid& host, bool connected = true) {
        // The session enters the registry with its final status and nothing reacts to it yet. The
        // tests run `auto_place_session` themselves, and that pass is what notices the connection.
        vorlinth_sessions::TerminalSession s("host");
        s.is_local = false;
        s.host_id = host;
        s.status = connected ? vorlinth_sessions::SessionState::Connected : vorlinth_sessions::SessionState::Connecting;
        const Uuid id = s.session_id;
        app->session_registry.sessions.push_back(std::move(s));
        return id;
    }
    // This is the workspace of the space being shown. After `add_workspace` it stands for the new
    // space, and the previous one is reached through `parked_workspaces`.
    TerminalWorkspace& current() { return app->workspace; }
    // Areas are counted from zero, so slot 1 is the second one. Without a window the rule aims at
    // the workspace's own areas.
    PlacementRule rule(std::optional<Uuid> host, std::optional<Uuid> group, std::uint64_t slot,
                       WorkspaceEvent event = WorkspaceEvent::Connected, Uuid window = {}) {
        return {.id = Uuid::new_v4(), .enabled = true, .event = event, .host = host, .group = group, .window = window,
                .slot = slot};
    }
    testing::PrefsFolder prefs;
    std::unique_ptr<DesktopApp> app = testing::make_desktop_app(std::string("no data file"));
};

TEST(SessionPlacement, ASessionConnectedBeforeTheStateFiresOnceOnTheFirstPass) {
    PlacementApp w;
    const Uuid host = w.host();
    const Uuid session = w.session(host);
    w.current().settings.current.arrangement = Arrangement::Columns;
    w.current().settings.current.rules = {w.rule(host, {}, 1)};
    // One pass fills three things together: the session in the slot, the host pane that describes
    // it, and the host remembered for the area. It also records the session as seen.
    auto_place_session(*w.app);
    EXPECT_EQ(w.current().slots[1], session);
    EXPECT_EQ(w.current().settings.current.panes[1], Pane::host(host));
    EXPECT_EQ(w.current().settings.current.hosts[1], host);
    EXPECT_TRUE(w.current().seen_connected.contains(session));
    // Emptied by hand, it is not placed again: it was seen.
    place_session_in_pane(*w.app, 1, std::nullopt);
    auto_place_session(*w.app);
    EXPECT_FALSE(w.current().slots[1]);
    // A reconnection fires again.
    w.app->session_registry.sessions[0].status = vorlinth_sessions::SessionState::Connecting;
    // This pass in between matters. It is the only chance to notice that the session is no longer
    // connected; with a single pass after both changes the session would still count as seen and
    // nothing would fire.
    auto_place_session(*w.app);
    w.app->session_registry.sessions[0].status = vorlinth_sessions::SessionState::Connected;
    auto_place_session(*w.app);
    EXPECT_EQ(w.current().slots[1], session);
}

TEST(SessionPlacement, AnOccupiedTargetSetsTheMessageAndTheNextRuleTakesIt) {
    PlacementApp w;
    const Uuid host = w.host();
    w.current().settings.current.arrangement = Arrangement::Columns;
    // The area holds a pane but no session. That already counts as occupied, so a rule does not
    // replace content the user chose.
    w.current().settings.current.panes[0] = {Pane::Kind::Hacker, {}};
    w.current().settings.current.rules = {w.rule(host, {}, 0), w.rule(host, {}, 1)};
    const Uuid session = w.session(host);
    auto_place_session(*w.app);
    EXPECT_EQ(w.current().slots[1], session);
    EXPECT_FALSE(w.current().slots[0]);
    // The message from the first rule stays even though the second rule then placed the session.
    EXPECT_EQ(w.current().status_message, skip_message());
}

TEST(SessionPlacement, ASlotBeyondTheGridNeverPlacesAndSaysSoEachTime) {
    PlacementApp w;
    const Uuid host = w.host();
    w.current().settings.current.arrangement = Arrangement::Grid;
    // A grid shows four areas, slots 0 to 3. Slot 5 is hidden under this arrangement, so the rule
    // can never place anything while it lasts.
    w.current().settings.current.rules = {w.rule(host, {}, 5)};
    for (int round = 0; round < 2; ++round) {
        // The message is cleared in each round and a new session is added, so the second round
        // cannot pass on what the first one left behind.
        w.current().status_message.reset();
        w.session(host);
        auto_place_session(*w.app);
        EXPECT_EQ(w.current().status_message, skip_message()) << round;
        EXPECT_TRUE(std::ranges::none_of(w.current().slots, [](const auto& s) { return s.has_value(); }));
    }
}

TEST(SessionPlacement, ARuleWithHostAndGroupFiresForTheGroupsOtherHosts) {
    PlacementApp w;
    const Uuid group = Uuid::new_v4();
    const Uuid named = w.host();
    const Uuid member = w.host(group);
    const Uuid stranger = w.host(Uuid::new_v4());
    w.current().settings.current.arrangement = Arrangement::Grid;
    // A match on the host or on the group is enough. The named host takes area 0 through the first
    // rule; the member matches the same rule by its group, finds area 0 occupied and goes to area
    // 1 through the second. The stranger matches neither.
    w.current().settings.current.rules = {w.rule(named, group, 0), w.rule(named, group, 1)};
    const Uuid first = w.session(named);
    const Uuid second = w.session(member);
    w.session(stranger);
    auto_place_session(*w.app);
    EXPECT_EQ(w.current().slots[0], first);
    EXPECT_EQ(w.current().slots[1], second);
    EXPECT_FALSE(w.current().slots[2]);
}

TEST(SessionPlacement, ACollectionForAShownDashboardPlacesNothing) {
    PlacementApp w;
    const Uuid host = w.host();
    w.current().settings.current.arrangement = Arrangement::Columns;
    w.current().settings.current.panes[1] = Pane::monitor(host);
    w.current().settings.current.rules = {w.rule(host, {}, 0, WorkspaceEvent::Collection)};
    // The event is queued by hand, as a collection has no session whose status a pass could
    // compare.
    w.current().shared->placement_events.push_back({.event = WorkspaceEvent::Collection, .host = host, .session = {}});
    auto_place_session(*w.app);
    EXPECT_EQ(w.current().settings.current.panes[0], Pane{});
    // The event is used up although nothing was placed, so it cannot fire later when the dashboard
    // is no longer shown.
    EXPECT_TRUE(w.current().shared->placement_events.empty());
    // Not shown, the same event places the dashboard with no session.
    w.current().settings.current.panes[1] = {};
    w.current().shared->placement_events.push_back({.event = WorkspaceEvent::Collection, .host = host, .session = {}});
    auto_place_session(*w.app);
    EXPECT_EQ(w.current().settings.current.panes[0], Pane::monitor(host));
    // A dashboard has no session, so only the pane is set; the slot and the area's remembered host
    // stay empty.
    EXPECT_FALSE(w.current().slots[0]);
    EXPECT_FALSE(w.current().settings.current.hosts[0]);
}

TEST(SessionPlacement, UnderPauseConnectionsAreSeenAndNeverPlaced) {
    PlacementApp w;
    const Uuid host = w.host();
    w.current().settings.current.rules = {w.rule(host, {}, 0)};
    *w.current().pause_all = true;
    const Uuid session = w.session(host);
    auto_place_session(*w.app);
    // The pass still updates the seen set while paused. That is why the pass after the pause finds
    // no new connection and leaves the area empty.
    EXPECT_TRUE(w.current().seen_connected.contains(session));
    EXPECT_FALSE(w.current().slots[0]);
    *w.current().pause_all = false;
    auto_place_session(*w.app);
    EXPECT_FALSE(w.current().slots[0]) << "the pause's events are lost";
}

TEST(SessionPlacement, LocalSessionsAndUnknownHostsAreNeverPlaced) {
    PlacementApp w;
    const Uuid host = w.host();
    const Uuid unknown = Uuid::new_v4();
    // The first rule matches the unknown session's host id exactly, so only the missing vault
    // entry keeps it out. The second names a saved host that has no session, and the local session
    // has no host that could match.
    w.current().settings.current.rules = {w.rule(unknown, {}, 0), w.rule(host, {}, 0)};
    vorlinth_sessions::TerminalSession local("local");
    local.host_id.reset();
    w.app->session_registry.sessions.push_back(std::move(local));
    w.session(unknown);
    auto_place_session(*w.app);
    EXPECT_FALSE(w.current().slots[0]);
    EXPECT_EQ(w.current().settings.current.panes[0], Pane{});
}

TEST(SessionPlacement, AnotherSpaceTakesWhatTheCurrentOneHasNoRuleFor) {
    PlacementApp w;
    const Uuid host = w.host();
    // After the first call the workspace being edited belongs to `spaces[0]`. The second call
    // parks it together with its rule and shows a new space that has none.
    add_workspace(*w.app);
    const Uuid first_space = w.app->desktop.spaces[0].id;
    w.current().settings.current.rules = {w.rule(host, {}, 0)};
    add_workspace(*w.app);
    const Uuid session = w.session(host);
    auto_place_session(*w.app);
    // The parked workspace is found by its space's id. It was filled in the background: the
    // selected space stays as it was and its own area remains empty.
    const TerminalWorkspace& parked = w.app->parked_workspaces.at(first_space);
    EXPECT_EQ(parked.slots[0], session);
    EXPECT_TRUE(parked.seen_connected.contains(session)) << "the seen set is every space's";
    EXPECT_FALSE(w.current().slots[0]);
    EXPECT_TRUE(placed_in_other_space(*w.app, session));
    EXPECT_FALSE(parked.status_message) << "the other spaces write no message";
}

TEST(SessionPlacement, PlacingByHandEmptiesAnExtraWindowsAreaAtOnce) {
    PlacementApp w;
    const Uuid host = w.host();
    const Uuid session = w.session(host);
    w.current().seen_connected.insert(session);
    w.current().settings.current.arrangement = Arrangement::Grid;
    const Uuid window = open_workspace_window(*w.app);
    TerminalWorkspace& other = w.current().find_window(window)->workspace;
    other.slots[0] = session;
    other.settings.current.panes[0] = Pane::host(host);
    other.settings.current.hosts[0] = host;
    // No pass runs in this test, so the checks show what the call does by itself: the old area
    // loses its session, pane and host right away, and the new area gets all three.
    place_session_in_pane(*w.app, 3, session);
    EXPECT_FALSE(other.slots[0]);
    EXPECT_EQ(other.settings.current.panes[0], Pane{});
    EXPECT_FALSE(other.settings.current.hosts[0]);
    EXPECT_EQ(w.current().slots[3], session);
    EXPECT_EQ(w.current().settings.current.panes[3], Pane::host(host));
    // Placing also queues a notice with the new area, which the next pass uses to settle where the
    // session belongs.
    ASSERT_EQ(w.current().shared->session_notices.size(), 1u);
    EXPECT_EQ(w.current().shared->session_notices[0].slot, 3);
    // An id no open session has shows as local.
    place_session_in_pane(*w.app, 2, Uuid::new_v4());
    EXPECT_EQ(w.current().settings.current.panes[2].kind, Pane::Kind::Local);
    EXPECT_FALSE(w.current().settings.current.hosts[2]);
}

TEST(SessionPlacement, TheNewestNoticeOfASessionDecides) {
    PlacementApp w;
    const Uuid session = Uuid::new_v4();
    w.current().settings.current.arrangement = Arrangement::Grid;
    const Uuid window = open_workspace_window(*w.app);
    TerminalWorkspace& other = w.current().find_window(window)->workspace;
    w.current().slots[0] = session;
    other.slots[2] = session;
    // Notices are kept oldest first, so the last one for a session wins. The session is in area 0
    // of the workspace and area 2 of the window; the pass keeps the window's and clears the other,
    // then empties the queue.
    w.current().shared->session_notices = {{.session = session, .workspace = w.current().id, .slot = 0},
                                           {.session = session, .workspace = window, .slot = 2}};
    auto_place_session(*w.app);
    EXPECT_FALSE(w.current().slots[0]);
    EXPECT_EQ(other.slots[2], session);
    EXPECT_TRUE(w.current().shared->session_notices.empty());
}

TEST(SessionPlacement, AFleetPaneLivesInOneAreaAndScenesRepeat) {
    PlacementApp w;
    const Pane fleet{Pane::Kind::Fleet, {}};
    const Pane hacker{Pane::Kind::Hacker, {}};
    const Uuid kept = Uuid::new_v4();
    w.current().settings.current.arrangement = Arrangement::Grid;
    const Uuid window = open_workspace_window(*w.app);
    TerminalWorkspace& other = w.current().find_window(window)->workspace;
    // The assignment replaces the whole list, so area 3 gets its fleet pane only afterwards.
    w.current().settings.current.panes = {fleet, hacker, fleet};
    w.current().slots[2] = kept;
    // The window uses four areas at most, so area 5 is not visible, yet its copy has to go too.
    other.settings.current.panes[5] = fleet;
    other.settings.current.panes[1] = hacker;
    w.current().settings.current.panes[3] = fleet;
    // Before the pass the fleet pane is in areas 0, 2 and 3 and in the window's area 5. The notice
    // names area 3, so the other three are emptied. The notice for the hacker pane clears nothing,
    // as that kind may be shown more than once.
    w.current().shared->pane_notices = {{.pane = hacker, .workspace = w.current().id, .slot = 1},
                                        {.pane = fleet, .workspace = w.current().id, .slot = 3}};
    auto_place_session(*w.app);
    EXPECT_EQ(w.current().settings.current.panes[3], fleet);
    EXPECT_EQ(w.current().settings.current.panes[0], Pane{});
    EXPECT_EQ(w.current().settings.current.panes[2], Pane{});
    EXPECT_EQ(w.current().slots[2], kept) << "only the pane changes";
    EXPECT_EQ(other.settings.current.panes[5], Pane{}) << "hidden areas count too";
    EXPECT_EQ(w.current().settings.current.panes[1], hacker);
    EXPECT_EQ(other.settings.current.panes[1], hacker);
}

TEST(SessionPlacement, AlreadyShowsLooksAtVisibleAreasOfAnActiveWorkspace) {
    PlacementApp w;
    const Uuid host = Uuid::new_v4();
    const Uuid session = Uuid::new_v4();
    TerminalWorkspace& state = w.current();
    state.settings.current.arrangement = Arrangement::Columns;
    state.slots[1] = session;
    // Columns shows areas 0 and 1 only, so area 4 keeps its session but is hidden.
    state.slots[4] = Uuid::new_v4();
    state.settings.current.panes[0] = Pane::host(host);
    // The two events are matched differently: a connection looks for its session in the slots, a
    // collection for the host's dashboard among the panes.
    const PlacementEvent connected{.event = WorkspaceEvent::Connected, .host = host, .session = session};
    const PlacementEvent collection{.event = WorkspaceEvent::Collection, .host = host, .session = {}};
    EXPECT_TRUE(workspace_already_shows(state, connected));
    EXPECT_FALSE(workspace_already_shows(state, collection)) << "a host pane is not the dashboard";
    state.settings.current.panes[1] = Pane::monitor(host);
    EXPECT_TRUE(workspace_already_shows(state, collection));
    EXPECT_FALSE(workspace_already_shows(state, {.event = WorkspaceEvent::Connected, .host = host,
                                                 .session = state.slots[4]}))
        << "a hidden area does not count";
    // The same event was found a moment ago; switching the workspace off is the only change, and
    // its areas stop counting.
    state.settings.current.enabled = false;
    EXPECT_FALSE(workspace_already_shows(state, connected));
}

TEST(SessionPlacement, TheMonitorMenuListsTheWorkspaceThenEachWindowInOrder) {
    PlacementApp w;
    w.current().settings.current.arrangement = Arrangement::Columns;
    const Arrangement layouts[] = {Arrangement::Grid, Arrangement::Single, Arrangement::Rows};
    std::vector<Uuid> windows;
    for (const Arrangement a : layouts) {
        windows.push_back(open_workspace_window(*w.app));
        w.current().find_window(windows.back())->workspace.settings.current.arrangement = a;
    }
    const std::vector<MonitorAreaEntry> entries = monitor_area_entries(*w.app);
    // The entries run in order: 0 and 1 for the workspace's columns, 2 to 5 for the grid, 6 for
    // the single window, 7 and 8 for the rows.
    ASSERT_EQ(entries.size(), 2u + 4u + 1u + 2u);
    const std::string space = vorlinth_i18n::translate_current("작업 공간");
    const std::string area = vorlinth_i18n::translate_current("영역");
    // The workspace's own entries carry no number, while extra windows are numbered from 1 in the
    // order they were opened. The area in a label is one higher than the entry's slot.
    EXPECT_EQ(entries[0].label, space + " · " + area + " 1");
    EXPECT_FALSE(entries[1].window);
    EXPECT_EQ(entries[1].slot, 1);
    EXPECT_EQ(entries[2].window, windows[0]);
    EXPECT_EQ(entries[5].label, space + " 1 · " + area + " 4");
    EXPECT_EQ(entries[6].window, windows[1]) << "a single window gives one entry";
    EXPECT_EQ(entries[6].label, space + " 2 · " + area + " 1");
    EXPECT_EQ(entries[8].label, space + " 3 · " + area + " 2");

    const Uuid host = Uuid::new_v4();
    w.app->current_tab = DesktopTab{};
    // Area 1 is given a session and a host first, to show that putting a dashboard there clears
    // both along with the old pane.
    w.current().slots[1] = Uuid::new_v4();
    w.current().settings.current.hosts[1] = Uuid::new_v4();
    place_monitor_area(*w.app, entries[1], host);
    EXPECT_EQ(w.current().settings.current.panes[1], Pane::monitor(host));
    EXPECT_FALSE(w.current().slots[1]);
    EXPECT_FALSE(w.current().settings.current.hosts[1]);
    EXPECT_TRUE(w.app->current_tab.is<DesktopTab::Workspace>());
    // Entry 6 is the only area of the second window, so the dashboard goes to that window's slot 0
    // and not to the main workspace.
    place_monitor_area(*w.app, entries[6], host);
    WorkspaceWindow& single = *w.current().find_window(windows[1]);
    EXPECT_EQ(single.workspace.settings.current.panes[0], Pane::monitor(host));
    EXPECT_TRUE(single.focus_requested) << "the window is brought to the front";
    // Placing does not remove the dashboard from its earlier area; it only adds a notice. Until
    // the next pass both areas show it, and the order of the two notices tells which is newer.
    ASSERT_EQ(w.current().shared->pane_notices.size(), 2u);
    EXPECT_EQ(w.current().shared->pane_notices[1].workspace, windows[1]);
    // The pass keeps the dashboard in the newest area only.
    auto_place_session(*w.app);
    EXPECT_EQ(w.current().settings.current.panes[1], Pane{});
    EXPECT_EQ(single.workspace.settings.current.panes[0], Pane::monitor(host));
}

}  // namespace
}  // namespace vorlinth_desktop
