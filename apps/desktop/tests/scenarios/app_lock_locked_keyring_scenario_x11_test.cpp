// A lock set for the data file holds when the keyring that keeps its record
// is locked, and is told as locked, not as lost: the built program, run once
// with the keyring unlocked (the lock read, not locked on start, the marker
// written beside the data file), then again after the Secret Service was
// started anew without the keyring's password, as by a login that did not
// unlock it (gnome-keyring then lists none of its items). The second start
// asks the Secret Service to unlock the keyring, whose own prompt shows over
// the lock screen. Declined, the card says in red that the keyring is locked
// and the window stays locked; "새로 고침" asks again, and the keyring's
// password typed into the prompt opens the window as the lock's options say
// (not locked on start). Runs in a process of its own: the keyring it locks
// must not stay locked for other tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app_lock_steps.hpp"
#include "restart_steps.hpp"
#include "scenario_on_x.hpp"
#include "test_support/rerun.hpp"
#include "vorlinth_i18n/translate.hpp"

namespace vorlinth_desktop {
namespace app_lock_locked_keyring_scenario_x11_test {

namespace steps = testing::app_lock_steps;

// The title gnome-keyring gives its prompt for the login keyring.
constexpr const char* kKeyringPromptTitle = "Unlock Login Keyring";
// Escape dismisses gcr-prompter's dialog, which holds the keyboard while it
// shows.
constexpr std::uint32_t kEscapeKey = 0xff1b;

// Where "새로 고침" lies on the card of a keyring left locked.
std::optional<ui_toolkit::Rect> refresh_on_locked_keyring_card() {
    return testing::headless_place(
        [](testing::FrameWindow& w) {
            auto& lock = w.app->app_lock;
            w.app->session_registry.terminal.lock_saver = false;
            engage_app_lock(*w.app);
            lock.unreadable = AppLockUnreadable::StoreLocked;
            lock.error_text = vorlinth_i18n::translate_current(kAppLockStoreLockedText);
        },
        [](const testing::FrameWindow& w) { return w.button("새로 고침"); });
}

TEST(AppLockWithALockedKeyringScenarioOnX11, ALockInALockedKeyringAsksToUnlockItAndHoldsUntilItIs) {
    if (!test_support::in_rerun()) {
        EXPECT_TRUE(test_support::rerun_passed(test_support::rerun_current_test({}, std::chrono::minutes(5))));
        return;
    }
    const auto refresh = refresh_on_locked_keyring_card();
    ASSERT_TRUE(refresh);
    testing::ScenarioOnX scenario("app-lock-locked-keyring");
    auto& run = scenario.run;
    // The lock as the settings page sets it, not locked on start. Nothing
    // takes it out again: the keyring goes with this process, and a look at
    // the store while it is locked would wait on a prompt nobody answers.
    auto& keyring = test_support::SecretServiceSession::shared();
    ASSERT_TRUE(keyring.ok()) << keyring.error();
    vorlinth_secrets::OsSecretStore store;
    const std::string account = vorlinth_secrets::app_lock_account(run.data_file());
    ASSERT_TRUE(
        vorlinth_secrets::set_app_lock_password(store, account, std::nullopt, "scenario lock pass", false, 900));
    const auto marker = steps::first_start_notes_the_lock(scenario, "with-the-keyring-unlocked");
    ASSERT_FALSE(::testing::Test::HasFailure());

    ASSERT_TRUE(keyring.restart_locked());
    ASSERT_TRUE(keyring.show_prompts_on(run.server.display(), run.server.xauthority()));
    ASSERT_TRUE(testing::restart_steps::start_again(scenario, "log-locked-keyring.txt"));
    const auto prompt_shown = [&] { return run.probe->find_window(kKeyringPromptTitle).has_value(); };
    ASSERT_TRUE(testing::wait_until(prompt_shown)) << "the start asks for the keyring to be unlocked\n"
                                                   << test_support::read_file(run.home / "log-locked-keyring.txt");
    // The window keeps drawing while the question waits on the worker.
    EXPECT_TRUE(run.wait_for_shot(steps::lock_screen_shown)) << "locked while it asks";
    scenario.shoot("keyring-prompt-over-the-lock");

    // Declined: the lock holds, and its card says the keyring is locked.
    ASSERT_TRUE(run.x->key(kEscapeKey));
    ASSERT_TRUE(testing::wait_until([&] { return !prompt_shown(); })) << "the prompt goes";
    steps::card_tells_why_and_stays_locked(scenario, "card-keyring-locked");
    EXPECT_TRUE(std::filesystem::exists(marker));

    // "새로 고침" asks again; the keyring's password opens the window.
    ASSERT_TRUE(scenario.click_until(refresh, [&](const ui_toolkit::Image&) { return prompt_shown(); }))
        << "\"새로 고침\" asks for the keyring again";
    scenario.shoot("keyring-prompt-again");
    ASSERT_TRUE(run.x->type(std::string(test_support::SecretServiceSession::kLoginPassword) + "\n"));
    ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain))
        << "the unlocked keyring's record opens the window (not locked on start)\n"
        << test_support::read_file(run.home / "log-locked-keyring.txt");
    scenario.shoot("opened-after-the-keyring-unlocked");
    EXPECT_TRUE(std::filesystem::exists(marker));
    const auto record = store.read_secret(account);
    EXPECT_TRUE(record && *record) << "the record was there all along";
}

}  // namespace app_lock_locked_keyring_scenario_x11_test
}  // namespace vorlinth_desktop
