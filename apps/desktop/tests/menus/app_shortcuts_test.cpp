// The main window's shortcuts and zoom, pressed in a headless window.
#include "vorlinth_desktop/menus/app_shortcuts.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app_state_fixture.hpp"
#include "frame_window.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"
#include "vorlinth_sessions/sftp_requests.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::Key;
using ui_toolkit::Modifiers;

constexpr Modifiers kShortcutCtrl{.ctrl = true};
// Designated initialisers have to follow the order in which Modifiers declares its members, hence
// shift before ctrl.
constexpr Modifiers kShortcutCtrlShift{.shift = true, .ctrl = true};
constexpr Modifiers kShortcutCtrlAlt{.ctrl = true, .alt = true};

// A chord lets Shift or Alt be held on top of what it names, but refuses a missing Ctrl and an
// added meta. Because of this, Ctrl+Alt+B also matches a plain Ctrl+B chord, so the two need
// telling apart where both are bound. A test further down checks that the sidebar stays put then.
TEST(AppShortcuts, ChordsMatchWithAnExtraShiftOrAltButNotAnExtraCtrl) {
    const AppChord ctrl_k{Key::K, kShortcutCtrl};
    struct Case {
        Modifiers held;
        bool matches;
    };
    for (const auto& [held, matches] :
         {Case{kShortcutCtrl, true}, Case{kShortcutCtrlShift, true}, Case{kShortcutCtrlAlt, true}, Case{{}, false},
          Case{{.shift = true}, false}, Case{{.ctrl = true, .meta = true}, false}}) {
        EXPECT_EQ(chord_matches(ctrl_k, ui_toolkit::KeyEvent{Key::K, held, true, false}), matches)
            << held.shift << held.ctrl << held.alt << held.meta;
    }
    EXPECT_FALSE(chord_matches(ctrl_k, ui_toolkit::KeyEvent{Key::K, kShortcutCtrl, false, false})) << "a release";
    // The chord's third field is set here, and the extra Shift that the first chord would let
    // through is refused.
    EXPECT_FALSE(chord_matches({Key::F1, {}, true}, ui_toolkit::KeyEvent{Key::F1, {.shift = true}, true, false}));
}

// A step is 0.1, rounded to hundredths and held between 0.7 and 2.0. From 1.234 a step in gives
// 1.334, kept as 1.33, and a step out gives 1.134, kept as 1.13. From 0.75 a step out would be
// 0.65 and stops at 0.7; from 1.95 a step in would be 2.05 and stops at 2.0.
TEST(AppShortcuts, ZoomStepsStayWithinTheirLimitsInHundredths) {
    struct Case {
        float from;
        float in;
        float out;
    };
    for (const auto& [from, in, out] : {Case{1.0f, 1.1f, 0.9f}, Case{1.95f, 2.0f, 1.85f}, Case{2.0f, 2.0f, 1.9f},
                                        Case{0.75f, 0.85f, 0.7f}, Case{0.7f, 0.8f, 0.7f}, Case{1.234f, 1.33f, 1.13f}}) {
        EXPECT_FLOAT_EQ(zoom_in_from(from), in) << from;
        EXPECT_FLOAT_EQ(zoom_out_from(from), out) << from;
    }
}

TEST(AppShortcuts, OnATerminalTabItsKeysReachTheTerminalButCtrlShiftPOpensThePalette) {
    testing::FrameWindow w;
    // The serial tab serves as the terminal here. It is marked open as well as made current, so
    // that the tab being shown is one that exists.
    w.app->serial_open = true;
    w.app->current_tab = {DesktopTab::Serial{}};
    // The starting values are kept and compared, so the test doesn't depend on what the defaults
    // are.
    const bool drawer = w.app->drawer_open;
    const bool collapsed = w.app->sidebar_collapsed;
    w.press(Key::K, kShortcutCtrl);
    w.press(Key::B, kShortcutCtrl);
    w.press(Key::B, kShortcutCtrlAlt);
    w.press(Key::F1);
    EXPECT_FALSE(w.app->palette_open);
    EXPECT_EQ(w.app->drawer_open, drawer);
    EXPECT_EQ(w.app->sidebar_collapsed, collapsed);
    EXPECT_FALSE(w.app->help_open);

    // Ctrl+K belongs to the terminal, so this chord is the way to the palette from there. Once the
    // palette is open it gets the keys first, and the next Ctrl+K closes it.
    w.press(Key::P, kShortcutCtrlShift);
    EXPECT_TRUE(w.app->palette_open);
    w.press(Key::K, kShortcutCtrl);
    EXPECT_FALSE(w.app->palette_open) << "an open palette closes on Ctrl+K, terminal or not";
}

TEST(AppShortcuts, OffATerminalCtrlShiftKOpensThePaletteAndCtrlAltBNeverTogglesTheSidebar) {
    testing::FrameWindow w;
    // There is no need for a chord of its own: the extra Shift is let through by the Ctrl+K match.
    w.press(Key::K, kShortcutCtrlShift);
    EXPECT_TRUE(w.app->palette_open);
    w.press(Key::K, kShortcutCtrlShift);
    EXPECT_FALSE(w.app->palette_open);

    const bool drawer = w.app->drawer_open;
    const bool collapsed = w.app->sidebar_collapsed;
    // Ctrl+Alt+B would match the sidebar's Ctrl+B as well. The drawer has to change and the
    // sidebar has to stay, and the plain Ctrl+B after it shows that the sidebar key itself works.
    w.press(Key::B, kShortcutCtrlAlt);
    EXPECT_NE(w.app->drawer_open, drawer);
    EXPECT_EQ(w.app->sidebar_collapsed, collapsed);
    w.press(Key::B, kShortcutCtrl);
    EXPECT_NE(w.app->sidebar_collapsed, collapsed);

    w.press(Key::F1);
    EXPECT_TRUE(w.app->help_open);
    w.frame();
    testing::keep_screenshot(w.presented(), "shortcut-help-f1");
    w.press(Key::F1);
    EXPECT_FALSE(w.app->help_open) << "F1 closes the help it opened";
}

// At a width of 1000 the result depends on the page: over the hosts the drawer is an overlay and
// drawer_open doesn't move, while on the new tab page it docks and drawer_open flips.
TEST(AppShortcuts, ADrawerInAMediumWindowOpensAsAnOverlayOnTheHostsPageOnly) {
    testing::FrameWindow w(1000);
    const bool drawer = w.app->drawer_open;
    w.press(Key::B, kShortcutCtrlAlt);
    EXPECT_TRUE(w.app->aux_overlay_open);
    EXPECT_EQ(w.app->drawer_open, drawer);

    // Closed by hand, so that the last check shows the second key press didn't open the overlay
    // again.
    w.app->aux_overlay_open = false;
    w.press(Key::T, kShortcutCtrl);
    ASSERT_TRUE(w.app->current_tab.is<DesktopTab::NewTab>());
    w.press(Key::B, kShortcutCtrlAlt);
    EXPECT_NE(w.app->drawer_open, drawer) << "another page docks it at this width";
    EXPECT_FALSE(w.app->aux_overlay_open);
}

TEST(AppShortcuts, ZoomKeysStepTheZoomShowItsToastAndReachTheContextNextFrame) {
    vorlinth_desktop_prefs::UiPrefs prefs;
    // Half a step below the limit, so the first press lands on 2.0 by clamping and the second
    // finds the zoom already there.
    prefs.zoom = 1.95f;
    testing::FrameWindow w(1280, prefs);
    EXPECT_FLOAT_EQ(w.context_zoom(), 1.95f) << "the first frame hands the stored zoom over";
    w.press(Key::Equals, kShortcutCtrl);
    EXPECT_FLOAT_EQ(w.app->panels.zoom, 2.0f);
    // Equals with Ctrl and Plus with Ctrl+Shift both zoom in, since on many keyboards the plus
    // sign is Shift and the equals key.
    w.press(Key::Plus, kShortcutCtrlShift);
    EXPECT_FLOAT_EQ(w.app->panels.zoom, 2.0f);
    ASSERT_FALSE(w.app->toasts().items().empty());
    EXPECT_EQ(w.app->toasts().items().back().message, "화면 배율 200%");
    // The key press changed only the app's own zoom. The context follows in this frame, and the
    // picture is taken after one more, drawn wholly at the new size.
    w.frame();
    EXPECT_FLOAT_EQ(w.context_zoom(), 2.0f);
    w.frame();
    testing::keep_screenshot(w.presented(), "zoom-200");

    w.press(Key::Num0, kShortcutCtrl);
    EXPECT_FLOAT_EQ(w.app->panels.zoom, 1.0f);
    EXPECT_EQ(w.app->toasts().items().back().message, "화면 배율 100%");
    w.press(Key::Minus, kShortcutCtrl);
    EXPECT_FLOAT_EQ(w.app->panels.zoom, 0.9f);
}

// With both optional tabs showing, the order is vaults, SFTP, serial. Ctrl+3 therefore means
// serial, and stepping back from the vaults wraps round to it. Stepping forward from serial comes
// to the vaults and then to SFTP.
TEST(AppShortcuts, CtrlDigitPicksAVisibleTabAndCtrlTabWraps) {
    testing::FrameWindow w;
    w.app->sftp_tab_visible = true;
    w.app->serial_open = true;
    w.press(Key::Num3, kShortcutCtrl);
    EXPECT_TRUE(w.app->current_tab.is<DesktopTab::Serial>());
    w.press(Key::Num9, kShortcutCtrl);
    EXPECT_TRUE(w.app->current_tab.is<DesktopTab::Serial>()) << "three tabs: Ctrl+9 does nothing";
    w.press(Key::Num1, kShortcutCtrl);
    EXPECT_TRUE(w.app->current_tab.is<DesktopTab::Vaults>());

    w.press(Key::Tab, kShortcutCtrlShift);
    EXPECT_TRUE(w.app->current_tab.is<DesktopTab::Serial>()) << "back from the first wraps to the last";
    w.press(Key::Tab, kShortcutCtrl);
    EXPECT_TRUE(w.app->current_tab.is<DesktopTab::Vaults>());
    w.press(Key::Tab, kShortcutCtrl);
    EXPECT_TRUE(w.app->current_tab.is<DesktopTab::Sftp>());
}

TEST(AppShortcuts, TheSftpTabClosedWithCtrlWStaysHiddenAfterARestart) {
    vorlinth_desktop_prefs::UiPrefs prefs;
    // Makes SFTP the second tab, which is what Ctrl+2 relies on.
    prefs.sftp_tab_visible = true;
    testing::FrameWindow w(1280, prefs);
    w.press(Key::Num2, kShortcutCtrl);
    ASSERT_TRUE(w.app->current_tab.is<DesktopTab::Sftp>());
    w.press(Key::W, kShortcutCtrl);
    EXPECT_FALSE(w.app->sftp_tab_visible);
    EXPECT_TRUE(w.app->current_tab.is<DesktopTab::Vaults>());

    // The restart is played by loading the preferences from disk and building a second app from
    // them. Had Ctrl+W changed only the running app, the tab would be back here.
    const vorlinth_desktop_prefs::UiPrefs stored = vorlinth_desktop_prefs::load_ui_prefs();
    EXPECT_FALSE(stored.sftp_tab_visible);
    const auto restarted = testing::make_desktop_app(std::string("no data file"), stored);
    EXPECT_FALSE(restarted->sftp_tab_visible);
    // This app was made outside a FrameWindow, so the test shuts it down itself.
    restarted->shutdown();
}

TEST(AppShortcuts, CtrlWOnTheNewTabPageClosesItAndCtrlNOpensAnEmptyHostEditor) {
    testing::FrameWindow w;
    w.press(Key::T, kShortcutCtrl);
    ASSERT_TRUE(w.app->new_tab_open);
    w.press(Key::W, kShortcutCtrl);
    EXPECT_FALSE(w.app->new_tab_open);
    EXPECT_TRUE(w.app->current_tab.is<DesktopTab::Vaults>());

    // Starts in another section, so that Ctrl+N has to move to the hosts as well as open the
    // editor.
    w.app->vault_section = VaultSection::Logs;
    w.press(Key::N, kShortcutCtrl);
    EXPECT_TRUE(w.app->host_editor_open);
    EXPECT_FALSE(w.app->editing_host);
    EXPECT_EQ(w.app->vault_section, VaultSection::Hosts);
}

TEST(AppShortcuts, TheLockHotKeyAsksForTheLockEvenOnATerminalAndFollowsItsPreference) {
    testing::FrameWindow w;
    w.app->serial_open = true;
    w.app->current_tab = {DesktopTab::Serial{}};
    // The presses below rely on this default, so the test stops here if it changes.
    ASSERT_EQ(w.app->session_registry.terminal.lock_shortcut, "Ctrl+Alt+L");
    w.press(Key::L, kShortcutCtrl);
    EXPECT_FALSE(w.app->lock_requested);
    w.press(Key::L, kShortcutCtrlAlt);
    EXPECT_TRUE(w.app->lock_requested);

    // Nothing in this test clears the request by itself. Without the reset an earlier lock would
    // make the later checks meaningless.
    w.app->lock_requested = false;
    // The new text counts from the next key press, without a restart. Modifier names may be in
    // small letters, but the key name may not, as the next step shows.
    w.app->session_registry.terminal.lock_shortcut = "ctrl+shift+F9";
    w.press(Key::L, kShortcutCtrlAlt);
    EXPECT_FALSE(w.app->lock_requested) << "the old chord is no hot key any more";
    w.press(Key::F9, kShortcutCtrlShift);
    EXPECT_TRUE(w.app->lock_requested);

    // Key names of more than one letter are read as written: "f9" is none.
    w.app->lock_requested = false;
    w.app->session_registry.terminal.lock_shortcut = "ctrl+shift+f9";
    w.press(Key::F9, kShortcutCtrlShift);
    EXPECT_FALSE(w.app->lock_requested);

    // A text that is no chord turns the hot key off without a word.
    w.app->lock_requested = false;
    w.app->session_registry.terminal.lock_shortcut = "Ctrl+Alt";
    w.press(Key::L, kShortcutCtrlAlt);
    EXPECT_FALSE(w.app->lock_requested);
    EXPECT_TRUE(w.app->toasts().items().empty());
}

// An open modal layer keeps the keys: nothing opens over the scene market
// or the settings window, and the help that F1 opened takes only F1 (which
// closes it) while it is open.
TEST(AppShortcuts, NoShortcutOpensAnythingOverAModalLayer) {
    // Each case brings its own way to open a layer and to ask whether it is still open, so the
    // same key presses run against both.
    struct Case {
        const char* what;
        std::function<void(DesktopApp&)> open;
        std::function<bool(const DesktopApp&)> still_open;
    };
    const Case cases[] = {
        {"the scene market", [](DesktopApp& app) { app.scene_market.open = true; },
         [](const DesktopApp& app) { return app.scene_market.open; }},
        {"the settings window", [](DesktopApp& app) { app.settings_open = true; },
         [](const DesktopApp& app) { return app.settings_open; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::FrameWindow w;
        c.open(*w.app);
        w.frame();
        // Makes sure the layer really counts as modal. If it didn't, the checks below would say
        // nothing about how modal layers hold back the keys.
        ASSERT_TRUE(w.app->any_modal_open());
        w.press(Key::F1);
        w.press(Key::N, kShortcutCtrl);
        w.press(Key::T, kShortcutCtrl);
        w.press(Key::P, kShortcutCtrlShift);
        EXPECT_FALSE(w.app->help_open);
        EXPECT_FALSE(w.app->host_editor_open);
        EXPECT_FALSE(w.app->new_tab_open);
        EXPECT_FALSE(w.app->palette_open);
        EXPECT_TRUE(c.still_open(*w.app)) << "and it is still the one open";
    }

    testing::FrameWindow w;
    w.press(Key::F1);
    ASSERT_TRUE(w.app->help_open);
    // The help blocks Ctrl+N while it is up. The same press after F1 has closed it opens the
    // editor, which shows that the help was what held it back.
    w.press(Key::N, kShortcutCtrl);
    EXPECT_FALSE(w.app->host_editor_open) << "not behind the help";
    w.press(Key::F1);
    EXPECT_FALSE(w.app->help_open);
    w.press(Key::N, kShortcutCtrl);
    EXPECT_TRUE(w.app->host_editor_open);
}

// Ctrl+Q ends the program as the window's close does, but with a live
// session it first asks as closing that session's tab would: "취소" keeps
// everything, "끝내기" closes the window. Without a live session, or with
// the question turned off, it closes at once.
TEST(AppShortcuts, CtrlQAsksFirstWhileASessionIsLive) {
    testing::FrameWindow w;
    auto live = testing::live_session();
    // Read before the session is moved into the registry, since the moved-from object can't be
    // relied on afterwards.
    const Uuid live_id = live.session.session_id;
    w.app->session_registry.sessions.push_back(std::move(live.session));
    // A session that has already ended sits next to the live one. The question must leave it out,
    // yet cancelling must keep it, which is why two sessions are counted below.
    auto& ended = w.app->session_registry.sessions.emplace_back(testing::open_session(std::nullopt));
    ended.status = vorlinth_sessions::SessionState::Closed;
    w.app->current_tab = {DesktopTab::Session{0}};
    w.frame();

    w.press(Key::Q, kShortcutCtrl);
    ASSERT_TRUE(w.platform().is_open(w.window()));
    ASSERT_TRUE(w.app->pending_session_action);
    const auto* quit = std::get_if<PendingSessionAction::Quit>(&w.app->pending_session_action->action);
    ASSERT_TRUE(quit);
    EXPECT_EQ(quit->sessions, std::vector<Uuid>{live_id}) << "only the live session is listed";
    // The question is only recorded by the key press. It takes a frame to draw its buttons before
    // one can be found and clicked.
    w.frame();
    w.shoot("quit-with-a-live-session");
    ASSERT_TRUE(w.click(w.button("취소")));
    EXPECT_FALSE(w.app->pending_session_action);
    EXPECT_TRUE(w.platform().is_open(w.window()));
    EXPECT_EQ(w.app->session_registry.sessions.size(), 2u);

    w.press(Key::Q, kShortcutCtrl);
    w.frame();
    ASSERT_TRUE(w.click(w.button("끝내기")));
    EXPECT_FALSE(w.platform().is_open(w.window())) << "the confirmed quit closed the window";

    // Two ways to quit without a question. With ask true the only session has failed, so nothing
    // would be cut off; with ask false a session is live but confirm_disconnect is off. Both must
    // close the window on the key press itself and leave no pending action behind.
    for (const bool ask : {true, false}) {
        testing::FrameWindow other;
        if (ask) {
            auto& session = other.app->session_registry.sessions.emplace_back(testing::open_session(std::nullopt));
            session.status = vorlinth_sessions::SessionState::Failed;
        } else {
            other.app->session_registry.sessions.push_back(testing::live_session().session);
            other.app->session_registry.terminal.confirm_disconnect = false;
        }
        other.press(Key::Q, kShortcutCtrl);
        EXPECT_FALSE(other.platform().is_open(other.window())) << (ask ? "nothing live" : "the question is off");
        EXPECT_FALSE(other.app->pending_session_action);
    }
}

// The title bar's close button ends the program as Ctrl+Q does: with a live
// session it asks the same question first, and "취소" keeps the window
// open; with none, or with the question turned off, it closes at once.
TEST(AppShortcuts, TheTitleBarsCloseButtonAsksAsCtrlQDoes) {
    // Of the four combinations only a live session with the question turned on asks. The other
    // three close at once and go on to the next round.
    for (const bool live : {true, false}) {
        for (const bool confirm : {true, false}) {
            SCOPED_TRACE(std::string(live ? "a live session" : "nothing live") + (confirm ? "" : ", not asked"));
            testing::FrameWindow w;
            auto session = testing::live_session();
            if (live) w.app->session_registry.sessions.push_back(std::move(session.session));
            w.app->session_registry.terminal.confirm_disconnect = confirm;
            // The title bar has to be drawn before its button can be clicked, and the frame after
            // the click lets the close take effect.
            w.frame();
            ASSERT_TRUE(w.click(w.button("닫기")));
            w.frame();
            if (!live || !confirm) {
                EXPECT_FALSE(w.platform().is_open(w.window()));
                continue;
            }
            ASSERT_TRUE(w.platform().is_open(w.window())) << "the close asks first";
            EXPECT_NE(w.node("앱을 끝내면 아래 연결이 모두 끊깁니다. 끝낼까요?"), nullptr);
            // Takes the same picture at three scales and puts ten times the scale in the name, so
            // 1.5 ends in -15. A failed capture hands over an empty image and doesn't stop the
            // test.
            const auto shoot = [&](const std::string& name) {
                for (const float scale : {1.0F, 1.5F, 2.0F})
                    testing::keep_screenshot(w.platform().screenshot(w.window(), scale).value_or(ui_toolkit::Image{}),
                                             name + "-" + std::to_string(static_cast<int>(scale * 10)));
            };
            shoot("quit-asked-by-close-button");
            ASSERT_TRUE(w.click(w.button("취소")));
            EXPECT_FALSE(w.app->pending_session_action);
            EXPECT_TRUE(w.platform().is_open(w.window()));
            w.frame();
            shoot("quit-asked-by-close-button-cancelled");
            // Cancelling must not use up the question: a second close has to ask again, and only
            // the confirmation ends the program.
            ASSERT_TRUE(w.click(w.button("닫기")));
            w.frame();
            ASSERT_TRUE(w.click(w.button("끝내기")));
            EXPECT_FALSE(w.platform().is_open(w.window())) << "the confirmed quit closed the window";
        }
    }
}

// Quitting asks about every connection that ends with the program, in words
// of its own (nothing was selected): the SFTP browser's connection is listed
// too, by its host's name and connection text, and alone it asks as well.
TEST(AppShortcuts, TheQuitQuestionSaysTheProgramEndsAndListsTheSftpConnection) {
    test_support::TempDir data{"quit-question"};
    // The vault service is a temporary that is gone after this statement. Each round's window
    // opens the data file for itself and finds the host there.
    const auto host = vorlinth_vault_service::VaultService::open(data / "vault.json")
                          .create_host_in_default_vault("files", "10.0.0.9", 22, "ops", std::nullopt);
    ASSERT_TRUE(host);
    for (const bool with_terminal : {true, false}) {
        SCOPED_TRACE(with_terminal ? "with a live terminal" : "the SFTP connection alone");
        testing::FrameWindow w(open_named_data_file(data / "vault.json"), 1280);
        auto [handle, ends] = vorlinth_sessions::make_sftp_session();
        w.app->sftp.link.handle.emplace(std::move(handle));
        // The link carries just the host's id. The name and the connection text expected in the
        // question come from the host saved above.
        w.app->sftp.link.host_id = host->id;
        auto live = testing::live_session();
        if (with_terminal) w.app->session_registry.sessions.push_back(std::move(live.session));
        w.frame();
        w.press(Key::Q, kShortcutCtrl);
        ASSERT_TRUE(w.platform().is_open(w.window()));
        ASSERT_TRUE(w.app->pending_session_action);
        w.frame();
        EXPECT_NE(w.node("앱을 끝내면 아래 연결이 모두 끊깁니다. 끝낼까요?"), nullptr);
        EXPECT_EQ(w.node("선택한 세션의 연결이 끊깁니다. 계속할까요?"), nullptr) << "nothing was selected";
        // The SFTP connection counts as a session: with the terminal there are two, alone there is
        // one.
        EXPECT_NE(w.node(with_terminal ? "세션 2개" : "세션 1개"), nullptr);
        EXPECT_NE(w.node("SFTP \u00b7 files"), nullptr);
        EXPECT_NE(w.node("ops@10.0.0.9:22"), nullptr);
        if (with_terminal)
            for (const float scale : {1.0F, 1.5F, 2.0F})
                testing::keep_screenshot(w.platform().screenshot(w.window(), scale).value_or(ui_toolkit::Image{}),
                                         "quit-with-sftp-" + std::to_string(static_cast<int>(scale * 10)));
        // Cancelling has to clear the question and keep the window open in both rounds, also when
        // SFTP was the only reason to ask.
        ASSERT_TRUE(w.click(w.button("취소")));
        EXPECT_FALSE(w.app->pending_session_action);
        EXPECT_TRUE(w.platform().is_open(w.window()));
        if (with_terminal) w.shoot("quit-with-sftp-cancelled");
    }
}

}  // namespace
}  // namespace vorlinth_desktop
