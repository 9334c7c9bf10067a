// The app lock's controller with a scripted pool: jobs run (or vanish, or
// are refused) when the test says so, and the frame clock is the test's.
#include "vorlinth_desktop/lock/app_lock_frame.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "frame_window.hpp"
#include "lock/lock_test_store.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_secrets/app_lock.hpp"

namespace vorlinth_desktop {
namespace {

constexpr std::string_view kControllerAccount = "app-lock/controller-test";

// A pool that keeps what it is given until the test runs or drops it.
struct ScriptedPool {
    std::deque<vorlinth_sessions::BackgroundJob> queued;
    std::optional<vorlinth_domain::IoError> refuse;
    int submitted = 0;

    AppLockJobSubmit submit() {
        return [this](vorlinth_sessions::BackgroundJob job) -> std::expected<void, vorlinth_domain::IoError> {
            ++submitted;
            if (refuse) return std::unexpected(*refuse);
            queued.push_back(std::move(job));
            return {};
        };
    }
    void run_next() {
        auto job = std::move(queued.front());
        queued.pop_front();
        job();
    }
    // A worker that ends without answering.
    void drop_next() { queued.pop_front(); }
};

struct ControllerWindow {
    testing::FrameWindow w;
    ScriptedPool pool;
    std::shared_ptr<testing::LockTestStore> store = std::make_shared<testing::LockTestStore>();

    ControllerWindow() { w.app->app_lock.submit_job = pool.submit(); }
    void set_up_lock(bool lock_on_start, std::uint64_t idle) {
        ASSERT_TRUE(vorlinth_secrets::set_app_lock_password(*store, kControllerAccount, std::nullopt, "correct horse",
                                                            lock_on_start, idle));
    }
    void start() { start_app_lock(*w.app, store, std::string(kControllerAccount)); }
    void submit(vorlinth_secrets::AppLockRequest request) { submit_app_lock_job(*w.app, std::move(request), nullptr); }
    void run_and_frame() {
        pool.run_next();
        w.frame();
    }
    AppLockController& lock() { return w.app->app_lock; }
};

vorlinth_secrets::AppLockRequest controller_unlock(std::string_view password) {
    return {vorlinth_secrets::AppLockRequest::Unlock{vorlinth_secrets::SecretBuffer(password)}};
}

TEST(AppLockController, StartsLockedAndOpensOnTheFirstLoadedUnlessLockedOnStart) {
    for (const bool lock_on_start : {false, true}) {
        SCOPED_TRACE(lock_on_start);
        ControllerWindow c;
        c.set_up_lock(lock_on_start, 300);
        c.start();
        EXPECT_TRUE(c.w.app->locked) << "locked until the state is read";
        EXPECT_TRUE(c.lock().sync_deferred);
        c.w.frame();
        EXPECT_TRUE(c.w.app->locked);
        c.run_and_frame();
        EXPECT_EQ(c.w.app->locked, lock_on_start);
        EXPECT_TRUE(c.lock().loaded);
        EXPECT_EQ(c.lock().state, (vorlinth_secrets::AppLockState{300, true, lock_on_start}));
        EXPECT_EQ(c.lock().idle_timeout_edit, 300U);
        EXPECT_EQ(c.lock().lock_on_start_edit, lock_on_start);
        EXPECT_EQ(c.lock().sync_deferred, lock_on_start) << "the deferred sync runs on the first unlocked frame";

        // Only the first Loaded decides: a later one leaves the lock as it is.
        c.w.app->locked = !c.w.app->locked;
        const bool now = c.w.app->locked;
        c.submit({vorlinth_secrets::AppLockRequest::Load{}});
        c.run_and_frame();
        EXPECT_EQ(c.w.app->locked, now);
    }
}

TEST(AppLockController, WithoutADataStoreTheAppOpensAndLockNowAsksForASetUp) {
    ControllerWindow c;
    start_app_lock(*c.w.app, nullptr, "app-lock/none");
    c.w.frame();
    EXPECT_FALSE(c.w.app->locked);
    EXPECT_EQ(c.pool.submitted, 0);
    lock_now(*c.w.app);
    EXPECT_FALSE(c.w.app->locked);
    ASSERT_TRUE(c.w.app->status_message);
    EXPECT_EQ(*c.w.app->status_message, "앱 잠금을 먼저 설정하세요");
}

// A credential store that fails every call as the test says.
class FailingLockStore final : public vorlinth_secrets::SecretStore {
public:
    vorlinth_secrets::SecretStoreError error;
    explicit FailingLockStore(vorlinth_secrets::SecretStoreError e) : error(std::move(e)) {}
    std::expected<void, vorlinth_secrets::SecretStoreError> write_secret(std::string_view, std::string_view) override {
        return std::unexpected(error);
    }
    std::expected<std::optional<vorlinth_secrets::SecretBuffer>, vorlinth_secrets::SecretStoreError> read_secret(
        std::string_view) override {
        return std::unexpected(error);
    }
    std::expected<void, vorlinth_secrets::SecretStoreError> delete_secret(std::string_view) override {
        return std::unexpected(error);
    }
};

// No store, or one whose keyring the user left locked, cannot say whether a
// lock is set: with the marker the lock holds and the card says which it
// is; without one there is nothing to keep closed.
TEST(AppLockController, AStoreThatFailsKeepsTheAppLockedButNoStoreOrALockedOneOpensItOnlyWithoutALockSet) {
    struct Case {
        vorlinth_secrets::SecretStoreError error;
        bool marked;
        bool stays_locked;
    };
    const auto locked = vorlinth_secrets::SecretStoreError::locked("the keyring is locked and was not unlocked");
    for (const auto& c : {Case{vorlinth_secrets::SecretStoreError::keyring("the entry is no text"), false, true},
                          Case{vorlinth_secrets::SecretStoreError::unavailable("no Secret Service"), false, false},
                          Case{vorlinth_secrets::SecretStoreError::unavailable("no Secret Service"), true, true},
                          Case{locked, false, false}, Case{locked, true, true}}) {
        SCOPED_TRACE(c.error.debug() + (c.marked ? ", a lock set before" : ""));
        test_support::TempDir dir("vorlinth-lock-marker");
        const auto marker = app_lock_marker_of(dir / "vault.json");
        if (c.marked) test_support::write_file(marker, "");
        ControllerWindow w;
        start_app_lock(*w.w.app, std::make_shared<FailingLockStore>(c.error), std::string(kControllerAccount), marker);
        w.run_and_frame();
        EXPECT_EQ(w.w.app->locked, c.stays_locked);
        EXPECT_EQ(std::filesystem::exists(marker), c.marked) << "a store that cannot answer changes no marker";
        const std::string text = vorlinth_i18n::user_error_text(
            vorlinth_domain::ErrorView(vorlinth_secrets::AppLockError(c.error)));
        if (c.marked) {
            const bool keyring_locked = c.error.kind() == vorlinth_secrets::SecretStoreError::Kind::Locked;
            EXPECT_EQ(w.lock().unreadable,
                      keyring_locked ? AppLockUnreadable::StoreLocked : AppLockUnreadable::StoreUnreachable);
            EXPECT_EQ(w.lock().error_text,
                      std::string(keyring_locked ? kAppLockStoreLockedText : kAppLockStoreUnreachableText));
            EXPECT_FALSE(w.lock().loaded);
        } else if (c.stays_locked) {
            EXPECT_EQ(w.lock().error_text, text);
            EXPECT_FALSE(w.lock().loaded) << "the next Loaded still decides";
        } else {
            EXPECT_FALSE(w.lock().error_text);
            EXPECT_TRUE(w.lock().loaded);
            EXPECT_FALSE(w.lock().state.configured);
        }
    }
}

// The marker beside the data file follows what the store says: set by a
// Loaded or Saved lock, removed by Disabled; a Loaded without a record
// leaves it (a lock that cannot be read, below).
TEST(AppLockController, TheMarkerFollowsTheStoredLock) {
    test_support::TempDir dir("vorlinth-lock-marker");
    const auto marker = app_lock_marker_of(dir / "vault.json");
    EXPECT_EQ(marker, dir / "vault.json.app-lock");
    ControllerWindow c;
    c.set_up_lock(false, 300);
    start_app_lock(*c.w.app, c.store, std::string(kControllerAccount), marker);
    c.run_and_frame();
    ASSERT_FALSE(c.w.app->locked);
    EXPECT_TRUE(std::filesystem::is_regular_file(marker));
    EXPECT_EQ(test_support::read_file(marker), "") << "it holds nothing";
    c.submit({vorlinth_secrets::AppLockRequest::Disable{vorlinth_secrets::SecretBuffer("correct horse")}});
    c.run_and_frame();
    EXPECT_FALSE(c.lock().state.configured);
    EXPECT_FALSE(std::filesystem::exists(marker));
    c.submit({vorlinth_secrets::AppLockRequest::Save{
        std::nullopt, vorlinth_secrets::SecretBuffer("correct horse"), true, 60}});
    c.run_and_frame();
    EXPECT_TRUE(std::filesystem::exists(marker));
}

// An account check that answers as the test says.
struct ScriptedVerifier final : vorlinth_secrets::OsAccountVerifier {
    bool passes = false;
    std::expected<void, vorlinth_secrets::AppLockError> verify() override {
        if (passes) return {};
        return std::unexpected(
            vorlinth_secrets::AppLockError(vorlinth_secrets::AppLockError::Kind::RecoveryAuthenticationFailed));
    }
};

// A lock that cannot be read opens only through the OS account check, and
// reads as set meanwhile; once the store answers, its own state decides.
TEST(AppLockController, AnUnreadableLockOpensOnlyByTheAccountCheckAndTheStoreDecidesOnceItAnswers) {
    struct Kind {
        vorlinth_secrets::SecretStoreError error;
        AppLockUnreadable unreadable;
    };
    for (const auto& k :
         {Kind{vorlinth_secrets::SecretStoreError::unavailable("no bus"), AppLockUnreadable::StoreUnreachable},
          Kind{vorlinth_secrets::SecretStoreError::locked("the keyring is locked"), AppLockUnreadable::StoreLocked}}) {
        SCOPED_TRACE(k.error.debug());
        test_support::TempDir dir("vorlinth-lock-marker");
        const auto marker = app_lock_marker_of(dir / "vault.json");
        test_support::write_file(marker, "");
        ControllerWindow c;
        auto verifier = std::make_shared<ScriptedVerifier>();
        c.lock().make_verifier = [verifier] { return verifier; };
        start_app_lock(*c.w.app, std::make_shared<FailingLockStore>(k.error), std::string(kControllerAccount), marker);
        c.run_and_frame();
        ASSERT_EQ(c.lock().unreadable, k.unreadable);

        c.submit({vorlinth_secrets::AppLockRequest::Unlock{vorlinth_secrets::SecretBuffer("correct horse")}});
        c.run_and_frame();
        EXPECT_TRUE(c.w.app->locked) << "no password can be checked";
        c.submit({vorlinth_secrets::AppLockRequest::OpenWithOsAccount{}});
        c.run_and_frame();
        EXPECT_TRUE(c.w.app->locked) << "a failed account check";
        EXPECT_EQ(c.lock().error_text, "OS 계정 인증이 취소되거나 실패했습니다. 잠금은 유지됩니다.");
        verifier->passes = true;
        c.submit({vorlinth_secrets::AppLockRequest::OpenWithOsAccount{}});
        c.run_and_frame();
        EXPECT_FALSE(c.w.app->locked);
        EXPECT_TRUE(c.lock().state.configured) << "still a lock: lock now and the idle lock work";
        lock_now(*c.w.app);
        EXPECT_TRUE(c.w.app->locked);

        // The store answers again ("새로 고침"): the lock engaged since stays,
        // and now opens with its password.
        c.lock().store = c.store;
        c.set_up_lock(false, 300);
        c.submit({vorlinth_secrets::AppLockRequest::Load{}});
        c.run_and_frame();
        EXPECT_EQ(c.lock().unreadable, AppLockUnreadable::No);
        EXPECT_TRUE(c.w.app->locked);
        EXPECT_EQ(c.lock().state, (vorlinth_secrets::AppLockState{300, true, false}));
        c.submit({vorlinth_secrets::AppLockRequest::Unlock{vorlinth_secrets::SecretBuffer("correct horse")}});
        c.run_and_frame();
        EXPECT_FALSE(c.w.app->locked);
    }
}

// A store that answers with no record of a lock the marker says was set (a
// new keyring, or one emptied) holds the lock: the app stays locked, the
// marker stays and the card says why. Only the account check opens it, and
// the lock then shows as lost until a new password is saved or it is turned
// off; without a marker the same empty store opens the app.
TEST(AppLockController, AStoreWithoutTheRecordOfAMarkedLockKeepsItLockedUntilTheAccountCheck) {
    test_support::TempDir dir("vorlinth-lock-marker");
    const auto marker = app_lock_marker_of(dir / "vault.json");
    {
        ControllerWindow c;
        start_app_lock(*c.w.app, c.store, std::string(kControllerAccount), marker);
        c.run_and_frame();
        EXPECT_FALSE(c.w.app->locked) << "no lock was ever set here";
        EXPECT_FALSE(std::filesystem::exists(marker));
        EXPECT_EQ(c.lock().unreadable, AppLockUnreadable::No);
    }
    test_support::write_file(marker, "");
    // Each window has a store of its own, empty; the marker is the one file.
    for (const bool set_again : {true, false}) {
        SCOPED_TRACE(set_again ? "a new password saved" : "turned off");
        ControllerWindow c;
        auto verifier = std::make_shared<ScriptedVerifier>();
        c.lock().make_verifier = [verifier] { return verifier; };
        start_app_lock(*c.w.app, c.store, std::string(kControllerAccount), marker);
        c.run_and_frame();
        EXPECT_TRUE(c.w.app->locked);
        EXPECT_EQ(c.lock().unreadable, AppLockUnreadable::RecordMissing);
        EXPECT_EQ(c.lock().error_text, std::string(kAppLockRecordMissingText));
        EXPECT_FALSE(c.lock().loaded) << "a record that comes back still decides";
        EXPECT_TRUE(std::filesystem::exists(marker));
        // "새로 고침" reads the same empty store: nothing changes.
        c.submit({vorlinth_secrets::AppLockRequest::Load{}});
        c.run_and_frame();
        EXPECT_TRUE(c.w.app->locked);
        EXPECT_EQ(c.lock().error_text, std::string(kAppLockRecordMissingText));

        c.submit({vorlinth_secrets::AppLockRequest::OpenWithOsAccount{}});
        c.run_and_frame();
        EXPECT_TRUE(c.w.app->locked) << "a failed account check";
        verifier->passes = true;
        c.submit({vorlinth_secrets::AppLockRequest::OpenWithOsAccount{}});
        c.run_and_frame();
        ASSERT_FALSE(c.w.app->locked);
        EXPECT_FALSE(c.lock().state.configured) << "no password to lock with";
        EXPECT_EQ(c.lock().unreadable, AppLockUnreadable::RecordMissing) << "shown as lost";
        EXPECT_TRUE(std::filesystem::exists(marker)) << "never dropped unasked";
        if (set_again) {
            c.submit({vorlinth_secrets::AppLockRequest::Save{
                std::nullopt, vorlinth_secrets::SecretBuffer("correct horse"), true, 60}});
            c.run_and_frame();
            EXPECT_TRUE(c.lock().state.configured);
            EXPECT_EQ(c.lock().unreadable, AppLockUnreadable::No);
            EXPECT_TRUE(std::filesystem::exists(marker));
        } else {
            forget_lost_app_lock(*c.w.app);
            EXPECT_EQ(c.lock().unreadable, AppLockUnreadable::No);
            EXPECT_FALSE(std::filesystem::exists(marker));
            EXPECT_EQ(c.w.app->status_message, "앱 잠금을 껐습니다");
        }
    }
}

// Started where the store could not be reached, the first answer of a store
// that is back decides as at any start.
TEST(AppLockController, AStoreThatComesBackDecidesAsAtStart) {
    test_support::TempDir dir("vorlinth-lock-marker");
    const auto marker = app_lock_marker_of(dir / "vault.json");
    test_support::write_file(marker, "");
    ControllerWindow c;
    start_app_lock(*c.w.app,
                   std::make_shared<FailingLockStore>(vorlinth_secrets::SecretStoreError::unavailable("no bus")),
                   std::string(kControllerAccount), marker);
    c.run_and_frame();
    ASSERT_TRUE(c.w.app->locked);
    c.lock().store = c.store;
    c.set_up_lock(false, 300);
    c.submit({vorlinth_secrets::AppLockRequest::Load{}});
    c.run_and_frame();
    EXPECT_EQ(c.lock().unreadable, AppLockUnreadable::No);
    EXPECT_FALSE(c.w.app->locked) << "this lock does not lock on start";
}

TEST(AppLockController, ARefusedJobAndAVanishedWorkerBothLeaveTheAppLockedWithAText) {
    {
        ControllerWindow c;
        c.set_up_lock(false, 0);
        c.start();
        c.run_and_frame();
        ASSERT_FALSE(c.w.app->locked);
        c.pool.refuse = vorlinth_domain::IoError::custom(std::errc::operation_would_block, "background queue is full");
        c.submit({vorlinth_secrets::AppLockRequest::Load{}});
        EXPECT_TRUE(c.w.app->locked);
        EXPECT_FALSE(c.lock().pending_job);
        EXPECT_EQ(c.lock().error_text, vorlinth_i18n::user_error_text(vorlinth_domain::ErrorView(*c.pool.refuse)));
    }
    {
        ControllerWindow c;
        c.set_up_lock(false, 0);
        c.start();
        c.run_and_frame();
        ASSERT_FALSE(c.w.app->locked);
        c.lock().current_password_input = "typed";
        c.submit({vorlinth_secrets::AppLockRequest::Load{}});
        c.pool.drop_next();
        c.w.frame();
        EXPECT_TRUE(c.w.app->locked);
        EXPECT_FALSE(c.lock().pending_job);
        EXPECT_EQ(c.lock().error_text, "앱 잠금 작업이 종료되었습니다. 다시 시도하세요.");
        EXPECT_TRUE(c.lock().current_password_input.empty());
    }
}

TEST(AppLockController, ASecondUnlockWhileTheFirstRunsIsIgnored) {
    ControllerWindow c;
    c.set_up_lock(true, 0);
    c.start();
    c.run_and_frame();
    ASSERT_TRUE(c.w.app->locked);
    c.submit(controller_unlock("correct horse"));
    c.submit(controller_unlock("wrong password"));
    EXPECT_EQ(c.pool.submitted, 2) << "the load and the first unlock";
    ASSERT_EQ(c.pool.queued.size(), 1U);
    c.run_and_frame();
    EXPECT_FALSE(c.w.app->locked) << "the first one's result is applied";
    EXPECT_FALSE(c.lock().error_text);
}

TEST(AppLockController, AWrongPasswordKeepsTheLockWithItsTextAndTheFocusBack) {
    ControllerWindow c;
    c.set_up_lock(true, 0);
    c.start();
    c.run_and_frame();
    c.lock().focus_password = false;
    c.lock().new_password_input = "second field";
    c.submit(controller_unlock("wrong password"));
    c.run_and_frame();
    EXPECT_TRUE(c.w.app->locked);
    EXPECT_EQ(c.lock().error_text, "앱 잠금 비밀번호가 틀렸습니다");
    EXPECT_TRUE(c.lock().new_password_input.empty());
    // The focus request was taken by the field in that frame.
    EXPECT_FALSE(c.lock().focus_password);
}

TEST(AppLockController, ResultsApplyAsTheirTableSays) {
    ControllerWindow c;
    c.set_up_lock(false, 60);
    c.start();
    c.run_and_frame();
    ASSERT_FALSE(c.w.app->locked);

    // A Save never changes whether the app is locked, and refreshes the
    // working copies.
    c.lock().idle_timeout_edit = 5;
    vorlinth_secrets::AppLockRequest::Save save;
    save.current_password.emplace(std::string_view("correct horse"));
    save.new_password = vorlinth_secrets::SecretBuffer(std::string_view("correct horse"));
    save.lock_on_start = false;
    save.idle_timeout_seconds = 1800;
    c.submit({std::move(save)});
    c.run_and_frame();
    EXPECT_FALSE(c.w.app->locked);
    EXPECT_EQ(c.lock().state.idle_timeout_seconds, 1800U);
    EXPECT_EQ(c.lock().idle_timeout_edit, 1800U);

    // A reset keeps the app locked and closes its form.
    engage_app_lock(*c.w.app);
    c.lock().reset_form_open = true;
    c.lock().make_verifier = [] {
        class Passes final : public vorlinth_secrets::OsAccountVerifier {
        public:
            std::expected<void, vorlinth_secrets::AppLockError> verify() override { return {}; }
        };
        return std::make_shared<Passes>();
    };
    c.submit({vorlinth_secrets::AppLockRequest::ResetWithOsAccount{
        vorlinth_secrets::SecretBuffer(std::string_view("brand new password"))}});
    c.run_and_frame();
    EXPECT_TRUE(c.w.app->locked);
    EXPECT_FALSE(c.lock().reset_form_open);
    EXPECT_FALSE(c.lock().error_text);

    // Disabled after the lock engaged meanwhile opens it: the request proved
    // the password. The working copies stay as the user set them.
    c.lock().idle_timeout_edit = 300;
    c.submit({vorlinth_secrets::AppLockRequest::Disable{
        vorlinth_secrets::SecretBuffer(std::string_view("brand new password"))}});
    c.run_and_frame();
    EXPECT_FALSE(c.w.app->locked);
    EXPECT_EQ(c.lock().state, vorlinth_secrets::AppLockState{});
    EXPECT_EQ(c.lock().idle_timeout_edit, 300U);
}

TEST(AppLockController, AnAnswerAfterTheControllerGaveTheJobUpGoesNowhere) {
    ControllerWindow c;
    c.set_up_lock(false, 0);
    c.start();
    c.lock().pending_job.reset();
    c.pool.run_next();  // sends to a receiver that is gone
    c.w.frame();
    EXPECT_TRUE(c.w.app->locked) << "nothing was applied";
    EXPECT_FALSE(c.lock().loaded);
}

TEST(AppLockController, TheHotKeyLocksUnlessTheSettingsPageCapturesAChord) {
    for (const bool capturing : {false, true}) {
        ControllerWindow c;
        c.set_up_lock(false, 0);
        c.start();
        c.run_and_frame();
        ASSERT_FALSE(c.w.app->locked);
        c.lock().capturing_shortcut = capturing;
        c.w.press(ui_toolkit::Key::L, {.ctrl = true, .alt = true});
        c.w.frame();
        EXPECT_EQ(c.w.app->locked, !capturing) << capturing;
    }
}

}  // namespace
}  // namespace vorlinth_desktop
