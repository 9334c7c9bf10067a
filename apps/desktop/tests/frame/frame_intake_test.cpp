// The frame's intake: the theme from the shared store and its style, when
// the terminal font is installed again, the remembered remote systems, and reconnects held back by a
// waiting confirmation.
#include "vorlinth_desktop/frame/frame_intake.hpp"

#include <gtest/gtest.h>

#include "../monitoring/monitor_fixture.hpp"

#include <chrono>
#include <cstdlib>

#include "frame_window.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/prefs/prefs_store.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_app_widgets/gui_memory.hpp"
#include "test_support/scoped_env.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"

namespace vorlinth_desktop {
namespace {

// The app takes its theme from the kit's upkeep: the store's choice on the
// first frame, then a pick in the settings, saved back to the store.
TEST(FrameIntake, TheThemeComesFromTheSharedStoreAndAPickIsSavedThere) {
    test_support::TempDir folder{"vorlinth-intake-store"};
    const auto store = folder / "color-themes.json";
    // The variable has to be in place before the window is built, because FrameWindow already runs
    // a frame in its constructor and the store is read on the first one.
    const test_support::ScopedEnv variable{"KESTRUNE_THEME_STORE", store.string()};
    test_support::write_file(store, R"({"schemaVersion":1,"products":{"ssh":"midnight","ftp":"light"}})");
    vorlinth_desktop_prefs::UiPrefs prefs;
    // Light differs from the store's "midnight" on purpose: if the preferences won over the store,
    // the check for Midnight below would fail.
    prefs.theme = vorlinth_desktop_prefs::ThemeMode::Light;
    testing::FrameWindow w(1280, prefs);
    w.frame();
    EXPECT_EQ(w.app->theme, vorlinth_desktop_prefs::ThemeMode::Midnight);
    EXPECT_EQ(w.app->intake.applied_dark, true) << "the style follows the restored theme";
    EXPECT_EQ(kestrune_ui_kit::get_frame_dark(w.platform().context()), true);

    // The pick is made on the toolkit's context, not on the app, so the app learns of it only in
    // the next frame. Index 3 comes out as ModernLight in the app and as "modern-light" in the
    // store.
    vorlinth_app_widgets::set_builtin_theme_picked(w.platform().context(), 3);
    w.frame();
    EXPECT_EQ(w.app->theme, vorlinth_desktop_prefs::ThemeMode::ModernLight);
    EXPECT_EQ(w.app->intake.applied_dark, false);
    const auto entries = kestrune_ui_kit::color_theme_store::parse(store);
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->at("ssh"), "modern-light");
    // The store is shared between products, so saving the pick may replace only the "ssh" entry;
    // "ftp" has to come through the rewrite unchanged.
    EXPECT_EQ(entries->at("ftp"), "light");
}

TEST(FrameIntake, ALanguageChangeReinstallsTheTerminalFontOnceTheFirstFrameOnlyRecords) {
    // The call records the language it is given as well as comparing it. With Ko, Ko, Ja, Ja, Ko
    // the answers are false, false, true, false, true: nothing to compare with, no change, a
    // change, already recorded, and a change again because only the last language is kept.
    FrameIntakeState state;
    EXPECT_FALSE(terminal_font_outdated(state, vorlinth_i18n::UiLanguage::Ko));
    EXPECT_FALSE(terminal_font_outdated(state, vorlinth_i18n::UiLanguage::Ko));
    EXPECT_TRUE(terminal_font_outdated(state, vorlinth_i18n::UiLanguage::Ja));
    EXPECT_FALSE(terminal_font_outdated(state, vorlinth_i18n::UiLanguage::Ja));
    EXPECT_TRUE(terminal_font_outdated(state, vorlinth_i18n::UiLanguage::Ko));
}

TEST(FrameIntake, AGenericLinuxNeverReplacesAMoreSpecificRememberedFamily) {
    const vorlinth_domain::Uuid host{{1}};
    // The map starts empty and is carried from step to step, so the order of the steps below
    // matters.
    vorlinth_desktop_prefs::HostMap<std::string> host_os;
    struct Step {
        // `family` is the detected number, `stored` the name expected in the map after the call,
        // and `changed` the expected return value.
        std::uint8_t family;
        const char* stored;
        bool changed;
    };
    // ubuntu 2, debian 3, linux 11, network 12.
    for (const auto& [family, stored, changed] :
         {Step{2, "ubuntu", true}, Step{11, "ubuntu", false}, Step{2, "ubuntu", false}, Step{3, "debian", true},
          Step{12, "network", true}, Step{11, "network", false}, Step{13, "network", false}}) {
        // Family 2 stores "ubuntu"; 11 is refused because a more specific name is there; 2 again
        // changes nothing. 3 and 12 each replace the name, since a specific family may replace
        // another. 11 is then refused once more, and 13 has no name, so "network" stays.
        EXPECT_EQ(remember_host_os(host_os, host, family), changed) << int(family);
        EXPECT_EQ(host_os.at(host), stored) << int(family);
    }
    host_os[host] = "solaris";
    EXPECT_TRUE(remember_host_os(host_os, host, 11)) << "an unknown stored name gives way even to linux";
    EXPECT_EQ(host_os.at(host), "linux");
    EXPECT_EQ(host_os_family_name(0), "windows");
    EXPECT_FALSE(host_os_family_name(13));
}

// What an SSH session's identification line and a monitored host's snapshot
// say of the hosts' systems reaches the remembered systems, and "ui.json"
// within a second, without the program ending.
TEST(FrameIntake, DetectedSystemsAreRememberedAndWritten) {
    testing::FrameWindow w;
    // The window has its own preferences folder, so the file looked for here is the one this app
    // writes.
    const auto file = w.prefs.path() / "ui.json";
    const vorlinth_domain::Uuid connected = vorlinth_domain::Uuid::new_v4();
    const vorlinth_domain::Uuid monitored = vorlinth_domain::Uuid::new_v4();
    auto [handle, ends] = vorlinth_sessions::make_terminal_session();
    auto [sender, receiver] = vorlinth_sessions::session_event_channel();
    auto& session = w.app->session_registry.sessions.emplace_back(std::move(receiver), std::move(handle), 100, false);
    session.host_id = connected;
    // The event is queued before the frame runs, so the session poll of that one frame finds it.
    // "ubuntu" has to be read out of the comment after the OpenSSH version.
    ASSERT_TRUE(sender.try_send(
        vorlinth_sessions::session_events::ServerIdentification{"SSH-2.0-OpenSSH_9.6p1 Ubuntu-3ubuntu13"}));
    auto monitor = testing::idle_monitor(vorlinth_domain::Uuid::new_v4());
    testing::push_idle_sample(monitor, testing::os_snapshot("linux", "alpine"));
    // The map is keyed by host, and the system is remembered under this key, not under the other
    // random id given to idle_monitor. The sample is pushed before the handle is moved away.
    w.app->monitoring.monitors.emplace(monitored, std::move(monitor.handle));
    // The history would go to the machine's data folder.
    w.app->monitoring.history_store = vorlinth_monitoring::HistoryStore(std::nullopt);
    // The window's first frame may have written the file already. Removing it makes its return
    // proof of a write made after the detection; a missing file is no error here.
    std::filesystem::remove(file);
    w.frame();
    const auto& host_os = w.app->session_registry.terminal.host_os;
    ASSERT_TRUE(host_os.contains(connected));
    EXPECT_EQ(host_os.at(connected), "ubuntu");
    ASSERT_TRUE(host_os.contains(monitored));
    EXPECT_EQ(host_os.at(monitored), "alpine");
    // Ten frames of 0.1 seconds move the test's clock by one second, the longest the write may
    // take, without really waiting for it.
    for (int i = 0; i < 10 && !std::filesystem::exists(file); ++i)
        w.frame(0.1);
    ASSERT_TRUE(std::filesystem::exists(file));
    // Loaded again from disk, so the check does not rest on what the app still holds in memory.
    const auto saved = vorlinth_desktop_prefs::load_ui_prefs().host_os;
    EXPECT_EQ(saved.at(connected), "ubuntu");
    EXPECT_EQ(saved.at(monitored), "alpine");
}

TEST(FrameIntake, TheFirstPageVariableAsksForAHostConnectionOrALocalTerminal) {
    struct Case {
        const char* page;
        bool host;
        bool local;
    };
    // A null page stands for an unset variable. The part after the colon counts for a local
    // terminal: "local-term:info" asks for one, while "local-term:other" asks for nothing.
    for (const auto& [page, host, local] :
         {Case{nullptr, false, false}, Case{"host-term:monitoring", true, false}, Case{"local-term", false, true},
          Case{"local-term:info", false, true}, Case{"local-term:display", false, true},
          Case{"local-term:workspace", false, true}, Case{"local-term:other", false, false},
          Case{"scene:orbit", false, false}}) {
        // A new app for each case, so that a request raised by one page cannot be mistaken for the
        // next one's.
        const auto app = testing::make_desktop_app(std::string("no data file"));
        read_first_page_request(*app, page);
        EXPECT_EQ(app->connect_first_host_requested, host) << (page ? page : "unset");
        EXPECT_EQ(app->open_local_terminal_requested, local) << (page ? page : "unset");
        // No FrameWindow owns this app, so the test has to shut it down itself.
        app->shutdown();
    }
}

TEST(FrameIntake, ALocalTermStartOpensOneLocalTerminalTabOnTheFirstFrame) {
    // Held in an optional so that the variable covers just the window's constructor, where the
    // first frame runs, and is gone before the second frame.
    std::optional<test_support::ScopedEnv> open_variable(std::in_place, "VORLINTH_OPEN", "local-term");
    testing::FrameWindow w;
    open_variable.reset();
    ASSERT_EQ(w.app->session_registry.sessions.size(), 1u);
    EXPECT_TRUE(w.app->current_tab.is<DesktopTab::Session>());
    // The request is cleared once served; left set, the next frame would open a second tab.
    EXPECT_FALSE(w.app->open_local_terminal_requested);
    w.frame();
    EXPECT_EQ(w.app->session_registry.sessions.size(), 1u) << "once";
}

TEST(FrameIntake, DueReconnectsWaitWhileASessionActionAwaitsItsConfirmation) {
    testing::FrameWindow w;
    testing::set_sessions(*w.app, testing::open_session(std::nullopt), testing::open_session(std::nullopt));
    // The due time is on the sessions' own clock, not the window's `clock`, so it is put one
    // second into the past instead of advancing frames.
    const auto due = vorlinth_sessions::TerminalSession::Clock::now() - std::chrono::seconds(1);
    for (auto& session : w.app->session_registry.sessions) {
        session.connection.reset();
        session.reconnect.reconnect_at = due;
    }
    // The action names only the first session, yet the second one must wait as well.
    w.app->pending_session_action =
        PendingSessionAction{PendingSessionAction::Disconnect{w.app->session_registry.sessions[0].session_id}};
    w.frame();
    for (const auto& session : w.app->session_registry.sessions) {
        EXPECT_FALSE(session.connection) << "held back by the confirmation";
        // The due time stays set, so the reconnect is put off and not lost; the frame after the
        // confirmation is gone still finds it.
        EXPECT_TRUE(session.reconnect.reconnect_at);
    }
    w.app->pending_session_action.reset();
    w.frame();
    for (const auto& session : w.app->session_registry.sessions)
        EXPECT_TRUE(session.connection) << "both due sessions reconnect in the same frame";
}

}  // namespace
}  // namespace vorlinth_desktop
