// A stored desktop made the app's live one: at start from "ui.json", and
// applied again; nothing connects.
#include "vorlinth_desktop/workspace/desktop_restore.hpp"

#include <gtest/gtest.h>

#include "app_state_fixture.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_vault_service::VaultService;
using workspace_records::Arrangement;
using workspace_records::Pane;
using workspace_records::Screen;
using workspace_records::TerminalRef;

TerminalRef ssh_to(const Uuid& host) {
    return {TerminalRef::Kind::Ssh, host};
}
TerminalRef local_shell() {
    return {TerminalRef::Kind::Local, {}};
}

// Each call gives a new id and no tabs. The caller fills in panes and the matching tab slots,
// which must use the same area index.
workspace_records::Space restore_space(std::string name, Arrangement arrangement) {
    workspace_records::Space space{.id = Uuid::new_v4(), .name = std::move(name), .color = 1, .layout = {},
                                   .tabs = {}, .windows = {}};
    space.layout.arrangement = arrangement;
    return space;
}

// An app on a data file holding one host, "web-1" at 10.0.0.5.
struct RestoreApp {
    // The host is written through one vault service and read back by a second one opened on the
    // same file, so the app finds it as stored data. Inside this constructor "prefs" is the
    // parameter, which hides the folder member of that name.
    explicit RestoreApp(vorlinth_desktop_prefs::UiPrefs prefs = {}) {
        host = VaultService::open(data / "vault.json")
                   .create_host_in_default_vault("web-1", "10.0.0.5", 22, "ops", std::nullopt)
                   ->id;
        app = testing::make_desktop_app(VaultService::open(data / "vault.json"), std::move(prefs));
    }
    // The shutdown runs before any member is destroyed, so the app still has its data folder while
    // it ends.
    ~RestoreApp() { app->shutdown(); }

    // Session tabs refer to a position in the list, which a restore can reorder, so tests look the
    // position up again by id.
    std::optional<std::size_t> index_of(const Uuid& session) const {
        const auto& sessions = app->session_registry.sessions;
        for (std::size_t i = 0; i < sessions.size(); ++i)
            if (sessions[i].session_id == session) return i;
        return std::nullopt;
    }

    testing::PrefsFolder prefs;
    test_support::TempDir data{"vorlinth-desktop-restore"};
    Uuid host;
    // Declared last and so destroyed first: the two folders above outlive the app.
    std::unique_ptr<DesktopApp> app;
};

// The sessions are records only: no worker was started for any of them.
void expect_nothing_started(const DesktopApp& app) {
    for (const auto& session : app.session_registry.sessions) {
        EXPECT_EQ(session.status, vorlinth_sessions::SessionState::Closed) << session.title;
        EXPECT_FALSE(session.connection) << session.title;
        EXPECT_TRUE(session.events.is_finished()) << session.title << ": a worker could send";
    }
}

// Here the restore happens while the app is being made, from the preferences handed to it. The
// test itself never calls restore_desktop.
TEST(DesktopRestore, OldPreferencesBecomeTheFirstSpaceWithAClosedSessionPerTerminalArea) {
    vorlinth_desktop_prefs::UiPrefs prefs;
    auto& current = prefs.terminal_layouts.current;
    current.arrangement = Arrangement::Grid;
    // This id was never created in the vault, so looking up the host has to fail and the session
    // shows the id in place of an address.
    const Uuid gone = Uuid::new_v4();
    current.panes[1] = {Pane::Kind::Local, {}};
    current.panes[2] = {Pane::Kind::Fleet, {}};
    current.panes[3] = Pane::host(gone);
    current.panes[7] = {Pane::Kind::Hacker, {}};  // hidden areas count too
    RestoreApp w(prefs);
    DesktopApp& app = *w.app;

    ASSERT_EQ(app.desktop.spaces.size(), 1u);
    const workspace_records::Space& space = app.desktop.spaces[0];
    EXPECT_EQ(space.name, "작업 공간 1");
    EXPECT_EQ(space.color, 0);
    EXPECT_EQ(space.layout.arrangement, Arrangement::Grid);
    EXPECT_EQ(app.selected_space, space.id);
    // Four areas are filled but only two hold terminals: the local shell in area 1 and the host in
    // area 3. The tabs follow the order of the areas, so the local one is session 0.
    ASSERT_EQ(app.desktop.tabs.size(), 2u);
    ASSERT_EQ(app.session_registry.sessions.size(), 2u);
    const auto& local = app.session_registry.sessions[0];
    EXPECT_EQ(local.session_id, space.tabs[1]);
    EXPECT_TRUE(local.is_local);
    EXPECT_EQ(local.title, "로컬");
    EXPECT_EQ(local.subtitle, "실행 대기");
    const auto& missing = app.session_registry.sessions[1];
    EXPECT_EQ(missing.session_id, space.tabs[3]);
    EXPECT_EQ(missing.host_id, gone);
    EXPECT_EQ(missing.title, "호스트를 찾을 수 없습니다");
    EXPECT_EQ(missing.subtitle, gone.hyphenated());
    // The record has a screen of 36 rows by 120 columns although no worker ever reported a size
    // for it.
    EXPECT_EQ(missing.screen.rows(), 36);
    EXPECT_EQ(missing.screen.cols(), 120);
    EXPECT_EQ(missing.screen.scrollback_capacity(), app.session_registry.terminal.scrollback);
    EXPECT_FALSE(space.tabs[2] || space.tabs[7]) << "a fleet or scene area has no tab";
    // The whole arrays are compared, so the areas without a tab must be empty in the live
    // workspace too.
    EXPECT_EQ(app.workspace.slots, space.tabs) << "the areas show the sessions";
    EXPECT_TRUE(app.current_tab.is<DesktopTab::Vaults>());
    expect_nothing_started(app);
}

// A stored desktop of two spaces and three tabs: web-1 in the first space,
// a host the data file lost and a local shell in the second (the local one
// in its window's area), selected; the first two tabs in a group.
struct TwoSpaceDesktop {
    // Fills both spaces first and then copies them into the desktop. A later change to "first" or
    // "second" would not reach the desktop, so tests that need another state change "desktop"
    // itself.
    explicit TwoSpaceDesktop(const Uuid& host) {
        first.layout.panes[0] = Pane::host(host);
        first.tabs[0] = web;
        second.layout.panes[0] = Pane::host(lost_host);
        second.tabs[0] = lost;
        workspace_records::Window window;
        window.id = Uuid::new_v4();
        window.layout.panes[0] = {Pane::Kind::Local, {}};
        second.layout.windows.push_back(window);
        // A window is stored in two halves, its layout under the space's layout and its tabs under
        // the space, joined by the window's id. Both halves are needed for the shell to show in
        // area 0 of the window.
        second.windows.push_back({.id = window.id, .tabs = {}});
        second.windows[0].tabs[0] = shell;
        desktop.spaces = {first, second};
        desktop.groups.push_back({.id = group, .name = "prod", .color = 2, .collapsed = false});
        // This order, web, lost, shell, is the order the tests expect of the sessions after a
        // restore.
        desktop.tabs = {{web, ssh_to(host), group}, {lost, ssh_to(lost_host), group}, {shell, local_shell(), {}}};
        desktop.selected = {Screen::Kind::Workspace, second.id};
        desktop.vault_page = "hosts";
    }

    Uuid web = Uuid::new_v4();
    Uuid lost = Uuid::new_v4();
    Uuid lost_host = Uuid::new_v4();
    Uuid shell = Uuid::new_v4();
    Uuid group = Uuid::new_v4();
    workspace_records::Space first = restore_space("가", Arrangement::Single);
    workspace_records::Space second = restore_space("나", Arrangement::Columns);
    workspace_records::Desktop desktop;
};

TEST(DesktopRestore, RememberedTabsBecomeClosedSessionsInTabOrderAndTheSpacesShowThem) {
    RestoreApp w;
    DesktopApp& app = *w.app;
    const TwoSpaceDesktop stored(w.host);
    // An open session without a tab, ahead of them.
    testing::set_sessions(app, testing::open_session(std::nullopt));
    // The id is copied now because the restore moves this session from position 0 to position 3,
    // behind the three tabs.
    const Uuid untabbed = app.session_registry.sessions[0].session_id;
    restore_desktop(app, stored.desktop);

    // No tab id clashes with an open session here, so the live desktop equals the stored one, ids
    // included.
    EXPECT_EQ(app.desktop, stored.desktop);
    const auto& sessions = app.session_registry.sessions;
    ASSERT_EQ(sessions.size(), 4u);
    EXPECT_EQ(sessions[0].session_id, stored.web) << "the tabs lead in their order";
    EXPECT_EQ(sessions[0].title, "web-1");
    EXPECT_EQ(sessions[0].subtitle, "10.0.0.5");
    EXPECT_EQ(sessions[0].host_id, w.host);
    EXPECT_EQ(sessions[1].session_id, stored.lost);
    EXPECT_EQ(sessions[1].title, "호스트를 찾을 수 없습니다");
    EXPECT_EQ(sessions[2].session_id, stored.shell);
    EXPECT_TRUE(sessions[2].is_local);
    EXPECT_EQ(sessions[3].session_id, untabbed) << "a session without a tab follows them";

    EXPECT_EQ(app.selected_space, stored.second.id);
    EXPECT_TRUE(app.current_tab.is<DesktopTab::Workspace>());
    EXPECT_EQ(app.workspace.settings.current.arrangement, Arrangement::Columns);
    EXPECT_EQ(app.workspace.slots[0], stored.lost);
    // Its window opens, as the start needs it to: the one open when the
    // program last ended, showing the tab its area had.
    ASSERT_EQ(app.workspace.windows.size(), 1u);
    EXPECT_EQ(app.workspace.windows[0].id, stored.second.layout.windows[0].id);
    EXPECT_EQ(app.workspace.windows[0].workspace.slots[0], stored.shell);
    // Only the space that is not selected is parked. The selected one lives in app.workspace, so
    // two spaces leave one parked entry.
    const TerminalWorkspace& parked = app.parked_workspaces.at(stored.first.id);
    EXPECT_EQ(parked.slots[0], stored.web);
    EXPECT_EQ(parked.pause_all, app.workspace.pause_all) << "one pause switch";
    EXPECT_NE(parked.shared, app.workspace.shared) << "every other cell the space's own";

    // Applying it again finds the sessions by their ids.
    restore_desktop(app, stored.desktop);
    // "sessions" is a reference and sees the second restore. Without the match by id there would
    // be 7 sessions: the 4 from before and 3 new ones.
    EXPECT_EQ(sessions.size(), 4u);
    EXPECT_EQ(app.parked_workspaces.size(), 1u);
    for (const auto& session : sessions) {
        // The session without a tab was open before the restore and is not one of its records, so
        // it is left out of the check.
        if (session.session_id != untabbed) {
            EXPECT_EQ(session.status, vorlinth_sessions::SessionState::Closed);
        }
    }
}

// An equal id is not enough to reuse a session: what it runs must fit the tab as well. Otherwise
// the SSH tab would show somebody's local shell.
TEST(DesktopRestore, ATabWhoseIdAnOpenLocalSessionHoldsGetsAFreshIdAndItsAreasFollow) {
    RestoreApp w;
    DesktopApp& app = *w.app;
    TwoSpaceDesktop stored(w.host);
    testing::set_sessions(app, testing::open_session(std::nullopt));
    app.session_registry.sessions[0].session_id = stored.web;  // a local shell with the SSH tab's id
    app.session_registry.sessions[0].title = "mine";
    // The selection names the clashing id, so the new id has to reach three places: the tab, the
    // area in the first space, and the selected screen.
    stored.desktop.selected = {Screen::Kind::Terminal, stored.web};
    restore_desktop(app, stored.desktop);

    const Uuid renamed = app.desktop.tabs[0].id;
    EXPECT_NE(renamed, stored.web);
    EXPECT_EQ(app.desktop.tabs[0].content, ssh_to(w.host));
    EXPECT_EQ(app.desktop.spaces[0].tabs[0], renamed) << "the area names the new id";
    EXPECT_EQ(app.desktop.selected, (Screen{Screen::Kind::Terminal, renamed}));
    const auto web = w.index_of(renamed);
    ASSERT_TRUE(web);
    EXPECT_EQ(app.session_registry.sessions[*web].title, "web-1");
    EXPECT_EQ(app.selected_space, stored.first.id) << "the first space, as a terminal tab is selected";
    EXPECT_EQ(app.workspace.slots[0], renamed);
    // The old id must still find the local shell, which shows that the tab was renamed and not the
    // session.
    const auto mine = w.index_of(stored.web);
    ASSERT_TRUE(mine);
    EXPECT_EQ(app.session_registry.sessions[*mine].title, "mine") << "the open session is left alone";
    ASSERT_TRUE(app.current_tab.is<DesktopTab::Session>());
    EXPECT_EQ(std::get<DesktopTab::Session>(app.current_tab.value).index, *web) << "the selected tab follows too";
}

TEST(DesktopRestore, ASelectionOrPageThatNamesNothingOpenFallsBackToTheVault) {
    struct Case {
        Screen selected;
        bool serial;
        DesktopTab::Variant shown;
        const char* what;
    };
    RestoreApp w;
    DesktopApp& app = *w.app;
    const TwoSpaceDesktop stored(w.host);
    // This one is listed as an open monitor tab in each case below, which sets it apart from the
    // random monitor id in the third case.
    const Uuid monitored = Uuid::new_v4();
    const std::vector<Case> cases = {
        {{Screen::Kind::Workspace, Uuid::new_v4()}, false, DesktopTab::Vaults{}, "a space not in the desktop"},
        {{Screen::Kind::Terminal, Uuid::new_v4()}, false, DesktopTab::Vaults{}, "a tab not in the desktop"},
        {{Screen::Kind::Monitor, Uuid::new_v4()}, false, DesktopTab::Vaults{}, "a monitor tab not open"},
        {{Screen::Kind::Monitor, monitored}, false, DesktopTab::HostMonitor{monitored}, "an open monitor tab"},
        {{Screen::Kind::Sftp, {}}, false, DesktopTab::Vaults{}, "the SFTP tab, which a desktop does not open"},
        {{Screen::Kind::Serial, {}}, false, DesktopTab::Vaults{}, "a closed serial tab"},
        {{Screen::Kind::Serial, {}}, true, DesktopTab::Serial{}, "an open serial tab"},
        {{Screen::Kind::NewTab, {}}, false, DesktopTab::Vaults{}, "a closed new-tab page"},
    };
    // All cases run on one app, so each restore also has to replace the screen, the monitor tabs
    // and the serial flag that the case before it left.
    for (const Case& c : cases) {
        workspace_records::Desktop desktop = stored.desktop;
        desktop.selected = c.selected;
        desktop.serial = c.serial;
        desktop.monitors = {monitored};
        restore_desktop(app, desktop);
        // Only the kind of tab is compared here. The monitored host's id is checked through the
        // list of monitor tabs below.
        EXPECT_EQ(app.current_tab.value.index(), DesktopTab::Variant(c.shown).index()) << c.what;
        EXPECT_EQ(app.selected_space, stored.first.id) << c.what << ": the first space is selected";
        EXPECT_EQ(app.monitoring.monitor_tabs, std::vector<Uuid>{monitored}) << c.what;
        EXPECT_EQ(app.serial_open, c.serial) << c.what;
    }
    // Names are matched exactly, so "Logs" with a capital letter falls back to the hosts page just
    // as "settings" and a missing page do.
    for (const auto& [page, section] : std::vector<std::pair<std::optional<std::string>, VaultSection>>{
             {"hosts", VaultSection::Hosts},
             {"known", VaultSection::KnownHosts},
             {"cloud", VaultSection::Cloud},
             {"Logs", VaultSection::Hosts},
             {"settings", VaultSection::Hosts},
             {std::nullopt, VaultSection::Hosts}}) {
        workspace_records::Desktop desktop = stored.desktop;
        desktop.vault_page = page;
        // Starts from a section that no case expects. If the restore left the section alone for an
        // unknown page, the fallback cases would fail.
        app.vault_section = VaultSection::Triggers;
        restore_desktop(app, desktop);
        EXPECT_EQ(app.vault_section, section) << page.value_or("none");
    }
    // Checked once after 14 restores, 8 for the selections and 6 for the pages, none of which may
    // have started a worker.
    expect_nothing_started(app);
}

TEST(DesktopRestore, WithoutSpacesNoneIsSelectedAndTheToolPanelStaysAsItWas) {
    vorlinth_desktop_prefs::UiPrefs prefs;
    // The stored flag says closed while the live one says open, so false here means that the app
    // starts with the panel open.
    prefs.workspace_tool_panel_closed = false;
    RestoreApp w(prefs);
    DesktopApp& app = *w.app;
    ASSERT_TRUE(app.workspace.tool_panel_open);
    TwoSpaceDesktop stored(w.host);
    // Now the live flag differs from the preferences the app started with. The restore puts
    // another space's state in place, and the panel must keep the live value.
    app.workspace.tool_panel_open = false;
    restore_desktop(app, stored.desktop);
    EXPECT_FALSE(app.workspace.tool_panel_open) << "the space's state takes the flag it replaces";

    // Without spaces, and a current layout without terminal areas to make
    // one from.
    stored.desktop.spaces.clear();
    // The restore above made the second space's layout the current one, with a host in area 0.
    // Left there, it could be turned into a first space, as old preferences are.
    app.workspace.settings.current.panes = {};
    restore_desktop(app, stored.desktop);
    EXPECT_FALSE(app.selected_space);
    // The first space was parked by the earlier restore and has to go along with the spaces.
    EXPECT_TRUE(app.parked_workspaces.empty());
    // The stored selection still names the second space, which the desktop no longer has, so the
    // vault is shown.
    EXPECT_TRUE(app.current_tab.is<DesktopTab::Vaults>());
}

}  // namespace
}  // namespace vorlinth_desktop
