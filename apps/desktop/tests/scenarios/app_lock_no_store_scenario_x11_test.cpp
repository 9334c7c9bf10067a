// A lock set for the data file holds when the program starts where no
// credential store can be reached: the built program, run once with the
// Secret Service (the lock read, not locked on start, the program noting
// beside the data file that a lock is set), then again with no session bus
// at all. The second start shows the lock screen, not the window, and its
// card says why and offers the OS account check; the window stays locked.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app_lock_steps.hpp"
#include "restart_steps.hpp"
#include "scenario_on_x.hpp"

namespace vorlinth_desktop {
namespace app_lock_no_store_scenario_x11_test {

namespace steps = testing::app_lock_steps;

TEST(AppLockWithoutAStoreScenarioOnX11, ALockSetBeforeHoldsWhenNoSessionBusCanBeReached) {
    testing::ScenarioOnX scenario("app-lock-no-store");
    auto& run = scenario.run;
    const steps::StoredLock lock(run);

    const auto marker = steps::first_start_notes_the_lock(scenario, "with-the-store");
    ASSERT_FALSE(::testing::Test::HasFailure());

    // No session bus: no Secret Service can be asked at all.
    ASSERT_TRUE(testing::restart_steps::start_again(
        scenario, "log-no-bus.txt",
        {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (run.home / "no-bus").string()}}));
    ASSERT_TRUE(run.wait_for_shot(steps::lock_screen_shown)) << "the window opened unlocked without its store\n"
                                                             << test_support::read_file(run.home / "log-no-bus.txt");
    scenario.shoot("locked-without-a-store");
    steps::card_tells_why_and_stays_locked(scenario, "card-without-a-store");
    EXPECT_TRUE(std::filesystem::exists(marker));
}

}  // namespace app_lock_no_store_scenario_x11_test
}  // namespace vorlinth_desktop
