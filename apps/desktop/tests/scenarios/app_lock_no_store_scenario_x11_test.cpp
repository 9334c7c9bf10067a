// A lock set for the data file holds when the program starts where no
// credential store can be reached: the built program, run once with the
// Secret Service (the lock read, not locked on start, the program noting
// beside the data file that a lock is set), then again with no session bus
// at all. The second start shows the lock screen, not the window, and its
// card says why and offers the OS account check; the window stays locked.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "restart_steps.hpp"
#include "scenario_on_x.hpp"
#include "vorlinth_desktop/lock/app_lock_frame.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_secrets/app_lock.hpp"
#include "vorlinth_secrets/secret_store.hpp"

namespace vorlinth_desktop {
namespace app_lock_no_store_scenario_x11_test {

// The lock screen's saver covers the window: its middle is near black.
bool lock_screen_shown(const ui_toolkit::Image& shot) {
    const auto p = shot.pixel(600, 100);
    return p.r + p.g + p.b < 150;
}

// The card's message is the only red on the lock screen.
int lock_card_red(const ui_toolkit::Image& shot) {
    return testing::pixels_where(shot, 300, 150, 880, 650,
                                 [](ui_toolkit::Color c) { return c.r > c.g + 80 && c.r > c.b + 80; });
}

TEST(AppLockWithoutAStoreScenarioOnX11, ALockSetBeforeHoldsWhenNoSessionBusCanBeReached) {
    testing::ScenarioOnX scenario("app-lock-no-store");
    auto& run = scenario.run;
    auto& keyring = test_support::SecretServiceSession::shared();
    ASSERT_TRUE(keyring.ok()) << keyring.error();
    // The lock as the settings page sets it, for the data file the program
    // will open.
    vorlinth_secrets::OsSecretStore store;
    const std::string account = vorlinth_secrets::app_lock_account(run.data_file());
    ASSERT_TRUE(vorlinth_secrets::set_app_lock_password(store, account, std::nullopt, "scenario lock pass", false, 900));
    struct ForgetLock {
        vorlinth_secrets::OsSecretStore& store;
        const std::string& account;
        ~ForgetLock() { (void)store.delete_secret(account); }
    } forget{store, account};

    ASSERT_TRUE(scenario.start());
    ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain)) << "not locked on start\n" << scenario.log();
    const auto marker = app_lock_marker_of(run.data_file());
    ASSERT_TRUE(testing::wait_until([&] { return std::filesystem::exists(marker); })) << "the lock is noted";
    scenario.shoot("with-the-store");
    const auto close = testing::restart_steps::close_button_place();
    ASSERT_TRUE(close);
    ASSERT_TRUE(testing::restart_steps::close_by_button(scenario, *close));

    // No session bus: no Secret Service can be asked at all.
    ASSERT_TRUE(testing::restart_steps::start_again(
        scenario, "log-no-bus.txt",
        {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (run.home / "no-bus").string()}}));
    ASSERT_TRUE(run.wait_for_shot(lock_screen_shown)) << "the window opened unlocked without its store\n"
                                                      << test_support::read_file(run.home / "log-no-bus.txt");
    scenario.shoot("locked-without-a-store");
    // A key brings the card: it says why, in red, and stays.
    const int cx = run.place.width / 2, cy = run.place.height / 2;
    ASSERT_TRUE(run.x->click_until(cx, cy - 250, [&] { return lock_card_red(run.shot()) > 80; }))
        << "the card tells why the lock cannot be read";
    scenario.shoot("card-without-a-store");
    for (int i = 0; i < 5; ++i)
        run.wiggle(cx, cy - 250);
    EXPECT_FALSE(testing::scenario_header_plain(run.shot())) << "still locked";
    EXPECT_TRUE(std::filesystem::exists(marker));
}

}  // namespace app_lock_no_store_scenario_x11_test
}  // namespace vorlinth_desktop
