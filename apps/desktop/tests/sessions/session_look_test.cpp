// How sessions' states show in the chrome: tab badges and dots, the status
// bar's connected count, the session page's background, and the notices
// button that joins the title bar only while announcements are on.
#include "vorlinth_desktop/sessions/session_look.hpp"

#include <gtest/gtest.h>

#include "../../../../libs/ui-toolkit/tests/fake_text.hpp"
#include "app_state_fixture.hpp"
#include "vorlinth_desktop/shell/shell_frame.hpp"
#include "vorlinth_desktop/shell/title_bar.hpp"
#include "vorlinth_terminal/theme_catalogue.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_sessions::SessionState;

// Only red, green and blue are compared, and exactly, with no tolerance. Two colours that differ
// just in opacity count as the same here.
bool look_same(ui_toolkit::Color a, ui_toolkit::Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

TEST(SessionLook, BadgesAndDotsFollowTheState) {
    const auto palette = kestrune_ui_kit::builtin_light_palette();
    struct Case {
        SessionState state;
        bool ssh;
        std::optional<std::string> badge;
        ui_toolkit::Color dot;
    };
    // An SSH tab keeps "SSH" in front in each state and adds the state after " · ", except when
    // connected, where "SSH" stands alone. A local tab has only the state's word, and a connected
    // one expects std::nullopt, which is no badge at all, not an empty one. The dot comes from the
    // state alone: connecting is palette.warning with or without ssh.
    const std::vector<Case> cases{
        {SessionState::Connecting, true, "SSH · 연결 중", palette.warning},
        {SessionState::Connected, true, "SSH", palette.success},
        {SessionState::Closed, true, "SSH · 닫힘", palette.text_faint},
        {SessionState::Failed, true, "SSH · 실패", palette.danger},
        {SessionState::Connecting, false, "연결 중", palette.warning},
        {SessionState::Connected, false, std::nullopt, palette.success},
        {SessionState::Failed, false, "실패", palette.danger},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tab_state_label(c.state, c.ssh), c.badge) << static_cast<int>(c.state) << " ssh " << c.ssh;
        EXPECT_TRUE(look_same(session_state_color(c.state, palette), c.dot)) << static_cast<int>(c.state);
    }
}

TEST(SessionLook, TheDotPulsesOnlyWhileConnectedOutputIsUnderASecondOld) {
    auto session = testing::open_session(std::nullopt);
    // The time is read once and passed in, so the ages below are exact and the test never has to
    // sleep.
    const auto now = vorlinth_sessions::TerminalSession::Clock::now();
    session.status = SessionState::Connected;
    EXPECT_FALSE(session_receiving_output(session, now)) << "no output yet";
    session.last_output_at = now - std::chrono::milliseconds(900);
    EXPECT_TRUE(session_receiving_output(session, now));
    // The limit is exclusive: 900 ms old still counts as receiving, exactly 1000 ms does not.
    session.last_output_at = now - std::chrono::seconds(1);
    EXPECT_FALSE(session_receiving_output(session, now)) << "a whole second ago";
    // With output of age zero the time condition holds, so the false result below can only come
    // from the Closed status.
    session.last_output_at = now;
    session.status = SessionState::Closed;
    EXPECT_FALSE(session_receiving_output(session, now));
}

TEST(SessionLook, StatusBarCountsTheConnectedSessions) {
    testing::PrefsFolder prefs;
    auto app = testing::make_desktop_app(std::string("no data file"));
    testing::set_sessions(*app, testing::open_session(std::nullopt), testing::open_session(std::nullopt),
                          testing::open_session(std::nullopt));
    app->session_registry.sessions[0].status = SessionState::Connected;
    app->session_registry.sessions[1].status = SessionState::Failed;
    app->session_registry.sessions[2].status = SessionState::Connected;
    // The failed session still counts as a session, so the three entries give 3 in total and 2
    // connected.
    const StatusCounts counts = status_counts(*app);
    EXPECT_EQ(counts.sessions, 3u);
    EXPECT_EQ(counts.connected, 2u);
    app->shutdown();
}

TEST(SessionLook, TheBackgroundIsTheHostsCatalogueThenTheSessionsChoiceThenTheApps) {
    testing::PrefsFolder prefs;
    auto app = testing::make_desktop_app(std::string("no data file"));
    const auto dark = kestrune_ui_kit::builtin_dark_palette();
    // No vault record stands behind this id. It only has to match between session 0 and the
    // host_theme_catalogs entries set below.
    const auto host = vorlinth_domain::Uuid::new_v4();
    // Session 0 has a host and session 1 has none, so the host's setting can reach only the first.
    testing::set_sessions(*app, testing::open_session(host), testing::open_session(std::nullopt));
    auto& terminal = app->session_registry.terminal;
    const auto& catalogue = vorlinth_terminal::terminal_theme_catalogue();
    // Two entries are needed so that the app's choice, catalogue[0], and the host's, catalogue[1],
    // can be different themes.
    ASSERT_GE(catalogue.size(), 2u);
    const auto rgb = [](const vorlinth_terminal::TerminalTheme& t) {
        return ui_toolkit::Color::rgb(t.colors.background.r, t.colors.background.g, t.colors.background.b);
    };
    const ui_toolkit::Color dark_builtin = ui_toolkit::Color::rgb(0x1e, 0x1e, 0x1e);

    EXPECT_TRUE(look_same(session_terminal_background(*app, 0, dark), dark_builtin)) << "the app's theme";
    terminal.theme_catalog_id = catalogue[0].id;
    EXPECT_TRUE(look_same(session_terminal_background(*app, 1, dark), rgb(catalogue[0])));
    // The session stores its choice as the number of the HostTerminalTheme value, hence the cast.
    // The app's catalogue[0] stays set, so white here shows that the session's choice wins over
    // it.
    app->session_registry.sessions[0].theme_choice =
        static_cast<std::uint8_t>(vorlinth_domain::HostTerminalTheme::Light);
    EXPECT_TRUE(look_same(session_terminal_background(*app, 0, dark), ui_toolkit::Color::rgb(0xff, 0xff, 0xff)))
        << "the session's own choice over the app's";
    // The session's Light choice is still in place, so catalogue[1] showing up proves that the
    // host's catalogue ranks above it.
    terminal.host_theme_catalogs[host] = catalogue[1].id;
    EXPECT_TRUE(look_same(session_terminal_background(*app, 0, dark), rgb(catalogue[1]))) << "the host's catalogue";
    // An id the catalogue lacks is passed over and the next rule applies: the result is the
    // session's white, not the app's catalogue[0].
    terminal.host_theme_catalogs[host] = "no-such-theme";
    EXPECT_TRUE(look_same(session_terminal_background(*app, 0, dark), ui_toolkit::Color::rgb(0xff, 0xff, 0xff)))
        << "an unknown catalogue id falls back";
    EXPECT_TRUE(look_same(session_terminal_background(*app, 1, dark), rgb(catalogue[0]))) << "other sessions unmoved";

    // The session page's fill is its session's.
    app->current_tab = DesktopTab{DesktopTab::Session{0}};
    // This call takes no session index and goes by current_tab. Session 0 gives white, where
    // session 1 would have given the background of catalogue[0].
    EXPECT_TRUE(look_same(session_background(*app, dark), ui_toolkit::Color::rgb(0xff, 0xff, 0xff)));
    app->shutdown();
}

// The title bar's right-hand group in an 800-point window: its row is
// 14..786 x 8..42, the caption buttons end at 800.
struct NoticesBench {
    ui_toolkit::testing::Harness h;
    TitleBarRequests requests;
    void frame(DesktopApp& app, bool announcements) {
        // The requests are built anew for each frame, so open_notices tells only what the latest
        // frame asked for. The unread values are the same in both passes, which leaves
        // announcements_enabled as the one difference.
        requests = TitleBarRequests{.announcements_enabled = announcements, .unread_notices = 2, .any_unread = true};
        h.frame([&](ui_toolkit::Ui& ui) { title_bar_controls(ui, app, requests, {{14, 8}, {786, 42}}, 200); });
    }
};

TEST(SessionLook, TheNoticesButtonJoinsTheTitleBarOnlyWhileAnnouncementsAreOn) {
    testing::PrefsFolder prefs;
    auto app = testing::make_desktop_app(std::string("no data file"));
    // Left of the caption buttons (138), the divider (9), settings and theme
    // (34 each, 6 apart) and a gap of 6: 539..573.
    const ui_toolkit::Vec2 bell{556, 25};
    for (const bool announcements : {true, false}) {
        // Each pass gets its own bench, but the app is shared, so whatever the first pass does to
        // the drawer carries over into the second.
        NoticesBench b;
        b.frame(*app, announcements);
        // The point is the middle of the bell: (539 + 573) / 2 = 556 across and (8 + 42) / 2 = 25
        // down the row.
        b.h.move(bell);
        b.frame(*app, announcements);
        b.h.click(bell);
        // The drawer's state is read after the click is given but before the frame that handles
        // it. Comparing with this value, not with a fixed one, keeps the check right whatever the
        // earlier pass left.
        const bool drawer = app->aux_overlay_open;
        b.frame(*app, announcements);
        EXPECT_EQ(b.requests.open_notices, announcements);
        // Without the bell the drawer toggle (an overlay at this width)
        // moves into its place.
        EXPECT_EQ(app->aux_overlay_open != drawer, !announcements);
    }
    app->shutdown();
}

}  // namespace
}  // namespace vorlinth_desktop
