// A lock set for the data file holds when the credential store answers but
// no longer has its record (a new or emptied keyring): the built program,
// run once with the lock's record in the Secret Service (the lock read, not
// locked on start, the marker written beside the data file), then again
// after the record was taken out of that store. The second start shows the
// lock screen, not the window; its card says why in red and offers the OS
// account check; the window stays locked and the marker stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app_lock_steps.hpp"
#include "restart_steps.hpp"
#include "scenario_on_x.hpp"

namespace vorlinth_desktop {
namespace app_lock_empty_store_scenario_x11_test {

namespace steps = testing::app_lock_steps;

TEST(AppLockWithAnEmptyStoreScenarioOnX11, ALockSetBeforeHoldsWhenTheStoreHasNoRecordOfIt) {
    testing::ScenarioOnX scenario("app-lock-empty-store");
    auto& run = scenario.run;
    steps::StoredLock lock(run);

    const auto marker = steps::first_start_notes_the_lock(scenario, "with-the-record");
    ASSERT_FALSE(::testing::Test::HasFailure());

    // The store still answers, but holds no record for this data file.
    ASSERT_TRUE(lock.store.delete_secret(lock.account));
    const auto left = lock.store.read_secret(lock.account);
    ASSERT_TRUE(left && !*left) << "the store is reachable and has no record";
    ASSERT_TRUE(testing::restart_steps::start_again(scenario, "log-empty-store.txt"));
    ASSERT_TRUE(run.wait_for_shot(steps::lock_screen_shown))
        << "the window opened unlocked with the lock's record gone\n"
        << test_support::read_file(run.home / "log-empty-store.txt");
    scenario.shoot("locked-without-the-record");
    steps::card_tells_why_and_stays_locked(scenario, "card-without-the-record");
    EXPECT_TRUE(std::filesystem::exists(marker)) << "the marker is never dropped unasked";
}

}  // namespace app_lock_empty_store_scenario_x11_test
}  // namespace vorlinth_desktop
