// The app lock in the frame: idle lock, what a lock does once, the lock
// screen and its scene, wiped secrets, and an unlock checked off the GUI
// thread against a lock kept in a credential store of the test's own.
#include "vorlinth_desktop/lock/app_lock_frame.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "app_state_fixture.hpp"
#include "frame_window.hpp"
#include "lock/lock_test_store.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/scenes/scene_pace.hpp"
#include "vorlinth_secrets/app_lock.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::Key;

// An app whose lock is set up (as the lock job would have delivered it).
void arm_lock(DesktopApp& app, std::uint64_t idle_seconds) {
    // Setting these fields by hand skips the load job, so a test that calls this has a working
    // lock from its next frame. The idle time is the one part callers vary; 0 turns idle locking
    // off and leaves requests and direct calls as the ways to lock.
    app.app_lock.state.configured = true;
    app.app_lock.loaded = true;
    app.app_lock.state.idle_timeout_seconds = idle_seconds;
}

// The text goes in as a window input event and one frame handles it, so it lands in whichever
// field has focus in that frame. A test has to wake the lock form first, or the text reaches no
// password field.
void type_text(testing::FrameWindow& w, const std::string& text) {
    w.platform().input(w.window())->push(ui_toolkit::TextEvent{text});
    w.frame();
}

TEST(AppLockIdle, LocksOnlyOnceTheIdleTimeOutIsReachedAndNeverWithZero) {
    struct Case {
        std::uint64_t timeout;
        bool armed;
        bool configured;
        double idle;
        bool locks;
    };
    // The time-out is 60 in six of the rows. 59.5 stays open, so the idle time is not rounded up
    // to 60, while 60.001 is already enough to lock. The last two rows idle for 600 seconds, ten
    // times the limit, so only the flag each one clears, loaded or configured, can be what keeps
    // the app open.
    for (const auto& c :
         {Case{0, true, true, 100000, false}, Case{60, true, true, 59.0, false}, Case{60, true, true, 59.5, false},
          Case{60, true, true, 60.001, true}, Case{60, true, true, 60.2, true},
          Case{60, false, true, 600, false}, Case{60, true, false, 600, false}}) {
        testing::FrameWindow w;
        arm_lock(*w.app, c.timeout);
        w.app->app_lock.loaded = c.armed;
        w.app->app_lock.state.configured = c.configured;
        // Starting the timer at the window's own clock makes the frame's argument the whole idle
        // time.
        w.app->app_lock.last_activity = w.clock;
        w.frame(c.idle);
        EXPECT_EQ(w.app->locked, c.locks) << c.timeout << " after " << c.idle;
    }
}

TEST(AppLockIdle, InputRestartsTheIdleTimerButNotOnTheFrameThatLocks) {
    testing::FrameWindow w;
    arm_lock(*w.app, 60);
    w.app->app_lock.last_activity = w.clock;
    w.frame(50);
    w.press(Key::A);
    // 100 seconds have passed since the start but only 50 since the key, so a timer that ignored
    // the key would lock here. The 15 seconds that follow make 65, past the limit of 60.
    w.frame(50);
    EXPECT_FALSE(w.app->locked) << "a key 50 s in restarted the timer";
    w.frame(15);
    EXPECT_TRUE(w.app->locked);
    const double locked_at = w.app->app_lock.last_activity;
    w.press(Key::A);
    EXPECT_EQ(w.app->app_lock.last_activity, locked_at) << "a locked app's input does not restart the timer";
}

TEST(AppLockRequest, LockNowNeedsALockSetUp) {
    testing::FrameWindow w;
    w.app->lock_requested = true;
    w.frame();
    EXPECT_FALSE(w.app->locked);
    // A refused request is used up too. If the flag stayed set, the app would lock by itself as
    // soon as a lock was set up.
    EXPECT_FALSE(w.app->lock_requested);
    EXPECT_EQ(w.toasts_saying("앱 잠금을 먼저 설정하세요"), 1);

    // With an idle time of 0 only the request below can be what locks the app.
    arm_lock(*w.app, 0);
    w.app->app_lock.current_password_input = "half-typ";
    w.app->lock_requested = true;
    w.frame();
    EXPECT_TRUE(w.app->locked);
    EXPECT_TRUE(w.app->app_lock.current_password_input.empty()) << "a lock starts with an empty field";
}

TEST(AppLockRequest, OnlyALockTheUserMakesLocksTheDesktopSessionToo) {
    struct Case {
        bool os_screen;
        bool by_request;  // else by the idle time-out
        std::optional<std::string> failure;
        int desktop_locks;
        int error_toasts;  // 0 or 1
    };
    // The rows in turn: a request locks the desktop once; a failing desktop lock is tried once and
    // reported; with the setting off nothing is asked; and an idle lock, 61 seconds against a
    // limit of 60, leaves the desktop alone even with the setting on.
    for (const auto& c : {Case{true, true, std::nullopt, 1, 0}, Case{true, true, "no screen locker", 1, 1},
                          Case{false, true, std::nullopt, 0, 0}, Case{true, false, std::nullopt, 0, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.os_screen << c.by_request << c.failure.value_or("-"));
        testing::FrameWindow w;
        arm_lock(*w.app, c.by_request ? 0 : 60);
        w.app->session_registry.terminal.lock_os_screen = c.os_screen;
        std::atomic<int> asked{0};
        // The hook can run away from the test's thread, hence the atomic counter. It holds
        // references to the counter and the row, and the counter is destroyed before the window,
        // so the job has to be finished before this pass ends.
        w.app->app_lock.lock_os_session = [&] {
            ++asked;
            return c.failure;
        };
        w.app->app_lock.last_activity = w.clock;
        if (c.by_request) w.app->lock_requested = true;
        w.frame(c.by_request ? 0 : 61);
        ASSERT_TRUE(w.app->locked);
        // The job's result is picked up by a frame, so the wait has to keep running frames. Where
        // no desktop lock was asked for, the first frame already ends it.
        ASSERT_TRUE(testing::wait_until([&] {
            w.frame();
            return !w.app->app_lock.os_lock_job;
        }));
        EXPECT_EQ(asked, c.desktop_locks);
        EXPECT_TRUE(w.app->locked) << "the app stays locked either way";
        // The message waits behind the lock screen for the first unlocked frame.
        if (c.error_toasts > 0) {
            ASSERT_TRUE(w.app->status_message);
            EXPECT_EQ(*w.app->status_message, "운영체제 화면을 잠그지 못했습니다: no screen locker");
            EXPECT_TRUE(w.app->status_is_error);
        } else {
            EXPECT_FALSE(w.app->status_message);
        }
    }
}

TEST(AppLockScreen, TheLockWipesTypedSecretsAndTheSceneComesAfter30QuietSeconds) {
    testing::FrameWindow w;
    arm_lock(*w.app, 0);
    w.app->host_editor_open = true;
    w.app->host_editor.form.password = "hunter2-secret";
    w.app->host_editor.form.key_passphrase = "phrase";
    w.app->credentials.draft.identity_password = "identity";
    w.app->credentials.draft.identity_passphrase = "phrase of a key";
    w.app->credentials.draft.vault_token = "s.token";
    w.app->credentials.edit_secret = "a new password";
    // This engages the lock at once; the checks on the wiped fields come after the next frame,
    // which also draws the lock screen.
    engage_app_lock(*w.app);
    w.frame();
    EXPECT_TRUE(w.app->host_editor.form.password.empty());
    EXPECT_TRUE(w.app->host_editor.form.key_passphrase.empty());
    EXPECT_TRUE(w.app->credentials.draft.identity_password.empty());
    EXPECT_TRUE(w.app->credentials.draft.identity_passphrase.empty());
    EXPECT_TRUE(w.app->credentials.draft.vault_token.empty());
    EXPECT_TRUE(w.app->credentials.edit_secret.empty());
    // The lock just engaged: the scene shows until the user does something.
    EXPECT_FALSE(w.app->app_lock.prompt_shown_at);
    // The scene moves, so the frame must ask for the next one itself; without input nothing else
    // would bring it.
    EXPECT_LE(w.last_output().repaint_after, kSceneRepaintSeconds);
    w.shoot("app-lock-scene");

    // A key wakes the form; it is not typed into the field.
    w.platform().input(w.window())->push(ui_toolkit::KeyEvent{Key::X, {}, true, false});
    // A key press brings both a key event and its text. Both are queued before one frame, so the
    // frame that wakes the form has to swallow the text as well, or the password would start with
    // a stray x.
    w.platform().input(w.window())->push(ui_toolkit::TextEvent{"x"});
    w.frame();
    ASSERT_TRUE(w.app->app_lock.prompt_shown_at);
    EXPECT_TRUE(w.app->app_lock.current_password_input.empty());
    type_text(w, "half");
    EXPECT_EQ(w.app->app_lock.current_password_input, "half") << "the woken form's field has focus";
    w.shoot("app-lock-form");

    // 29 seconds stay under the limit of 30 and keep the text; the 2 after them make 31 and bring
    // the scene back.
    w.frame(29);
    EXPECT_EQ(w.app->app_lock.current_password_input, "half");
    w.frame(2);
    EXPECT_TRUE(w.app->app_lock.current_password_input.empty()) << "30 quiet seconds wipe a half-typed password";
    EXPECT_FALSE(w.app->app_lock.prompt_shown_at);
}

TEST(AppLockScreen, WithTheResetPanelOpenOrTheSceneOffTheFormStays) {
    for (const bool saver_off : {false, true}) {
        testing::FrameWindow w;
        arm_lock(*w.app, 0);
        engage_app_lock(*w.app);
        // Each pass leaves exactly one reason for the form to stay: first the open reset panel
        // with the scene on, then the scene turned off with the panel closed.
        w.app->session_registry.terminal.lock_saver = !saver_off;
        w.app->app_lock.reset_form_open = !saver_off;
        w.frame();
        type_text(w, "typed");
        // 120 seconds is four times the quiet time that would otherwise wipe the field.
        w.frame(120);
        EXPECT_EQ(w.app->app_lock.current_password_input, "typed") << "saver off " << saver_off;
        EXPECT_EQ(w.last_output().repaint_after, saver_off ? 1.0 : kSceneRepaintSeconds)
            << "the scene behind the form moves";
    }
}

TEST(AppLockWork, DisconnectEndsEveryConnectionOnceAndStoresTheirLogs) {
    test_support::TempDir dir{"vorlinth-desktop-app-lock"};
    auto service = vorlinth_vault_service::VaultService::open(dir.path() / "vault.json");
    const auto host = service.create_host_in_default_vault("web", "web.example", 22, "ops", std::nullopt)->id;
    ASSERT_TRUE(service.set_session_log_settings(true, 30, 100, 0));
    testing::FrameWindow w(service, 1280);
    arm_lock(*w.app, 0);
    w.app->session_registry.terminal.lock_work = vorlinth_desktop_prefs::LockWorkPref::Disconnect;
    // Two sessions belong to a host and the third has none, which makes it a local shell. Three
    // sessions therefore give two closed connections and two stored logs.
    testing::set_sessions(*w.app, testing::open_session(host, "ls\r\n"), testing::open_session(host, "df\r\n"),
                          testing::open_session(std::nullopt));
    w.app->serial_open = true;
    w.app->lock_requested = true;
    w.frame();
    ASSERT_TRUE(w.app->locked);
    // The entries stay in the list and only their connections are dropped, so the indexes still
    // match the order they were set in.
    const auto& sessions = w.app->session_registry.sessions;
    EXPECT_FALSE(sessions[0].connection.has_value());
    EXPECT_FALSE(sessions[1].connection.has_value());
    EXPECT_TRUE(sessions[2].connection.has_value()) << "a local shell is no remote connection";
    EXPECT_FALSE(w.app->serial_open);
    auto logs = w.app->store->search_session_logs(std::nullopt);
    ASSERT_TRUE(logs);
    ASSERT_EQ(logs->size(), 2U);
    for (const auto& log : *logs)
        EXPECT_EQ(log.reason, "closed by app lock");

    // Unlocked and locked again with nothing connected: nothing more stored.
    w.app->locked = false;
    // An unlocked frame clears lock_effects_done. Without it the flag would still be set from the
    // first lock, and the unchanged count of 2 would not show that a second lock stores nothing
    // more.
    w.frame();
    EXPECT_FALSE(w.app->app_lock.lock_effects_done);
    w.app->lock_requested = true;
    w.frame();
    EXPECT_TRUE(w.app->app_lock.lock_effects_done);
    EXPECT_EQ(w.app->store->search_session_logs(std::nullopt)->size(), 2U);
}

TEST(AppLockWork, ContinueKeepsConnections) {
    testing::FrameWindow w;
    arm_lock(*w.app, 0);
    // The host id makes this a remote session, so its connection is not kept merely because local
    // shells are spared.
    testing::set_sessions(*w.app, testing::open_session(Uuid::new_v4()));
    engage_app_lock(*w.app);
    w.frame();
    EXPECT_TRUE(w.app->session_registry.sessions[0].connection.has_value());
}

TEST(AppLockUnlock, TheStoredLockLocksOnStartAndOnlyItsPasswordUnlocks) {
    test_support::TempDir dir{"vorlinth-desktop-app-lock-store"};
    auto store = std::make_shared<testing::LockTestStore>();
    // The lock is written straight to the store before the app starts, so its state can reach the
    // app only through the load job.
    ASSERT_TRUE(
        vorlinth_secrets::set_app_lock_password(*store, "app-lock/test", std::nullopt, "correct horse", true, 300));
    testing::FrameWindow w;
    w.app->host_editor.form.password = "typed before the lock";
    start_app_lock(*w.app, store, "app-lock/test");
    // The load runs as a background job and its answer is applied by a frame, so the wait runs
    // frames until loaded is set.
    ASSERT_TRUE(testing::wait_until([&] {
        w.frame();
        return w.app->app_lock.loaded;
    }));
    EXPECT_TRUE(w.app->locked) << "lock on start";
    EXPECT_EQ(w.app->app_lock.state.idle_timeout_seconds, 300U);
    EXPECT_TRUE(w.app->app_lock.sync_deferred);

    // The wrong password has to come first: the app is then still locked for the right one, and a
    // failed try is shown not to block the next.
    for (const auto& [password, unlocks] : {std::pair{"wrong password", false}, std::pair{"correct horse", true}}) {
        w.press(Key::Space);  // wakes the form from its scene
        type_text(w, password);
        w.press(Key::Enter);
        // pending_job is emptied once a frame has taken the answer, so the lock state is only
        // checked after the password was.
        ASSERT_TRUE(testing::wait_until([&] {
            w.frame();
            return !w.app->app_lock.pending_job;
        }));
        EXPECT_EQ(!w.app->locked, unlocks) << password;
        EXPECT_TRUE(w.app->app_lock.current_password_input.empty()) << "the checked password is wiped";
    }
    EXPECT_FALSE(w.app->app_lock.sync_deferred) << "the deferred sync ran on the first unlocked frame";
    EXPECT_TRUE(w.app->host_editor.form.password.empty()) << "a secret typed before the lock is gone after it";
}

}  // namespace
}  // namespace vorlinth_desktop
