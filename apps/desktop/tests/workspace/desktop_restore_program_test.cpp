// The main window as the program runs it, headless: started from a
// "ui.json" that remembers two spaces and three tabs, shown, and closed; the
// workspace's preferences are written back as they were read.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "desktop_test_support.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/assets.hpp"
#include "vorlinth_desktop/sessions/session_actions.hpp"
#include "vorlinth_desktop/sessions/tab_groups.hpp"
#include "vorlinth_desktop/start/top_level_app.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_vault_service::VaultService;
namespace records = vorlinth_desktop_prefs::workspace;

// The preferences of a run before: two spaces, the second selected; web-1
// in the first, a host the data file no longer has in the second and a
// local shell in the second's extra window (closed since); web-1 and the
// lost host in a group; a saved configuration and a binding.
// A host area, as the views keep it: its pane and its host.
void put_host(records::WorkspaceLayout& layout, std::size_t slot, const vorlinth_domain::Uuid& host) {
    layout.panes[slot] = records::Pane::host(host);
    layout.hosts[slot] = host;
}

vorlinth_desktop_prefs::UiPrefs remembered_prefs(const vorlinth_domain::Uuid& web_host) {
    const auto id = [] { return vorlinth_domain::Uuid::new_v4(); };
    const vorlinth_domain::Uuid web = id(), lost = id(), shell = id(), group = id(), lost_host = id();
    records::Space first{.id = id(), .name = "운영", .color = 3, .layout = {}, .tabs = {}, .windows = {}};
    put_host(first.layout, 0, web_host);
    first.tabs[0] = web;
    records::Space second{.id = id(), .name = "작업 공간 2", .color = 0, .layout = {}, .tabs = {}, .windows = {}};
    second.layout.arrangement = records::Arrangement::Columns;
    second.layout.x = 0.35f;
    put_host(second.layout, 0, lost_host);
    second.tabs[0] = lost;
    records::Window window;
    window.id = id();
    window.layout.panes[1] = {records::Pane::Kind::Local, {}};
    window.place = "200,150;700,500;1";
    second.layout.windows.push_back(window);
    second.windows.push_back({.id = window.id, .tabs = {}});
    second.windows[0].tabs[1] = shell;

    vorlinth_desktop_prefs::UiPrefs prefs;
    records::Desktop& desktop = prefs.desktop_tabs;
    desktop.spaces = {first, second};
    desktop.groups.push_back({.id = group, .name = "prod", .color = 4, .collapsed = false});
    desktop.tabs = {{web, {records::TerminalRef::Kind::Ssh, web_host}, group},
                    {lost, {records::TerminalRef::Kind::Ssh, lost_host}, group},
                    {shell, {records::TerminalRef::Kind::Local, {}}, {}}};
    desktop.selected = {records::Screen::Kind::Workspace, second.id};
    desktop.vault_page = "hosts";
    // The selected space's layout is the one the settings draw.
    prefs.terminal_layouts.current = second.layout;
    const vorlinth_domain::Uuid saved = id();
    prefs.terminal_layouts.saved.push_back({.id = saved, .name = "둘", .layout = first.layout, .desktop = desktop});
    prefs.terminal_layouts.active = saved;
    prefs.terminal_layouts.bindings.push_back(
        {.command = {records::WorkspaceCommand::Kind::Apply, saved}, .chord = "Ctrl+Alt+2"});
    return prefs;
}

class RestoredProgramRun {
public:
    RestoredProgramRun() {
        platform_->context().set_clock([this] { return clock_; });
        web_host = VaultService::open(home_ / "vault.json")
                       .create_host_in_default_vault("web-1", "10.0.0.5", 22, "ops", std::nullopt)
                       ->id;
    }
    ~RestoredProgramRun() {
        if (window_) platform_->close_window(*window_);
    }

    // Reads "ui.json" as the program does and starts the main window on it.
    void start() {
        prefs_read = vorlinth_desktop_prefs::load_ui_prefs();
        MainWindowStart start =
            main_window_start(prefs_read, "VORLINTH - restore", true, platform_->monitors(), platform_->context().zoom());
        const ui_toolkit::ViewportOptions options = start.options;
        top_ = std::make_unique<TopLevelApp>(
            platform_->context(),
            StartState{prefs_read, std::move(start), VaultService::open(home_ / "vault.json")},
            splash_timing(std::nullopt, true), SplashLogos{assets::splash_logo_light, assets::splash_logo_dark});
        window_ = platform_->open_window(options, [this](ui_toolkit::Ui& ui) { top_->update(ui); });
        // The app is shown once the splash and the hand-off are over, and
        // takes requests once the app lock's first answer unlocked it (it
        // starts locked until then). That answer comes from the credential
        // store in the background: at once where none can be reached, over
        // D-Bus once a test before this one started the shared Secret
        // Service. So the frames run until it came, not a number of them.
        EXPECT_TRUE(testing::wait_until([&] {
            frames(1);
            return top_->app() && !top_->handing_off() && !top_->app()->locked;
        })) << "the app did not start unlocked";
    }
    // Frames 50 ms apart on the window's clock.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock_ += 0.05;
            platform_->step(true);
        }
    }
    // Frames until the label shows, for at most 100.
    const ui_toolkit::AccessNode* shown(std::string_view label) {
        for (int i = 0; i < 100 && !node(label); ++i)
            frames(1);
        return node(label);
    }
    const ui_toolkit::AccessNode* node(std::string_view label) const {
        for (const auto& n : platform_->last_output(*window_)->access)
            if (n.label == label) return &n;
        return nullptr;
    }
    ui_toolkit::Image shot() { return platform_->screenshot(*window_, 1).value_or(ui_toolkit::Image{}); }
    // The window closes as the program's does: the app's shutdown saves.
    void quit() {
        platform_->close_window(*window_);
        window_.reset();
        top_->on_exit();
    }
    vorlinth_desktop_prefs::UiPrefs written() const {
        auto prefs = vorlinth_desktop_prefs::parse_ui_prefs(test_support::read_file(home_ / "ui.json"));
        EXPECT_TRUE(prefs);
        return prefs.value_or(vorlinth_desktop_prefs::UiPrefs{});
    }
    TopLevelApp& top() { return *top_; }

    vorlinth_domain::Uuid web_host;
    vorlinth_desktop_prefs::UiPrefs prefs_read;

private:
    test_support::TempDir home_{"vorlinth-desktop-restore-run"};
    // Before the app, so that it still names the folder while the app ends.
    test_support::ScopedEnv config_variable_{"VORLINTH_CONFIG_DIR", home_.path().string()};
    std::unique_ptr<ui_toolkit::Application> platform_ = testing::headless_app();
    std::unique_ptr<TopLevelApp> top_;
    std::optional<ui_toolkit::WindowHandle> window_;
    double clock_ = 0;
};

TEST(DesktopRestoreProgram, RememberedTabsShowAsClosedSessionsAndAreWrittenBackAsTheyWere) {
    RestoredProgramRun run;
    const vorlinth_desktop_prefs::UiPrefs before = remembered_prefs(run.web_host);
    ASSERT_TRUE(vorlinth_desktop_prefs::save_ui_prefs(before));
    run.start();
    ASSERT_NE(run.top().app(), nullptr);
    ASSERT_EQ(run.prefs_read.desktop_tabs, before.desktop_tabs) << "the file holds what the test meant";
    DesktopApp& app = *run.top().app();

    const auto& sessions = app.session_registry.sessions;
    ASSERT_EQ(sessions.size(), 3u);
    for (const auto& session : sessions) {
        EXPECT_EQ(session.status, vorlinth_sessions::SessionState::Closed) << session.title;
        EXPECT_FALSE(session.connection) << session.title << ": nothing connects";
    }
    EXPECT_EQ(app.desktop.spaces.size(), 2u);
    EXPECT_EQ(app.selected_space, before.desktop_tabs.spaces[1].id);
    // The strip shows the three tabs, closed.
    EXPECT_TRUE(run.shown("web-1 · 10.0.0.5"));
    EXPECT_TRUE(run.node("호스트를 찾을 수 없습니다 · " + before.desktop_tabs.tabs[1].content.id.hyphenated()));
    EXPECT_TRUE(run.node("로컬 · 실행 대기"));
    // The shown space's extra window, open when the program last ended, is
    // open again with its area's tab.
    ASSERT_EQ(app.workspace.windows.size(), 1u);
    EXPECT_EQ(app.workspace.windows[0].id, before.desktop_tabs.spaces[1].layout.windows.at(0).id);
    EXPECT_EQ(app.workspace.windows[0].workspace.slots[1], before.desktop_tabs.tabs[2].id);
    // Past the covered first frames of the app.
    run.frames(5);
    testing::keep_screenshot(run.shot(), "workspace-restored-closed-tabs");

    run.quit();
    vorlinth_desktop_prefs::UiPrefs after = run.written();
    // The workspace keeps its settings' desktop equal to the live tab strip.
    EXPECT_EQ(after.terminal_layouts.desktop, after.desktop_tabs);
    // The shown space's layout records the main window: its place, its size
    // and the monitor it is on, which a configuration saved from it keeps.
    records::WorkspaceLayout& shown = after.desktop_tabs.spaces.at(1).layout;
    EXPECT_FALSE(shown.place.empty()) << "the window's place";
    EXPECT_EQ(shown.place, after.terminal_layouts.current.place);
    EXPECT_EQ(shown.size, after.terminal_layouts.current.size);
    // So does the extra window's record, where the window was shown.
    for (records::WorkspaceLayout* layout : {&shown, &after.terminal_layouts.current}) {
        const records::WorkspaceLayout& read = before.desktop_tabs.spaces[1].layout;
        layout->place = read.place;
        layout->size = read.size;
        layout->monitor = read.monitor;
        ASSERT_EQ(layout->windows.size(), 1u);
        records::Window& window = layout->windows[0];
        EXPECT_FALSE(window.place.empty());
        window.place = read.windows[0].place;
        window.size = read.windows[0].size;
        window.layout.monitor = read.windows[0].layout.monitor;
    }
    // Everything else is written back as it was read.
    EXPECT_EQ(after.desktop_tabs, before.desktop_tabs);
    auto layouts = after.terminal_layouts;
    layouts.desktop = before.terminal_layouts.desktop;
    EXPECT_EQ(layouts, before.terminal_layouts);
    EXPECT_EQ(after.workspace_tool_panel_closed, before.workspace_tool_panel_closed);
}


// A local terminal's tab is remembered once: every later start brings it
// back as the one closed record "로컬 · 실행 대기" (no shell runs), and its
// tab is written back as it was, however often the program starts and
// ends without the user opening another.
TEST(DesktopRestoreProgram, ALocalTerminalsTabComesBackOnceAtEveryStart) {
    RestoredProgramRun run;
    run.start();
    ASSERT_NE(run.top().app(), nullptr);
    run.top().app()->open_local_terminal_requested = true;
    ASSERT_TRUE(testing::wait_until([&] {
        run.frames(1);
        return !run.top().app()->session_registry.sessions.empty();
    })) << "the local terminal opens";
    ASSERT_EQ(run.top().app()->session_registry.sessions.size(), 1u);
    const vorlinth_domain::Uuid tab = run.top().app()->session_registry.sessions[0].session_id;
    run.quit();
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(start);
        run.start();
        const auto& sessions = run.top().app()->session_registry.sessions;
        ASSERT_EQ(sessions.size(), 1u);
        EXPECT_EQ(sessions[0].session_id, tab);
        EXPECT_EQ(sessions[0].status, vorlinth_sessions::SessionState::Closed);
        EXPECT_FALSE(sessions[0].connection) << "no shell starts by itself";
        EXPECT_TRUE(run.shown("로컬 · 실행 대기"));
        run.quit();
        const auto written = run.written().desktop_tabs.tabs;
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(written[0].id, tab);
    }
}

TEST(DesktopRestoreProgram, TabGroupsTheirCollapseAndTheTabOrderSurviveARestart) {
    RestoredProgramRun run;
    vorlinth_desktop_prefs::UiPrefs before;
    const vorlinth_domain::Uuid a = vorlinth_domain::Uuid::new_v4(), b = vorlinth_domain::Uuid::new_v4(),
                                c = vorlinth_domain::Uuid::new_v4();
    for (const auto& id : {a, b, c})
        before.desktop_tabs.tabs.push_back({id, {records::TerminalRef::Kind::Local, {}}, {}});
    ASSERT_TRUE(vorlinth_desktop_prefs::save_ui_prefs(before));
    run.start();
    ASSERT_NE(run.top().app(), nullptr);
    {
        DesktopApp& app = *run.top().app();
        ASSERT_EQ(app.session_registry.sessions.size(), 3u);
        const auto group = add_tab_group(app);
        ASSERT_TRUE(group);
        set_tab_group(app, a, group);
        set_tab_group(app, c, group);
        toggle_group_collapsed(app, *group);
        // c to the front.
        move_session(app.session_registry.sessions, app.current_tab, app.terminal_split, 2, 0);
        run.frames(3);
        // Remembered tabs come back closed: the chip tells of it.
        EXPECT_TRUE(run.shown("그룹 1 그룹, 탭 2개 · 끊긴 세션이 있습니다")) << "the collapsed chip stands in the strip";
    }
    run.quit();
    const records::Desktop written = run.written().desktop_tabs;
    ASSERT_EQ(written.tabs.size(), 3u);
    EXPECT_EQ(written.tabs[0].id, c);
    EXPECT_EQ(written.tabs[1].id, a);
    EXPECT_EQ(written.tabs[2].id, b);
    ASSERT_EQ(written.groups.size(), 1u);
    EXPECT_TRUE(written.groups[0].collapsed);
    EXPECT_EQ(written.tabs[0].group, written.groups[0].id);
    EXPECT_EQ(written.tabs[1].group, written.groups[0].id);
    EXPECT_FALSE(written.tabs[2].group);

    run.start();
    ASSERT_NE(run.top().app(), nullptr);
    DesktopApp& again = *run.top().app();
    ASSERT_EQ(again.session_registry.sessions.size(), 3u);
    EXPECT_EQ(again.session_registry.sessions[0].session_id, c);
    EXPECT_EQ(again.session_registry.sessions[2].session_id, b);
    EXPECT_TRUE(tab_in_collapsed_group(again, {DesktopTab::Session{0}}));
    EXPECT_TRUE(tab_in_collapsed_group(again, {DesktopTab::Session{1}}));
    EXPECT_FALSE(tab_group_of(again, {DesktopTab::Session{2}}));
    EXPECT_TRUE(run.shown("그룹 1 그룹, 탭 2개 · 끊긴 세션이 있습니다"));
    run.quit();
}

}  // namespace
}  // namespace vorlinth_desktop
