// The desktop the app stores, and the open extra windows made to match a
// layout's records.
#include "vorlinth_desktop/workspace/desktop_snapshot.hpp"

#include <gtest/gtest.h>

#include "app_state_fixture.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"
#include "vorlinth_desktop/workspace/workspace_windows.hpp"

namespace vorlinth_desktop {
namespace {

using workspace_records::Arrangement;
using workspace_records::Pane;
using workspace_records::Screen;

// Checks both directions between the running app and its stored desktop: desktop_snapshot and
// open_window_records turn live state into records, while restore_workspace_windows and
// selected_space_windows apply records to the extra windows. The tests take an app from
// SnapshotApp, fill its sessions, spaces and layout by hand, call these functions directly and
// compare the results. They draw no frames, so what they see is the work of the calls themselves.
// The fixture declares the preferences folder before the app, so the folder outlives the app, and
// shutdown() runs while both still exist.
struct SnapshotApp {
    ~SnapshotApp() { app->shutdown(); }
    testing::PrefsFolder prefs;
    std::unique_ptr<DesktopApp> app = testing::make_desktop_app(std::string("no data file"));
};

// Areas count from zero, so tab_in(3, x) fills the fourth one. Value-initialization leaves the
// others without a tab, so comparing whole slots also shows that nothing stayed in another area.
workspace_records::TabSlots tab_in(std::size_t area, const Uuid& tab) {
    workspace_records::TabSlots slots{};
    slots[area] = tab;
    return slots;
}

TEST(DesktopSnapshot, SpacesComeFromTheirLiveStatesAndASpaceNeverShownStaysAsItWas) {
    SnapshotApp w;
    DesktopApp& app = *w.app;
    // A space read from the preferences but never shown: no state of its own.
    workspace_records::Space unseen{.id = Uuid::new_v4(), .name = "unseen", .color = 4, .layout = {},
                                    .tabs = {}, .windows = {}};
    unseen.layout.arrangement = Arrangement::Grid23;
    unseen.layout.panes[5] = Pane::host(Uuid::new_v4());
    // The same tab is later put into both window records of the second space, which makes it a
    // duplicate across spaces. Its session is open, so its loss there cannot be put down to a
    // closed session.
    const Uuid unseen_tab = Uuid::new_v4();
    unseen.tabs[5] = unseen_tab;
    app.desktop.tabs.push_back({.id = unseen_tab, .content = {}, .group = {}});
    app.session_registry.sessions.push_back(testing::open_session(std::nullopt));
    app.session_registry.sessions.back().session_id = unseen_tab;
    app.desktop.spaces.push_back(unseen);

    // Must come after the push above: the new space then lands at index 1, and app.workspace holds
    // its live state from here on.
    add_workspace(app);
    app.desktop.spaces[1].name = "shown";
    app.desktop.spaces[1].color = 2;
    // The arrangement and the slot are set on the live state only, not on the record in spaces[1],
    // so finding them in the snapshot proves which of the two was read.
    app.workspace.settings.current.arrangement = Arrangement::Columns;
    const Uuid session = Uuid::new_v4();
    app.workspace.slots[1] = session;
    app.session_registry.sessions.push_back(testing::open_session(std::nullopt));
    app.session_registry.sessions.back().session_id = session;
    // One window open, one closed: the closed one's record was stored, and
    // the layout lists both.
    const Uuid in_window = Uuid::new_v4();
    app.session_registry.sessions.push_back(testing::open_session(std::nullopt));
    app.session_registry.sessions.back().session_id = in_window;
    const Uuid open = open_workspace_window(app);
    app.workspace.find_window(open)->workspace.slots[2] = in_window;
    const Uuid closed = Uuid::new_v4();
    // The open window's old record names another tab in area 7, while its live slots hold
    // in_window in area 2. The snapshot has to give area 2 alone, so the live slots replace the
    // record instead of being merged with it.
    app.desktop.spaces[1].windows = {{.id = closed, .tabs = tab_in(0, unseen_tab)},
                                     {.id = open, .tabs = tab_in(7, unseen_tab)}};
    // Listed open first, the reverse of the stored records above; the snapshot is expected to come
    // out in this order.
    for (const Uuid& id : {open, closed}) {
        workspace_records::Window record;
        record.id = id;
        app.workspace.settings.current.windows.push_back(record);
    }

    const workspace_records::Desktop stored = desktop_snapshot(app);
    ASSERT_EQ(stored.spaces.size(), 2u);
    EXPECT_EQ(stored.spaces[0], unseen) << "a space never shown comes out unchanged";
    const workspace_records::Space& shown = stored.spaces[1];
    EXPECT_EQ(shown.name, "shown");
    EXPECT_EQ(shown.color, 2);
    EXPECT_EQ(shown.layout.arrangement, Arrangement::Columns);
    EXPECT_EQ(shown.tabs, tab_in(1, session));
    ASSERT_EQ(shown.windows.size(), 2u);
    EXPECT_EQ(shown.windows[0].id, open) << "the open window's record is made fresh";
    EXPECT_EQ(shown.windows[0].tabs, tab_in(2, in_window));
    EXPECT_EQ(shown.windows[1].id, closed) << "a closed window's record survives";
    EXPECT_FALSE(shown.windows[1].tabs[0]) << "but its tab, shown in the unseen space first, is kept there only";
    EXPECT_EQ(stored.spaces[0].tabs[5], unseen_tab);
    EXPECT_EQ(app.desktop.spaces[1].windows.size(), 2u) << "the snapshot only reads";
}

// The stored tab list is built from the open sessions, with the group looked up by id. The first
// session has no tab entry and still appears, without a group; the second finds its group; the
// entry without a session is dropped, so two sessions and two entries give two tabs, not three.
TEST(DesktopSnapshot, TabsFollowTheSessionsAndTheRestFollowsTheApp) {
    SnapshotApp w;
    DesktopApp& app = *w.app;
    const Uuid host = Uuid::new_v4();
    const Uuid group = Uuid::new_v4();
    // A session opened with a host is stored as Ssh with that host's id, one opened without a host
    // as Local.
    testing::set_sessions(app, testing::open_session(host), testing::open_session(std::nullopt));
    const auto& sessions = app.session_registry.sessions;
    app.desktop.groups.push_back({.id = group, .name = "ops", .color = 1, .collapsed = false});
    app.desktop.tabs.push_back({.id = sessions[1].session_id, .content = {}, .group = group});
    app.desktop.tabs.push_back({.id = Uuid::new_v4(), .content = {}, .group = group});  // closed since
    const Uuid monitored = Uuid::new_v4();
    app.monitoring.monitor_tabs = {monitored};
    app.desktop.control_groups.push_back({.screen = {Screen::Kind::Monitor, monitored}, .group = group});
    app.vault_section = VaultSection::Snippets;
    app.serial_open = true;

    workspace_records::Desktop stored = desktop_snapshot(app);
    ASSERT_EQ(stored.tabs.size(), 2u);
    EXPECT_EQ(stored.tabs[0].id, sessions[0].session_id);
    EXPECT_EQ(stored.tabs[0].content, (workspace_records::TerminalRef{workspace_records::TerminalRef::Kind::Ssh, host}));
    EXPECT_FALSE(stored.tabs[0].group);
    EXPECT_EQ(stored.tabs[1].content.kind, workspace_records::TerminalRef::Kind::Local);
    EXPECT_EQ(stored.tabs[1].group, group);
    EXPECT_EQ(stored.monitors, std::vector<Uuid>{monitored});
    EXPECT_EQ(stored.control_groups.size(), 1u);
    EXPECT_EQ(stored.vault_page, "snippets");
    EXPECT_TRUE(stored.serial);
    EXPECT_FALSE(stored.new_tab);

    struct Case {
        DesktopTab tab;
        Screen selected;
        const char* what;
    };
    // Has to run before the table is built, because the workspace case needs the id of a selected
    // space and the optional is dereferenced without a check.
    add_workspace(app);
    const Uuid space = *app.selected_space;
    // A session tab holds an index into the open sessions, but the stored screen holds the
    // session's id, which still means something after a restart. With two sessions, index 1
    // becomes sessions[1].session_id; index 2 is one past the end and falls back to the vaults.
    const std::vector<Case> cases = {
        {DesktopTab{}, {Screen::Kind::Vault, {}}, "the vaults"},
        {DesktopTab{DesktopTab::Workspace{}}, {Screen::Kind::Workspace, space}, "the selected space"},
        {DesktopTab{DesktopTab::HostMonitor{monitored}}, {Screen::Kind::Monitor, monitored}, "a monitor tab"},
        {DesktopTab{DesktopTab::Sftp{}}, {Screen::Kind::Sftp, {}}, "SFTP"},
        {DesktopTab{DesktopTab::Serial{}}, {Screen::Kind::Serial, {}}, "serial"},
        {DesktopTab{DesktopTab::NewTab{}}, {Screen::Kind::NewTab, {}}, "the new tab"},
        {DesktopTab{DesktopTab::Session{1}}, {Screen::Kind::Terminal, sessions[1].session_id}, "a session tab"},
        {DesktopTab{DesktopTab::Session{2}}, {Screen::Kind::Vault, {}}, "a session closed in this frame"},
    };
    for (const Case& c : cases) {
        app.current_tab = c.tab;
        EXPECT_EQ(desktop_snapshot(app).selected, c.selected) << c.what;
    }
    // A workspace screen is stored with its space's id, so without a selected space there is
    // nothing to name and the vaults are stored instead.
    app.selected_space.reset();
    app.current_tab = DesktopTab{DesktopTab::Workspace{}};
    EXPECT_EQ(desktop_snapshot(app).selected, (Screen{Screen::Kind::Vault, {}})) << "the workspace without a space";
}

// A window's live layout is of the same type as the main one and so has a window list too. The
// record must leave that list empty, or records would nest inside records.
TEST(DesktopSnapshot, AWindowsRecordNeverCarriesWindowsOfItsOwn) {
    SnapshotApp w;
    DesktopApp& app = *w.app;
    workspace_records::Window request;
    request.id = Uuid::new_v4();
    request.layout.arrangement = Arrangement::Rows;
    request.place = "100,200;600,450;1";
    request.size = {640, 480};
    request.fullscreen = true;
    open_workspace_window(app, request);
    WorkspaceWindow& window = app.workspace.windows.back();
    // Gives the live layout a nested window, so that the empty list in the record shows it was
    // removed on the way out and not merely absent.
    window.workspace.settings.current.windows.push_back({});

    const std::vector<workspace_records::Window> records = open_window_records(app.workspace.windows);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].id, request.id);
    EXPECT_EQ(records[0].layout.arrangement, Arrangement::Rows);
    EXPECT_TRUE(records[0].layout.windows.empty());
    EXPECT_EQ(records[0].place, request.place);
    EXPECT_EQ(records[0].size, request.size);
    EXPECT_TRUE(records[0].fullscreen);
    EXPECT_EQ(window.workspace.settings.current.windows.size(), 1u) << "the live layout is left alone";
}

// Covers the three outcomes of matching by id: kept is both open and in the layout, dropped is
// only open, and new_record is only in the layout.
TEST(DesktopSnapshot, RestoringWindowsKeepsTheOpenOnesTheLayoutNamesClosesTheOthersAndOpensTheMissing) {
    SnapshotApp w;
    DesktopApp& app = *w.app;
    const Uuid kept = open_workspace_window(app);
    const Uuid dropped = open_workspace_window(app);
    WorkspaceWindow* before = app.workspace.find_window(kept);
    // These values mark the window before the restore. The focused area is not set by the record,
    // so its survival shows that the same object was kept; the filled slot and the cleared
    // restore_pending make the later changes visible.
    before->workspace.slots[0] = Uuid::new_v4();
    before->restore_pending = false;
    before->workspace.focused_area = 1;
    ASSERT_FALSE(before->workspace.fullscreen || before->window.fullscreen);

    workspace_records::Window kept_record;
    kept_record.id = kept;
    kept_record.layout.arrangement = Arrangement::Grid;
    kept_record.place = "10,20;330,260;1";
    kept_record.size = {800, 600};
    kept_record.fullscreen = true;
    workspace_records::Window new_record;
    new_record.id = Uuid::new_v4();
    new_record.layout.arrangement = Arrangement::Columns;
    app.workspace.settings.current.windows = {kept_record, new_record};
    restore_workspace_windows(app);

    EXPECT_EQ(app.workspace.window_ids(), (std::vector<Uuid>{kept, new_record.id}));
    EXPECT_FALSE(app.workspace.find_window(dropped));
    // Looked up anew by id, since the restore has changed the window list and the earlier pointer
    // should not be relied on.
    const WorkspaceWindow& restored = *app.workspace.find_window(kept);
    EXPECT_EQ(restored.workspace.focused_area, 1) << "the same window: not closed and opened again";
    EXPECT_EQ(restored.workspace.slots, workspace_records::TabSlots{}) << "its areas are emptied";
    EXPECT_EQ(restored.workspace.settings.current.arrangement, Arrangement::Grid);
    EXPECT_TRUE(restored.restore_pending) << "it moves to the record's place on its next frame";
    // The position is the first pair of the place text: "10,20;330,260;1" gives 10, 20. The normal
    // size on the next line comes from the record's size field, 800 by 600, not from the text's
    // second pair.
    EXPECT_EQ(restored.window.placement.position, (kestrune_ui_kit::PixelPoint{10, 20}));
    EXPECT_EQ(restored.window.normal_size, (std::array<float, 2>{800, 600}));
    EXPECT_TRUE(restored.workspace.fullscreen) << "the record's full screen, for the window it keeps";
    EXPECT_TRUE(restored.window.fullscreen);
    EXPECT_FALSE(app.workspace.find_window(new_record.id)->workspace.fullscreen);
    EXPECT_EQ(app.workspace.find_window(new_record.id)->workspace.settings.current.arrangement, Arrangement::Columns);
    EXPECT_TRUE(app.workspace.windows_changed);

    app.workspace.settings.current.windows.clear();
    restore_workspace_windows(app);
    EXPECT_TRUE(app.workspace.windows.empty()) << "a layout without windows closes them all";
}

TEST(DesktopSnapshot, TheSelectedSpacesRecordsPutTheirSessionsBackIntoTheOpenWindows) {
    SnapshotApp w;
    DesktopApp& app = *w.app;
    selected_space_windows(app);  // no space: nothing
    add_workspace(app);
    const Uuid recorded = open_workspace_window(app);
    const Uuid unrecorded = open_workspace_window(app);
    const Uuid session = Uuid::new_v4();
    const Uuid stays = Uuid::new_v4();
    // Filled with a session the record does not name. The expected slots have only area 3 set, so
    // a recorded window is overwritten as a whole and area 0 is emptied.
    app.workspace.find_window(recorded)->workspace.slots[0] = Uuid::new_v4();
    app.workspace.find_window(unrecorded)->workspace.slots[0] = stays;
    app.desktop.spaces[0].windows = {{.id = recorded, .tabs = tab_in(3, session)}};

    selected_space_windows(app);
    EXPECT_EQ(app.workspace.find_window(recorded)->workspace.slots, tab_in(3, session)) << "all nine areas";
    EXPECT_EQ(app.workspace.find_window(unrecorded)->workspace.slots, tab_in(0, stays));
}

// Each area is bound to a host, and a session is filled in only when the choice is unambiguous and
// the session is not on show elsewhere. The session list is lone, twice, twice, shown, at indexes
// 0 to 3.
TEST(DesktopSnapshot, AHostAreaOfARestoredWindowTakesItsHostsOnlySessionUnlessItIsShownAlready) {
    SnapshotApp w;
    DesktopApp& app = *w.app;
    const Uuid lone = Uuid::new_v4();
    const Uuid twice = Uuid::new_v4();
    const Uuid shown = Uuid::new_v4();
    testing::set_sessions(app, testing::open_session(lone), testing::open_session(twice), testing::open_session(twice),
                          testing::open_session(shown));
    const auto& sessions = app.session_registry.sessions;
    // The main window takes the only session of the shown host before the restore, so area 2 of
    // the new window has nothing left to take.
    app.workspace.slots[0] = sessions[3].session_id;
    workspace_records::Window record;
    record.id = Uuid::new_v4();
    record.layout.panes[0] = Pane::host(lone);
    record.layout.panes[1] = Pane::host(twice);
    record.layout.panes[2] = Pane::host(shown);
    // The same host as area 0. Areas are filled in order, so area 0 gets the one session and this
    // one stays empty.
    record.layout.panes[3] = Pane::host(lone);
    app.workspace.settings.current.windows = {record};
    restore_workspace_windows(app);

    const auto& slots = app.workspace.find_window(record.id)->workspace.slots;
    EXPECT_EQ(slots[0], sessions[0].session_id);
    EXPECT_FALSE(slots[1]) << "a host with two sessions";
    EXPECT_FALSE(slots[2]) << "the main window shows that session";
    EXPECT_FALSE(slots[3]) << "an earlier area shows it";
}

}  // namespace
}  // namespace vorlinth_desktop
