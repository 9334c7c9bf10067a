// Opening the selected host: its running session is shown, else a new
// connection starts; and the tab groups' order in the strip.
#include <gtest/gtest.h>

#include "../../../../libs/ui-toolkit/tests/fake_text.hpp"
#include "app_state_fixture.hpp"
#include "running_app_window.hpp"
#include "vorlinth_desktop/menus/app_shortcuts.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/session_actions.hpp"
#include "vorlinth_desktop/sessions/tab_groups.hpp"
#include "vorlinth_desktop/sessions/tab_strip.hpp"
#include "vorlinth_sessions/remote_os.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_sessions::SessionState;

// Checks which tab the desktop shows when a host is opened, and in what order the tabs stand and
// are walked. open_selected_host either focuses a session the host already has or goes on to a new
// connection, which the tests tell apart by the current tab and the status text. The group tests
// label tabs with short names and compare the whole strip before and after groups are given. The
// last test reads logos both from session_os_logo and from the pixels of a drawn strip.
constexpr std::string_view kPickAHost = "연결할 호스트를 고르세요";

TEST(OpenSelectedHost, ShowsALiveSessionOrConnectsAnew) {
    // The host is not in the cached list, so a new connection stops at the
    // status line's request for a host: that text tells the paths apart.
    struct Case {
        const char* name;
        bool always_new;
        bool local;
        SessionState state;
        // Whether the host's session at index 1 is to be shown; otherwise the call goes on to a
        // new connection.
        bool focuses;
    };
    // Connecting counts as live just like Connected, while Closed and Failed do not. The
    // always-new preference wins even over a connected session.
    const Case cases[]{
        {"connected", false, false, SessionState::Connected, true},
        {"connecting", false, false, SessionState::Connecting, true},
        {"always new", true, false, SessionState::Connected, false},
        {"disconnected", false, false, SessionState::Closed, false},
        {"failed", false, false, SessionState::Failed, false},
        {"a local session never matches", false, true, SessionState::Connected, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto app = testing::make_desktop_app(std::string("no data file"));
        const Uuid host = Uuid::new_v4();
        // The host's session comes second, behind one of another host, so a focus that simply took
        // the first session would give index 0 and fail.
        testing::set_sessions(*app, testing::open_session(Uuid::new_v4()),
                              testing::open_session(c.local ? std::nullopt : std::optional(host)));
        app->session_registry.sessions[1].status = c.state;
        // A password typed for one connection. Showing a live session has no use for it and drops
        // it, while the path to a new connection must leave it for that connection.
        app->session_registry.one_use_passwords.emplace(host, vorlinth_ssh::SecretString("typed"));
        app->vault_view.hosts_page.always_new_session = c.always_new;
        app->selected_host = host;
        ui_toolkit::testing::Harness h;
        // The call needs a Ui, which exists only within a frame.
        h.frame([&](ui_toolkit::Ui& ui) { open_selected_host(*app, ui); });
        if (c.focuses) {
            ASSERT_TRUE(app->current_tab.is<DesktopTab::Session>());
            EXPECT_EQ(std::get<DesktopTab::Session>(app->current_tab.value).index, 1u);
            EXPECT_FALSE(app->status_message.has_value());
            EXPECT_FALSE(app->session_registry.one_use_passwords.contains(host)) << "the typed password is dropped";
        } else {
            EXPECT_TRUE(app->current_tab.is<DesktopTab::Vaults>());
            EXPECT_EQ(app->status_message, std::optional<std::string>(kPickAHost));
            EXPECT_TRUE(app->status_is_error);
            // The connection stopped at the missing host before it could use the password, so it
            // is still there.
            EXPECT_TRUE(app->session_registry.one_use_passwords.contains(host));
        }
        EXPECT_EQ(app->session_registry.sessions.size(), 2u);
    }
}

TEST(OpenSelectedHost, WithoutASelectionAsksForAHost) {
    auto app = testing::make_desktop_app(std::string("no data file"));
    app->vault_view.hosts_page.always_new_session = false;
    ui_toolkit::testing::Harness h;
    h.frame([&](ui_toolkit::Ui& ui) { open_selected_host(*app, ui); });
    EXPECT_EQ(app->status_message, std::optional<std::string>(kPickAHost));
    EXPECT_TRUE(app->session_registry.sessions.empty());
}

// Gives each tab a short name to compare. A session is named by its title and not its index, so
// the expected lists stay readable when the order changes.
std::string tab_name(const DesktopApp& app, const DesktopTab& tab) {
    if (tab.is<DesktopTab::Vaults>()) return "vaults";
    if (tab.is<DesktopTab::Sftp>()) return "sftp";
    if (tab.is<DesktopTab::Serial>()) return "serial";
    if (tab.is<DesktopTab::NewTab>()) return "new";
    if (const auto* session = std::get_if<DesktopTab::Session>(&tab.value))
        return app.session_registry.sessions[session->index].title;
    return "?";
}

std::vector<std::string> strip_names(const DesktopApp& app) {
    std::vector<std::string> names;
    for (const auto& tab : visible_tabs(app))
        names.push_back(tab_name(app, tab));
    return names;
}

// Vaults, SFTP, serial, s0 … s3, new tab.
std::unique_ptr<DesktopApp> grouped_tabs_app() {
    auto app = testing::make_desktop_app(std::string("no data file"));
    for (int i = 0; i < 4; ++i) {
        // The reference is used only until the next round, as adding a session may move the others
        // in memory.
        auto& session = app->session_registry.sessions.emplace_back(testing::open_session(std::nullopt));
        session.title = "s" + std::to_string(i);
    }
    app->sftp_tab_visible = true;
    app->serial_open = true;
    app->new_tab_open = true;
    return app;
}

using Screen = vorlinth_desktop_prefs::workspace::Screen;

// The live desktop gives the session's tab the group.
void group_session(DesktopApp& app, const Uuid& session, const Uuid& group) {
    // Groups are kept in two lists: sessions are found by their id in desktop.tabs, the other tabs
    // by their screen in control_groups. A group can have members in both.
    app.desktop.tabs.push_back({.id = session, .content = {}, .group = group});
}
void group_tab(DesktopApp& app, const Screen& tab, const Uuid& group) {
    app.desktop.control_groups.push_back({.screen = tab, .group = group});
}

TEST(TabGroups, AGroupStandsTogetherWhereItsFirstTabStands) {
    auto app = grouped_tabs_app();
    EXPECT_EQ(strip_names(*app), (std::vector<std::string>{"vaults", "sftp", "serial", "s0", "s1", "s2", "s3", "new"}));
    const Uuid first = Uuid::new_v4();
    const Uuid second = Uuid::new_v4();
    const auto& sessions = app->session_registry.sessions;
    // The SFTP tab and s2 together, ahead of the serial tab; s3 and the new
    // tab behind s0.
    group_tab(*app, {Screen::Kind::Sftp, {}}, first);
    group_session(*app, sessions[2].session_id, first);
    group_session(*app, sessions[0].session_id, second);
    group_session(*app, sessions[3].session_id, second);
    group_tab(*app, {Screen::Kind::NewTab, {}}, second);
    // The SFTP tab is the first of its group and draws s2 forward to it. Then s0 draws s3 and the
    // new tab to itself, which leaves s1 last although it stood before s2.
    EXPECT_EQ(strip_names(*app), (std::vector<std::string>{"vaults", "sftp", "s2", "serial", "s0", "s3", "new", "s1"}));

    // The group's shown session tabs, in strip order.
    const auto group_sessions = [&](const Uuid& group) {
        std::vector<DesktopTab> tabs = visible_tabs(*app);
        // Filters the strip's tabs in place, so their order is kept. The SFTP tab and the new tab
        // have no session id and are passed over in the loop below.
        retain_tabs_in_group(tabs, group, app->desktop, sessions);
        std::vector<Uuid> ids;
        for (const auto& tab : tabs)
            if (const auto* s = std::get_if<DesktopTab::Session>(&tab.value)) ids.push_back(sessions[s->index].session_id);
        return ids;
    };
    EXPECT_EQ(group_sessions(first), (std::vector<Uuid>{sessions[2].session_id}));
    EXPECT_EQ(group_sessions(second), (std::vector<Uuid>{sessions[0].session_id, sessions[3].session_id}));
    EXPECT_TRUE(group_sessions(Uuid::new_v4()).empty());
    // A group of tabs that are not sessions has no sessions to give.
    app->desktop.tabs.clear();
    // The SFTP tab still has this group through control_groups; what went away with desktop.tabs
    // is the membership of s2.
    EXPECT_TRUE(group_sessions(first).empty());
}

// With SFTP and s3 in one group the strip reads vaults, sftp, s3, serial, s0 and so on. Walking
// forwards from SFTP must therefore reach session index 3 and then serial; the plain order would
// go to serial first.
TEST(TabGroups, TheTabWalkFollowsTheGroupedOrder) {
    auto app = grouped_tabs_app();
    const Uuid group = Uuid::new_v4();
    group_session(*app, app->session_registry.sessions[3].session_id, group);
    group_tab(*app, {Screen::Kind::Sftp, {}}, group);
    app->current_tab = DesktopTab{DesktopTab::Sftp{}};
    cycle_tab(*app, false);
    ASSERT_TRUE(app->current_tab.is<DesktopTab::Session>());
    EXPECT_EQ(std::get<DesktopTab::Session>(app->current_tab.value).index, 3u);
    cycle_tab(*app, false);
    EXPECT_TRUE(app->current_tab.is<DesktopTab::Serial>());
}

TEST(TabLogos, SessionTabsShowTheirHostsSystem) {
    testing::RunningAppWindow w(testing::make_desktop_app(std::string("no data file")));
    auto& registry = w.app->session_registry;
    const Uuid detected = Uuid::new_v4();
    const Uuid stored = Uuid::new_v4();
    for (const auto& [host, title] : {std::pair<std::optional<Uuid>, const char*>{detected, "web"},
                                      {stored, "db"},
                                      {std::nullopt, "local"},
                                      {Uuid::new_v4(), "router"}}) {
        registry.sessions.push_back(testing::open_session(host));
        registry.sessions.back().title = title;
    }
    // The system is looked up by host id, so the local session, which has no host, cannot have an
    // entry here.
    registry.terminal.host_os[detected] = "debian";
    registry.terminal.host_os[stored] = "alpine";
    registry.terminal.host_os[registry.sessions[3].host_id.value()] = "plan9";
    using vorlinth_app_widgets::OsLogo;
    EXPECT_EQ(session_os_logo(*w.app, 0), OsLogo::Debian);
    EXPECT_EQ(session_os_logo(*w.app, 1), OsLogo::Alpine);
    // No logo comes from the registry for a local session; the strip draws this machine's own,
    // which the pixel checks at the end look at.
    EXPECT_EQ(session_os_logo(*w.app, 2), std::nullopt);
    EXPECT_EQ(session_os_logo(*w.app, 3), std::nullopt) << "an unknown word draws no logo";

    w.app->current_tab = DesktopTab{DesktopTab::Session{0}};
    w.frames(2);
    const auto image = w.shot();
    testing::keep_screenshot(image, "tab-strip-logos");
    // The pixels of a tab's logo place in the colour of `kind`'s disc.
    const auto disc_pixels = [&](std::string_view title, std::uint8_t kind) {
        // Looks for the title among list items only, so the same text elsewhere in the window is
        // not taken for the tab. A tab that is not found gives -1, which no count of pixels can
        // be.
        const auto* tab = w.node(title, ui_toolkit::AccessRole::ListItem);
        if (!tab) return -1;
        // The place has to match the strip's layout: 14 by 14 points, 24 from the tab's left edge
        // and centred on its height, hence the 7. If the strip moves its logo, this must move too.
        const ui_toolkit::Rect logo =
            ui_toolkit::Rect::from_min_size({tab->rect.min.x + 24, tab->rect.center().y - 7}, {14, 14});
        // The colour comes from the drawing code's first shape, so a changed palette needs no
        // change here. Only exact matches count, which leaves out blended edge pixels; 20 of the
        // 196 pixels are enough.
        const auto disc = vorlinth_app_widgets::os_logo_shapes(logo, kind).front().color;
        int count = 0;
        for (int y = static_cast<int>(logo.min.y); y < static_cast<int>(logo.max.y); ++y)
            for (int x = static_cast<int>(logo.min.x); x < static_cast<int>(logo.max.x); ++x)
                count += image.pixel(x, y) == disc ? 1 : 0;
        return count;
    };
    EXPECT_GT(disc_pixels("db", static_cast<std::uint8_t>(OsLogo::Alpine)), 20);
    // A local terminal shows the system this program runs on: on Linux its
    // distribution, never the Windows logo.
    const auto local = static_cast<std::uint8_t>(vorlinth_sessions::local_system_os());
    EXPECT_NE(local, static_cast<std::uint8_t>(OsLogo::Windows));
    EXPECT_GT(disc_pixels("local", local), 20);
    // A missing tab would also satisfy this with its -1, but the check before has already shown
    // that the local tab is drawn.
    EXPECT_LE(disc_pixels("local", static_cast<std::uint8_t>(OsLogo::Windows)), 0);
}

}  // namespace
}  // namespace vorlinth_desktop
