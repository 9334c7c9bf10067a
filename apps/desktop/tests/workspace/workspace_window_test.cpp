// The workspace window and screen: the lookups the program asks of the
// workspace, the configurations saved, renamed, applied and deleted, the
// layout picker, full screen by F11 and Escape with its toolbar, and
// screenshots of the screen, its dialog, toolbar and menus in both palettes.
#include "vorlinth_desktop/workspace/workspace_window.hpp"

#include <gtest/gtest.h>

#include "app_state_fixture.hpp"
#include "frame_window.hpp"
#include "test_support/temp_dir.hpp"
#include "ui_toolkit/label_check.hpp"
#include "vorlinth_app_widgets/gui_memory.hpp"
#include "vorlinth_desktop/settings/placement_rules_section.hpp"
#include "vorlinth_desktop/settings/workspace_settings_pages.hpp"
#include "vorlinth_desktop/workspace/workspace_lookups.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"
#include "vorlinth_desktop/workspace/workspace_toolbar.hpp"
#include "vorlinth_desktop/workspace/workspace_windows.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_desktop_prefs::workspace::Arrangement;
using vorlinth_desktop_prefs::workspace::Pane;
using vorlinth_sessions::SessionState;
using vorlinth_sessions::TerminalSession;

// The tests put sessions straight into the registry, with no connection behind them, place their
// ids in the areas of a workspace and then ask the program what it makes of that. Lookups and menu
// conditions mostly run on an app that draws nothing, and the naming and layout rules partly on
// bare settings records. Full screen, toolbar, dialogs and menus run on a window drawn headless,
// where a key, click or pointer move goes in and frames are run before the result is read.
// Sessions, areas and settings are shared state that the tests change directly, so a change shows
// only after the next frame.
TerminalSession window_test_session(std::string title, SessionState state, bool local = true) {
    TerminalSession s(std::move(title));
    s.status = state;
    s.is_local = local;
    if (!local) s.host_id = Uuid::new_v4();
    return s;
}

// The app is made in the constructor's body, once the prefs folder and the data folder exist,
// because its data file lies in the latter. It is shut down first and destroyed before both
// folders.
struct LookupApp {
    LookupApp() { app = testing::make_desktop_app(open_named_data_file(data / "vault.json")); }
    ~LookupApp() { app->shutdown(); }
    // The id is read before the session is moved into the registry. Sessions are appended, so the
    // order of the calls gives the indexes that session tabs use.
    Uuid add(TerminalSession s) {
        const Uuid id = s.session_id;
        app->session_registry.sessions.push_back(std::move(s));
        return id;
    }
    testing::PrefsFolder prefs;
    test_support::TempDir data{"vorlinth-desktop-workspace-window"};
    std::unique_ptr<DesktopApp> app;
};

// The lookup answers with the viewport that really shows the session: the windows must be enabled,
// the area must be within the arrangement, and nothing may be paused. No such place gives no
// value, which is different from the root viewport's id.
TEST(WorkspaceLookups, TheViewportOfASessionSkipsStoppedWindowsAndAreasBeyondTheCount) {
    LookupApp l;
    DesktopApp& app = *l.app;
    const Uuid s = l.add(window_test_session("a", SessionState::Connected));
    const Uuid first = open_workspace_window(app);
    const Uuid second = open_workspace_window(app);
    // The session is put in both windows, so only the disabled flag can make the lookup pass over
    // the first.
    app.workspace.find_window(first)->workspace.slots[0] = s;
    app.workspace.find_window(first)->workspace.settings.current.enabled = false;
    app.workspace.find_window(second)->workspace.slots[0] = s;
    EXPECT_EQ(workspace_viewport_for_session(app, s), workspace_window_viewport_id(second))
        << "the stopped first window is passed over";
    // The first window still holds the session but is off, so emptying the second leaves the main
    // window as the only place that shows it.
    app.workspace.find_window(second)->workspace.slots[0].reset();
    app.workspace.slots[0] = s;
    EXPECT_EQ(workspace_viewport_for_session(app, s), ui_toolkit::Id{}) << "the main window's root viewport";
    // Area 1 is not shown by a single arrangement.
    app.workspace.slots[0].reset();
    // A slot can hold a session while the arrangement does not show that area; the slot alone must
    // not count.
    app.workspace.slots[1] = s;
    app.workspace.settings.current.arrangement = Arrangement::Single;
    EXPECT_EQ(workspace_viewport_for_session(app, s), std::nullopt);
    // Two columns do show area 1, so the empty answer that follows comes from the pause alone.
    app.workspace.settings.current.arrangement = Arrangement::Columns;
    *app.workspace.pause_all = true;
    EXPECT_EQ(workspace_viewport_for_session(app, s), std::nullopt) << "paused everywhere";
}

// Filling works in two parts: areas whose session still fits keep it, and the remaining ones take
// fitting sessions in list order. A session that already has an area is not given a second one.
TEST(WorkspaceLookups, FillAreasKeepsAFittingSessionAndGivesTheOthersInListOrder) {
    LookupApp l;
    DesktopApp& app = *l.app;
    fill_areas(app);
    EXPECT_EQ(app.workspace.slots, workspace_records::TabSlots{}) << "no sessions: nine empty slots";
    const Uuid one = l.add(window_test_session("one", SessionState::Connected));
    const Uuid two = l.add(window_test_session("two", SessionState::Connected));
    auto& panes = app.workspace.settings.current.panes;
    panes[0] = {Pane::Kind::Local, {}};
    panes[1] = {Pane::Kind::Local, {}};
    // The second session sits in area 1 beforehand. Area 0 then gets the first one, while a fill
    // that started from nothing would put them the other way round.
    app.workspace.slots[1] = two;
    fill_areas(app);
    EXPECT_EQ(app.workspace.slots[1], two) << "the area keeps its session";
    EXPECT_EQ(app.workspace.slots[0], one);
    // A host area takes only its host's open session; a closed one fits nowhere.
    TerminalSession remote = window_test_session("remote", SessionState::Connected, false);
    // Read before the move below, as the session is not to be used after it.
    const Uuid host = *remote.host_id;
    const Uuid remote_id = l.add(std::move(remote));
    TerminalSession ended = window_test_session("ended", SessionState::Closed);
    l.add(std::move(ended));
    panes[4] = Pane{Pane::Kind::Host, host};
    // Both open local sessions already hold areas 0 and 1, so only the closed one is left for this
    // area, and it stays empty instead of showing a session twice.
    panes[5] = {Pane::Kind::Local, {}};
    fill_areas(app);
    EXPECT_EQ(app.workspace.slots[4], remote_id) << "hidden areas are filled too";
    EXPECT_EQ(app.workspace.slots[5], std::nullopt) << "the closed local session is not placed";
}

// The state comes from the tab in front and then from what that tab has in focus: the session's
// status, the session in the focused area, or whether a host is selected.
TEST(WorkspaceLookups, FocusedTerminalStateByTab) {
    LookupApp l;
    DesktopApp& app = *l.app;
    // Added first, so it is session tab 0; the closed one after it is tab 1. The table relies on
    // these indexes.
    const Uuid live = l.add(window_test_session("live", SessionState::Connected));
    l.add(window_test_session("gone", SessionState::Closed));
    struct Case {
        const char* what;
        DesktopTab tab;
        bool focused_live;
        bool host_selected;
        std::uint8_t state;
    };
    // An index past the two sessions answers 1 like the live one, not 2 like the closed one, so a
    // stale index does not count as a closed session. A selected host is the only case that gives
    // 0.
    const Case cases[] = {
        {"a live session tab", {DesktopTab::Session{0}}, false, false, 1},
        {"a closed session tab", {DesktopTab::Session{1}}, false, false, 2},
        {"a tab past the list", {DesktopTab::Session{7}}, false, false, 1},
        {"the workspace with the live session focused", {DesktopTab::Workspace{}}, true, false, 1},
        {"the workspace with an empty area focused", {DesktopTab::Workspace{}}, false, false, 2},
        {"the host list with a host selected", {DesktopTab::Vaults{}}, false, true, 0},
        {"the host list with none", {DesktopTab::Vaults{}}, false, false, 2},
        {"the SFTP tab", {DesktopTab::Sftp{}}, false, false, 2},
    };
    for (const Case& c : cases) {
        app.current_tab = c.tab;
        // All three inputs are set in every round, also to nothing, so that no case sees what the
        // one before it left.
        app.workspace.slots[0] = c.focused_live ? std::optional(live) : std::nullopt;
        app.selected_host = c.host_selected ? std::optional(Uuid::new_v4()) : std::nullopt;
        EXPECT_EQ(focused_terminal_state(app), c.state) << c.what;
    }
    // The same tab answered 1 at the start of the table, so the store error is looked at before
    // any tab.
    app.store_error = "the data file could not be opened";
    app.current_tab = {DesktopTab::Session{0}};
    EXPECT_EQ(focused_terminal_state(app), 2) << "without a data store nothing takes keys";
}

// The sources have a rank: a status message comes before the current session, which comes before a
// session that is connecting, and with none of these the line says it is ready. The flag in front
// tells whether the line shows as busy.
TEST(WorkspaceLookups, TheActivityNamesTheMessageTheCurrentSessionOrTheLastConnecting) {
    LookupApp l;
    DesktopApp& app = *l.app;
    EXPECT_EQ(workspace_activity_text(app), (StatusLine{false, "준비됨"}));
    l.add(window_test_session("first", SessionState::Connecting));
    l.add(window_test_session("second", SessionState::Connecting));
    EXPECT_EQ(workspace_activity_text(app), (StatusLine{true, "second 연결 중…"})) << "the later one in the list";
    const Uuid abc = l.add(window_test_session("abc", SessionState::Connected));
    app.current_tab = {DesktopTab::Workspace{}};
    app.workspace.slots[0] = abc;
    // Two other sessions are still connecting here, yet the line is about the one in the focused
    // area and is not busy.
    EXPECT_EQ(workspace_activity_text(app), (StatusLine{false, "연결됨 · deploy@abc:22"}));
    // Index 2 is the third session added, after the two connecting ones.
    app.session_registry.sessions[2].status = SessionState::Failed;
    app.current_tab = {DesktopTab::Session{2}};
    EXPECT_EQ(workspace_activity_text(app), (StatusLine{false, "abc 연결 실패"}));
    app.session_registry.sessions[2].status = SessionState::Closed;
    EXPECT_EQ(workspace_activity_text(app), (StatusLine{false, "abc 연결 끊김"}));
    // The closed session is still current, so the message wins over its text. Only the
    // one-character ellipsis makes the line busy; three separate dots do not.
    for (const auto& [message, busy] : {std::pair{"…", true}, std::pair{"saving...", false}}) {
        app.status_message = message;
        EXPECT_EQ(workspace_activity_text(app), (StatusLine{busy, message})) << message;
    }
}

TEST(WorkspaceLookups, MenuEntriesByTheirConditions) {
    LookupApp l;
    DesktopApp& app = *l.app;
    // The conditions are worked out anew from the app at each call, so the test changes one thing
    // and asks again.
    const auto enabled = [&](MenuCommand c) { return workspace_menu_action_enabled(app, c); };
    // The limits themselves already disable the entry, as a further step would leave the range
    // from 0.7 to 2.0. At 0.7 zooming in is still open.
    app.panels.zoom = 2.0f;
    EXPECT_FALSE(enabled({.tag = MenuTag::ZoomIn})) << "at exactly 2.0";
    app.panels.zoom = 0.7f;
    EXPECT_FALSE(enabled({.tag = MenuTag::ZoomOut})) << "at exactly 0.7";
    EXPECT_TRUE(enabled({.tag = MenuTag::ZoomIn}));
    EXPECT_TRUE(enabled({.tag = MenuTag::NewGroup})) << "a data store is open";
    EXPECT_FALSE(enabled({.tag = MenuTag::ExportHosts})) << "no host to export";
    EXPECT_FALSE(enabled({.tag = MenuTag::TerminalAction, .value = 0})) << "no current session";
    l.add(window_test_session("s", SessionState::Connected));
    app.current_tab = {DesktopTab::Session{0}};
    EXPECT_TRUE(enabled({.tag = MenuTag::TerminalAction, .value = 0}));
    EXPECT_TRUE(enabled({.tag = MenuTag::SplitWithNewLocal}));
    EXPECT_TRUE(enabled({.tag = MenuTag::CloseTab}));
    // An entry that names a configuration or a host by id is enabled only while that id is found,
    // so a menu built before a deletion cannot offer what is gone.
    const Uuid saved = Uuid::new_v4();
    EXPECT_FALSE(enabled({.tag = MenuTag::ApplyConfiguration, .id = saved}));
    app.workspace.settings.saved.push_back({.id = saved, .name = "a", .layout = {}, .desktop = {}});
    EXPECT_TRUE(enabled({.tag = MenuTag::ApplyConfiguration, .id = saved}));
    const Uuid host = Uuid::new_v4();
    EXPECT_FALSE(enabled({.tag = MenuTag::HostMonitor, .id = host}));
    // For the monitor entry the id has to be among the open monitor tabs.
    app.monitoring.monitor_tabs.push_back(host);
    EXPECT_TRUE(enabled({.tag = MenuTag::HostMonitor, .id = host}));
    // The value is an index from 0, so with five themes 4 is the last one and 5 is out of range.
    EXPECT_TRUE(enabled({.tag = MenuTag::SceneColorBundle, .value = 4}));
    EXPECT_FALSE(enabled({.tag = MenuTag::SceneColorBundle, .value = 5})) << "five built-in scene themes";
    // The lock disables the operation mode entry, but pausing must stay within reach while the app
    // is locked.
    app.locked = true;
    EXPECT_FALSE(enabled({.tag = MenuTag::OperationMode}));
    EXPECT_TRUE(enabled({.tag = MenuTag::PauseAll})) << "always";
    for (int i = 0; i < 40; ++i)
        add_workspace(app);
    EXPECT_FALSE(enabled({.tag = MenuTag::CreateWorkspace})) << "32 spaces";
}

// A save or rename returns no value when it worked and the message for the user when it did not.
// The changed mark compares the current layout and desktop with the ones saved in the active
// configuration.
TEST(WorkspaceConfigurations, SavedRenamedAndChangedByLayoutOrDesktop) {
    workspace_records::Settings settings;
    // The name is trimmed before its length is checked, so two spaces count as empty.
    EXPECT_EQ(save_layout_as_new(settings, "  "), "보기 이름은 1~40자로 입력하세요");
    EXPECT_EQ(save_layout_as_new(settings, "Ops"), std::nullopt);
    ASSERT_EQ(settings.saved.size(), 1u);
    // The new configuration becomes the active one at once and equals the current state, so it is
    // not marked changed.
    EXPECT_EQ(settings.active, settings.saved[0].id);
    EXPECT_FALSE(active_configuration_changed(settings));
    EXPECT_EQ(save_layout_as_new(settings, "ops"), "같은 이름의 구성이 있습니다") << "letter case alone is a clash";
    // The name differs from the stored one only by letter case, which would clash with any other
    // configuration. Comparing the active one with itself would make it impossible to change the
    // case of a name.
    EXPECT_EQ(rename_active_configuration(settings, "OPS"), std::nullopt) << "the active one is left out";
    EXPECT_EQ(settings.saved[0].name, "OPS");
    settings.current.x = 0.61f;
    EXPECT_TRUE(active_configuration_changed(settings)) << "a divider moved";
    // The divider goes back to its saved place first, so the next mark can come only from the
    // desktop.
    settings.current.x = settings.saved[0].layout.x;
    settings.desktop = workspace_records::Desktop{};
    EXPECT_TRUE(active_configuration_changed(settings)) << "a desktop now, none saved";
    // The desktop still differs from the saved one; without an active configuration there is
    // nothing to compare with.
    settings.active.reset();
    EXPECT_FALSE(active_configuration_changed(settings)) << "nothing is marked with none active";
}

// A refused name leaves the settings as they were; an accepted one keeps
// repaired copies, so the new configuration is not marked changed by the
// repair that reading it back would make.
TEST(WorkspaceConfigurations, SavingAsNewKeepsARepairedCopyOrChangesNothing) {
    workspace_records::Settings settings;
    settings.saved.push_back({.id = Uuid::new_v4(), .name = "Night Shift", .layout = {}, .desktop = {}});
    // A divider this close to the edge comes back as 0.2 in the saved copy, and the two equal
    // column stops below are dropped altogether.
    settings.current.x = 0.05f;
    settings.current.col_stops = {0.3f, 0.3f};
    workspace_records::Desktop desktop;
    // The space needs repair too: the name loses its outer spaces and the control character and
    // becomes "ops", and colour 9 is stored as 3.
    desktop.spaces.push_back({.id = Uuid::new_v4(), .name = " ops\x01 ", .color = 9, .layout = {}, .tabs = {},
                              .windows = {}});
    settings.desktop = desktop;
    // A full copy, so the comparison after the refused save covers the saved list, the active id
    // and the values that still need repair.
    const workspace_records::Settings before = settings;
    // Trimmed and without regard to letter case this is the name already saved. The check has to
    // come before any repair or change to the settings.
    EXPECT_EQ(save_layout_as_new(settings, " night SHIFT "), "같은 이름의 구성이 있습니다");
    EXPECT_EQ(settings, before) << "nothing changed";

    EXPECT_EQ(save_layout_as_new(settings, " Day "), std::nullopt);
    ASSERT_EQ(settings.saved.size(), 2u);
    const workspace_records::SavedLayout& saved = settings.saved.back();
    EXPECT_EQ(saved.name, "Day");
    EXPECT_EQ(settings.active, saved.id);
    EXPECT_FALSE(saved.id.is_nil());
    EXPECT_EQ(saved.layout.x, 0.2f);
    EXPECT_TRUE(saved.layout.col_stops.empty());
    ASSERT_TRUE(saved.desktop);
    ASSERT_EQ(saved.desktop->spaces.size(), 1u);
    EXPECT_EQ(saved.desktop->spaces[0].name, "ops");
    EXPECT_EQ(saved.desktop->spaces[0].color, 3);
    // Repairing the saved copy a second time must change nothing. If it did, the configuration
    // would differ from itself once read back and be marked changed with no edit made.
    workspace_records::SavedLayout reread = saved;
    reread.layout.sanitize();
    reread.desktop->sanitize();
    EXPECT_TRUE(reread.eq(saved));
}

// Only the layout and the desktop are taken over; the name and the id belong to the configuration
// and stay.
TEST(WorkspaceConfigurations, SaveActiveReplacesLayoutAndDesktopOnlyWithOneActive) {
    LookupApp l;
    DesktopApp& app = *l.app;
    auto& settings = app.workspace.settings;
    settings.saved.push_back({.id = Uuid::new_v4(), .name = "kept", .layout = {}, .desktop = {}});
    // The current arrangement now differs from the saved one, so a save that went ahead without an
    // active configuration would show in the comparison.
    settings.current.arrangement = Arrangement::Grid;
    const auto before = settings.saved;
    save_active_configuration(app);
    EXPECT_EQ(settings.saved, before) << "none active: nothing changes";
    settings.active = settings.saved[0].id;
    settings.desktop = workspace_records::Desktop{};
    save_active_configuration(app);
    EXPECT_EQ(settings.saved[0].layout.arrangement, Arrangement::Grid);
    EXPECT_TRUE(settings.saved[0].desktop.has_value());
    EXPECT_EQ(settings.saved[0].name, "kept");
}

// Every starting arrangement from 0 to 11 is tried with every cell of the picker, including the
// cell for the arrangement already set. That choice must report no change and leave the dividers
// where the user put them.
TEST(LayoutPicker, AChoiceSetsTheArrangementAndClearsStopsButKeepsContent) {
    for (std::size_t a = 0; a < 12; ++a) {
        const auto from = static_cast<Arrangement>(a);
        for (const LayoutPickerCell& cell : kLayoutPickerCells) {
            workspace_records::WorkspaceLayout layout;
            layout.arrangement = from;
            layout.col_stops = {0.3f, 0.6f};
            layout.row_stops = {0.5f};
            // Area 8 is the last of the nine, so smaller arrangements do not show it. Its content
            // must survive, or going to a small layout and back would lose it.
            layout.panes[8] = {Pane::Kind::Hacker, {}};
            const bool changed = choose_layout_arrangement(layout, cell.arrangement);
            EXPECT_EQ(changed, from != cell.arrangement) << a << " to " << cell.label;
            EXPECT_EQ(layout.arrangement, cell.arrangement);
            // The layout starts with stops set, so they are empty exactly when the choice changed
            // something. Stops made for one arrangement do not carry over to another.
            EXPECT_EQ(layout.col_stops.empty(), changed) << "the stops go only with a change";
            EXPECT_EQ(layout.panes[8].kind, Pane::Kind::Hacker) << "a hidden area keeps its content";
        }
    }
}

// The main window on the workspace tab, drawn headless.
struct WorkspaceScreen {
    // The theme is set before the first frame is drawn. The workspace is made sure of before its
    // tab is selected, and two frames run so that a test starts from a settled screen.
    explicit WorkspaceScreen(bool dark = false)
        : w(vorlinth_vault_service::VaultService::open(data / "vault.json"), 1280) {
        if (dark) w.app->theme = vorlinth_desktop_prefs::ThemeMode::Dark;
        ensure_workspace(*w.app);
        w.app->current_tab = DesktopTab{DesktopTab::Workspace{}};
        w.frame();
        w.frame();
    }
    TerminalWorkspace& ws() { return w.app->workspace; }
    // The pointer event is handled in the first frame, and what it changed, such as a handle or
    // toolbar appearing, is drawn by the second.
    void move(ui_toolkit::Vec2 at) {
        w.platform().input(w.window())->push(ui_toolkit::PointerMoved{at});
        w.frame();
        w.frame();
    }
    // Tests change the state directly before calling this; the two frames bring that change onto
    // the screen before the picture is taken.
    void shoot(const std::string& name) {
        w.frame();
        w.frame();
        w.shoot(name);
    }
    // Declared before the window because the window opens its data file in this folder while it is
    // constructed. Swapping the two would use the folder's path before it exists.
    test_support::TempDir data{"vorlinth-desktop-workspace-screen"};
    testing::FrameWindow w;
};

// The key goes through two steps: the current session is found from the tab and the focused area,
// and its terminal's key is then looked up in the context under the session's id. Either step can
// come up empty.
TEST(WorkspaceLookups, TheFocusKeyIsTheOneTheCurrentSessionsTerminalStored) {
    WorkspaceScreen s;
    DesktopApp& app = *s.w.app;
    ui_toolkit::Context& ctx = s.w.platform().context();
    TerminalSession t = window_test_session("t", SessionState::Connected);
    const Uuid id = t.session_id;
    app.session_registry.sessions.push_back(std::move(t));
    EXPECT_EQ(current_terminal_focus_key(app, ctx), std::nullopt) << "the focused area is empty";
    s.ws().slots[0] = id;
    EXPECT_EQ(current_terminal_focus_key(app, ctx), std::nullopt) << "no key stored yet";
    vorlinth_app_widgets::set_terminal_focus_key(ctx, id, ui_toolkit::Id::from("terminal-widget"));
    EXPECT_EQ(current_terminal_focus_key(app, ctx), ui_toolkit::Id::from("terminal-widget"));
    // The key is still stored for the session; it is the tab that leaves no current session to ask
    // for.
    app.current_tab = DesktopTab{DesktopTab::Vaults{}};
    EXPECT_EQ(current_terminal_focus_key(app, ctx), std::nullopt) << "no current session on the vault tab";
}

TEST(WorkspaceWindow, F11EntersFullScreenAndF11OrEscapeOverAnEmptyAreaLeavesIt) {
    WorkspaceScreen s;
    // Opened beforehand, since full screen remembers the panel's state and puts it back; with the
    // panel closed the return would not show.
    s.ws().tool_panel_open = true;
    s.w.press(ui_toolkit::Key::F11);
    ASSERT_TRUE(s.ws().fullscreen);
    EXPECT_FALSE(s.ws().tool_panel_open) << "the tool panel closes in full screen";
    EXPECT_TRUE(s.ws().remembered_placement.has_value());
    s.w.press(ui_toolkit::Key::F11);
    EXPECT_FALSE(s.ws().fullscreen);
    EXPECT_TRUE(s.ws().tool_panel_open) << "and comes back";
    // Entered a second time to try the other way out. Area 0 holds no session, so there is no
    // terminal to take the Escape key.
    s.w.press(ui_toolkit::Key::F11);
    s.w.press(ui_toolkit::Key::Escape);
    EXPECT_FALSE(s.ws().fullscreen) << "Escape over an empty area";
}

// Full screen says how to leave it (as the full-screen scene says its Esc)
// for a while after it began, then leaves the areas to themselves; each
// new full screen says it again.
TEST(WorkspaceWindow, FullScreenSaysHowToLeaveItForAWhile) {
    const std::string notice = "전체 화면 — F11 로 돌아갑니다. 포인터를 화면 맨 위로 옮기면 도구와 [취소]가 나옵니다.";
    WorkspaceScreen s;
    // Looks through the labels painted in the last frame for the whole text, so a frame has to run
    // after each change before asking.
    const auto shown = [&] {
        for (const auto& label : ui_toolkit::testing::painted_labels(s.w.last_output()))
            if (label.text == notice) return true;
        return false;
    };
    EXPECT_FALSE(shown());
    // The second round shows that the time starts again with each full screen and is not used up
    // by the first.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        s.w.press(ui_toolkit::Key::F11);
        ASSERT_TRUE(s.ws().fullscreen);
        s.w.frame();
        EXPECT_TRUE(shown());
        // The time is moved on in two steps around the limit: one second before the end the notice
        // must still be there, and 1.5 seconds more are half a second past it.
        s.w.frame(kFullscreenNoticeSeconds - 1);
        EXPECT_TRUE(shown()) << "still within its time";
        s.w.frame(1.5);
        s.w.frame();
        EXPECT_FALSE(shown()) << "its time is up";
        // The end of the notice ends only the notice, not full screen itself.
        EXPECT_TRUE(s.ws().fullscreen);
        s.w.press(ui_toolkit::Key::F11);
        ASSERT_FALSE(s.ws().fullscreen);
        s.w.frame();
        EXPECT_FALSE(shown());
    }
}

// The notice takes a band of its own at the top for its seconds: no line of
// the terminal in full screen lies under it (its background shows nowhere
// across the notice's rows), and once it is over the terminal reaches the
// top. Looked at at 1x, 1.5x and 2x.
TEST(WorkspaceWindow, TheFullScreenNoticeCoversNoTerminalLine) {
    const std::string notice = "전체 화면 — F11 로 돌아갑니다. 포인터를 화면 맨 위로 옮기면 도구와 [취소]가 나옵니다.";
    WorkspaceScreen s;
    TerminalSession live = window_test_session("live", SessionState::Connected);
    // The area gets the id before the session is moved into the registry, as the moved-from
    // session is not to be read.
    s.ws().slots[0] = live.session_id;
    s.w.app->session_registry.sessions.push_back(std::move(live));
    s.w.press(ui_toolkit::Key::F11);
    ASSERT_TRUE(s.ws().fullscreen);
    s.w.frame();
    s.w.frame();
    // The rectangle where the notice was painted. It is kept to the end of the test, as the same
    // rows are looked at again once the notice has gone.
    std::optional<ui_toolkit::Rect> label;
    for (const auto& painted : ui_toolkit::testing::painted_labels(s.w.last_output()))
        if (painted.text == notice) label = painted.rect;
    ASSERT_TRUE(label) << "the notice shows";
    EXPECT_LE(label->max.y, kFullscreenNoticeBand) << "in the band at the top";
    const ui_toolkit::Image shown = s.w.presented();
    // The terminal fills the area below the band: its background colour.
    const ui_toolkit::Color terminal = shown.pixel(shown.width / 2, shown.height / 2);
    // Counts the pixels that have exactly the terminal's background colour in the rows from top up
    // to but not including bottom. The upper edge is held to the image's height; the top must not
    // be negative. Glyphs have other colours and are not counted, which is why the checks ask for
    // a large share and not for every pixel.
    const auto terminal_pixels_in_rows = [&](const ui_toolkit::Image& image, float top, float bottom) {
        int found = 0;
        for (int y = static_cast<int>(top); y < static_cast<int>(bottom) && y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                found += image.pixel(x, y) == terminal ? 1 : 0;
        return found;
    };
    EXPECT_EQ(terminal_pixels_in_rows(shown, label->min.y, label->max.y), 0)
        << "no part of the terminal lies across the notice's rows";
    // Four rows are counted and more than three rows' worth must match: in an image 1280 wide,
    // more than 3840 of 5120 pixels. That leaves room for text while still ruling out a gap below
    // the band.
    EXPECT_GT(terminal_pixels_in_rows(shown, kFullscreenNoticeBand + 4, kFullscreenNoticeBand + 8), shown.width * 3)
        << "the terminal starts right under the band";
    // The scale goes into the name times ten, giving 10, 15 and 20, so that 1.5 needs no dot. An
    // unsuccessful screenshot is passed on as an empty image.
    for (const float scale : {1.0F, 1.5F, 2.0F})
        testing::keep_screenshot(s.w.platform().screenshot(s.w.window(), scale).value_or(ui_toolkit::Image{}),
                                 "workspace-fullscreen-notice-" + std::to_string(static_cast<int>(scale * 10)));

    s.w.frame(kFullscreenNoticeSeconds + 0.5);
    s.w.frame();
    s.w.frame();
    const ui_toolkit::Image after = s.w.presented();
    // These are the rows that held no terminal pixel before. More than one full row's worth shows
    // that the terminal has moved up into them.
    EXPECT_GT(terminal_pixels_in_rows(after, label->min.y, label->max.y), after.width)
        << "once the notice is over the terminal reaches the top";
}

// A live terminal needs Escape for the program running in it, so full screen leaves the key alone
// and F11 remains the way out.
TEST(WorkspaceWindow, EscapeStaysWithALiveTerminalInTheFocusedArea) {
    WorkspaceScreen s;
    TerminalSession live = window_test_session("live", SessionState::Connected);
    s.ws().slots[0] = live.session_id;
    s.w.app->session_registry.sessions.push_back(std::move(live));
    s.w.press(ui_toolkit::Key::F11);
    s.w.press(ui_toolkit::Key::Escape);
    EXPECT_TRUE(s.ws().fullscreen) << "the terminal keeps Escape";
    // The slot still holds the live session; only the kind of the pane changes. What the area
    // shows decides who gets Escape, not the id left in its slot.
    s.ws().settings.current.panes[0] = {Pane::Kind::Hacker, {}};
    s.w.press(ui_toolkit::Key::Escape);
    EXPECT_FALSE(s.ws().fullscreen) << "a scene area does not";
}

// The toolbar depends on the pointer in two stages: near the top edge only a handle shows, and a
// click on it reveals the toolbar, which stays while the pointer is on it.
TEST(WorkspaceWindow, TheToolbarShowsThroughTheHandleAndHidesWhenThePointerLeaves) {
    WorkspaceScreen s;
    s.w.press(ui_toolkit::Key::F11);
    s.move({640, 600});
    EXPECT_EQ(s.w.button("도구 보이기"), nullptr) << "the handle only near the top";
    s.move({640, 10});
    ASSERT_TRUE(s.w.click("도구 보이기"));
    EXPECT_TRUE(s.ws().toolbar_revealed);
    // Still within the toolbar, so it must stay open after the click while the pointer moves to
    // its buttons.
    s.move({640, 20});
    EXPECT_NE(s.w.button("화면 분할 1 × 2"), nullptr) << "the picker is in the toolbar";
    EXPECT_NE(s.w.node("취소"), nullptr) << "the full-screen button reads Cancel";
    EXPECT_EQ(s.w.button("작업 공간 만들기"), nullptr) << "no space creation in full screen";
    ASSERT_TRUE(s.w.click(s.w.button("화면 분할 1 × 2")));
    EXPECT_EQ(s.ws().settings.current.arrangement, Arrangement::Columns);
    // Far below the toolbar, where leaving it has to clear the flag and not just skip the drawing.
    s.move({640, 600});
    EXPECT_FALSE(s.ws().toolbar_revealed) << "gone once the pointer left";
}

// Full screen with the toolbar shown, as through the handle.
void reveal_toolbar(WorkspaceScreen& s) {
    // F11 is a toggle, so it is pressed only from outside full screen; pressing it regardless
    // would leave full screen on a repeated call.
    if (!s.ws().fullscreen) s.w.press(ui_toolkit::Key::F11);
    s.ws().toolbar_revealed = true;
    // The flag alone is not enough: the toolbar hides when the pointer is away from it, so the
    // pointer is put on it and the frames are run there.
    s.move({640, 20});
}

// The menu's button carries the name of the active configuration, or a general text when there is
// none, so the label to click changes along the way. The toolbar is revealed again before each
// use, because applying a configuration can end full screen.
TEST(WorkspaceWindow, TheConfigurationMenuAppliesSavesRenamesAndDeletes) {
    WorkspaceScreen s;
    TerminalSession local = window_test_session("local", SessionState::Connected);
    const Uuid local_id = local.session_id;
    s.w.app->session_registry.sessions.push_back(std::move(local));
    auto& settings = s.ws().settings;
    workspace_records::WorkspaceLayout saved_layout;
    saved_layout.arrangement = Arrangement::Columns;
    // Area 1 is to show a local session. The saved entry has no desktop, so applying it has to
    // look for one among the open sessions.
    saved_layout.panes[1] = {Pane::Kind::Local, {}};
    const Uuid plain = Uuid::new_v4();
    settings.saved.push_back({.id = plain, .name = "two local", .layout = saved_layout, .desktop = {}});
    reveal_toolbar(s);
    ASSERT_TRUE(s.w.click("작업 공간 구성 ▾"));
    EXPECT_EQ(s.w.node("변경 저장"), nullptr) << "none active: no save, rename or delete";
    EXPECT_EQ(s.w.node("삭제"), nullptr);
    ASSERT_TRUE(s.w.click("two local"));
    EXPECT_EQ(s.ws().settings.active, plain);
    EXPECT_EQ(s.ws().settings.current.arrangement, Arrangement::Columns);
    EXPECT_EQ(s.ws().slots[1], local_id) << "without a desktop the areas are refilled";
    EXPECT_FALSE(s.ws().fullscreen) << "the configuration is not a full-screen one";
    // Changed against the saved layout: marked, and saved by "변경 저장".
    reveal_toolbar(s);
    // Changed after the toolbar is up, so the mark has to appear while it is open.
    s.ws().settings.current.x = 0.3f;
    // One pixel further down keeps the pointer on the toolbar and runs the frames that draw the
    // mark.
    s.move({640, 21});
    EXPECT_NE(s.w.node("변경됨"), nullptr);
    ASSERT_TRUE(s.w.click("two local ▾"));
    ASSERT_TRUE(s.w.click("변경 저장"));
    EXPECT_EQ(s.ws().settings.saved[0].layout.x, 0.3f);
    reveal_toolbar(s);
    ASSERT_TRUE(s.w.click("two local ▾"));
    ASSERT_TRUE(s.w.click("이름 바꾸기"));
    ASSERT_TRUE(s.ws().naming_dialog_open);
    EXPECT_TRUE(s.ws().rename_mode);
    EXPECT_EQ(s.ws().name_buffer, "two local");
    // The dialog was filled with the old name; clearing it and pressing Enter tries an empty one.
    // The dialog must stay open with the reason shown so the user can correct it.
    s.ws().name_buffer.clear();
    s.w.press(ui_toolkit::Key::Enter);
    EXPECT_TRUE(s.ws().naming_dialog_open) << "an empty name is refused";
    EXPECT_EQ(s.ws().naming_error, "보기 이름은 1~40자로 입력하세요");
    s.w.press(ui_toolkit::Key::Escape);
    EXPECT_FALSE(s.ws().naming_dialog_open);
    EXPECT_EQ(s.ws().settings.saved[0].name, "two local") << "Escape changes nothing";
    reveal_toolbar(s);
    ASSERT_TRUE(s.w.click("two local ▾"));
    ASSERT_TRUE(s.w.click("삭제"));
    EXPECT_TRUE(s.ws().settings.saved.empty());
    // The active id has to go together with the configuration it names, or it would point at
    // nothing.
    EXPECT_FALSE(s.ws().settings.active);
    EXPECT_EQ(s.ws().settings.current.arrangement, Arrangement::Columns) << "the layout stays";
}

// A configuration saved with a desktop brings that desktop back: its space
// and its tab as a closed session in the area it was in, nothing refilled.
TEST(WorkspaceWindow, AConfigurationWithADesktopRestoresItsSessions) {
    WorkspaceScreen s;
    TerminalSession open = window_test_session("open now", SessionState::Connected);
    const Uuid open_id = open.session_id;
    s.w.app->session_registry.sessions.push_back(std::move(open));
    workspace_records::Space space{.id = Uuid::new_v4(), .name = "ops", .color = 1, .layout = {}, .tabs = {},
                                   .windows = {}};
    space.layout.arrangement = Arrangement::Columns;
    space.layout.panes[1] = {Pane::Kind::Local, {}};
    // One id is used in two places: in the space's area 1 and in the desktop's list of tabs. The
    // area finds its session only when the two match.
    const Uuid shell = Uuid::new_v4();
    space.tabs[1] = shell;
    workspace_records::Desktop desktop;
    desktop.spaces = {space};
    desktop.tabs = {{shell, {workspace_records::TerminalRef::Kind::Local, {}}, {}}};
    // The desktop also stores which screen was in front, here the space itself, and applying it
    // selects that space.
    desktop.selected = {workspace_records::Screen::Kind::Workspace, space.id};
    const Uuid saved_id = Uuid::new_v4();
    s.ws().settings.saved.push_back({.id = saved_id, .name = "with desktop", .layout = space.layout, .desktop = desktop});
    reveal_toolbar(s);
    ASSERT_TRUE(s.w.click("작업 공간 구성 ▾"));
    ASSERT_TRUE(s.w.click("with desktop"));
    s.w.frame();
    EXPECT_EQ(s.ws().settings.active, saved_id);
    EXPECT_EQ(s.w.app->selected_space, space.id);
    EXPECT_EQ(s.ws().settings.current.arrangement, Arrangement::Columns);
    EXPECT_EQ(s.ws().slots[1], shell) << "the area shows the desktop's tab";
    // The saved space has no tab for area 0. The session open now must not slip in there, as it
    // would for a configuration without a desktop.
    EXPECT_NE(s.ws().slots[0], open_id) << "a desktop's areas are not refilled from the open sessions";
    const auto& sessions = s.w.app->session_registry.sessions;
    const auto restored = std::ranges::find(sessions, shell, &TerminalSession::session_id);
    // Stops the test if the session was not found, since the lines below read through the
    // iterator.
    ASSERT_NE(restored, sessions.end());
    EXPECT_EQ(restored->status, SessionState::Closed) << "a restored tab waits to be reconnected";
    EXPECT_TRUE(restored->is_local);
    // Applying a desktop adds its sessions to the registry; it must not drop a session the user
    // has open.
    EXPECT_NE(std::ranges::find(sessions, open_id, &TerminalSession::session_id), sessions.end())
        << "the session open before stays, after the desktop's tabs";
}

TEST(WorkspaceWindow, TheSettingsWindowChangesPageAndClosesWithEscape) {
    WorkspaceScreen s;
    // The page number doubles as the open state: a value opens the window on that page and no
    // value means closed. Page 0 is therefore an open window.
    s.ws().settings_page = 0;
    s.w.frame();
    s.w.frame();
    EXPECT_NE(s.w.node("전체 일시 중지"), nullptr);
    ASSERT_TRUE(s.w.click("단축키"));
    EXPECT_EQ(s.ws().settings_page, 4);
    s.w.press(ui_toolkit::Key::Escape);
    // This asks whether there is a value, not whether it is zero, so returning to page 0 would not
    // pass.
    EXPECT_FALSE(s.ws().settings_page) << "closed";
}

// Screenshots in both palettes, to be looked at.
class WorkspaceScreenLooks : public ::testing::TestWithParam<bool> {};

// The states are set directly where reaching them by clicks would take many steps, and each is
// undone before the next picture so that no window or dialog covers what follows.
TEST_P(WorkspaceScreenLooks, SettingsPagesNamingDialogToolbarPickerAndMenu) {
    const bool dark = GetParam();
    const std::string palette = dark ? "dark" : "light";
    WorkspaceScreen s(dark);
    // A rule and a binding for their pages to show.
    s.ws().settings.current.rules.push_back(new_placement_rule({}));
    s.ws().shared->bindings.push_back(
        {.command = {.kind = workspace_records::WorkspaceCommand::Kind::NextPane, .id = {}}, .chord = "Ctrl+Alt+N"});
    // Runs over the whole page table, so a page added there gets its picture without a change
    // here.
    for (std::uint8_t page = 0; page < kWorkspaceSettingsPages.size(); ++page) {
        s.ws().settings_page = page;
        s.shoot("workspace-settings-page" + std::to_string(page) + "-" + palette);
    }
    s.ws().settings_page.reset();
    s.ws().settings.saved.push_back({.id = Uuid::new_v4(), .name = "운영", .layout = {}, .desktop = {}});
    // With this entry active the toolbar button reads "운영 ▾", the label clicked further down.
    s.ws().settings.active = s.ws().settings.saved[0].id;
    s.ws().naming_dialog_open = true;
    s.ws().name_buffer = "운영";
    // The error is written straight into the state, so the dialog shows it without a name having
    // been submitted.
    s.ws().naming_error = "같은 이름의 구성이 있습니다";
    s.shoot("workspace-naming-error-" + palette);
    s.ws().naming_dialog_open = false;
    s.ws().naming_error.reset();
    s.w.frame();
    reveal_toolbar(s);
    s.ws().settings.current.x = 0.4f;
    s.shoot("workspace-fullscreen-toolbar-" + palette);
    ASSERT_TRUE(s.w.click("운영 ▾"));
    s.shoot("workspace-configuration-menu-" + palette);
    // Closes the menu so it does not lie over the picture of the pause notice.
    s.w.press(ui_toolkit::Key::Escape);

    *s.ws().pause_all = true;
    s.shoot("workspace-pause-notice-" + palette);
    EXPECT_NE(s.w.node("작업 공간이 일시 중지되었습니다. 연결과 수집은 유지됩니다."), nullptr);
    *s.ws().pause_all = false;
}

// Bool() gives false and true, so the whole test runs once for the light and once for the dark
// palette, and the palette in the file names keeps the two sets apart.
INSTANTIATE_TEST_SUITE_P(Palettes, WorkspaceScreenLooks, ::testing::Bool());

}  // namespace
}  // namespace vorlinth_desktop
