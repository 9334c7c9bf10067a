#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "restart_steps.hpp"
#include "scenario_on_x.hpp"
#include "vorlinth_desktop/lock/app_lock_frame.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_secrets/app_lock.hpp"
#include "vorlinth_secrets/secret_store.hpp"

// The app lock's scenarios of a lock set before the program starts: the
// record put into the test's Secret Service for the program's data file,
// and the lock screen as a person sees it.
namespace vorlinth_desktop::testing::app_lock_steps {

// The lock as the settings page sets it (not locked on start, so that the
// first start shows the window), for the data file the program opens; its
// record leaves the store again with the scenario.
struct StoredLock {
    vorlinth_secrets::OsSecretStore store;
    std::string account;

    explicit StoredLock(const DesktopOnXRun& run) : account(vorlinth_secrets::app_lock_account(run.data_file())) {
        auto& keyring = test_support::SecretServiceSession::shared();
        EXPECT_TRUE(keyring.ok()) << keyring.error();
        EXPECT_TRUE(
            vorlinth_secrets::set_app_lock_password(store, account, std::nullopt, "scenario lock pass", false, 900));
    }
    ~StoredLock() { (void)store.delete_secret(account); }
    StoredLock(const StoredLock&) = delete;
    StoredLock& operator=(const StoredLock&) = delete;
};

// The first start with the lock's record: not locked on start, the marker
// written beside the data file, the window shot as `shot` and then closed
// by its close button as a person closes it. The marker's path.
inline std::filesystem::path first_start_notes_the_lock(ScenarioOnX& scenario, std::string_view shot) {
    auto& run = scenario.run;
    const auto marker = app_lock_marker_of(run.data_file());
    EXPECT_TRUE(scenario.start());
    EXPECT_TRUE(run.wait_for_shot(scenario_header_plain)) << "not locked on start\n" << scenario.log();
    EXPECT_TRUE(wait_until([&] { return std::filesystem::exists(marker); })) << "the lock is noted";
    scenario.shoot(shot);
    const auto close = restart_steps::close_button_place();
    EXPECT_TRUE(close && restart_steps::close_by_button(scenario, *close));
    return marker;
}

// The lock screen's saver covers the window: its middle is near black.
inline bool lock_screen_shown(const ui_toolkit::Image& shot) {
    const auto p = shot.pixel(600, 100);
    return p.r + p.g + p.b < 150;
}

// The card's message is the only red on the lock screen.
inline int lock_card_red(const ui_toolkit::Image& shot) {
    return pixels_where(shot, 300, 150, 880, 650, [](ui_toolkit::Color c) { return c.r > c.g + 80 && c.r > c.b + 80; });
}

// A click brings the card, which says in red why the lock cannot be read;
// moving about leaves the window locked. The step's picture is `shot`.
inline void card_tells_why_and_stays_locked(ScenarioOnX& scenario, std::string_view shot) {
    auto& run = scenario.run;
    const int cx = run.place.width / 2, cy = run.place.height / 2;
    ASSERT_TRUE(run.x->click_until(cx, cy - 250, [&] { return lock_card_red(run.shot()) > 80; }))
        << "the card tells why the lock cannot be read";
    scenario.shoot(shot);
    for (int i = 0; i < 5; ++i)
        run.wiggle(cx, cy - 250);
    EXPECT_FALSE(scenario_header_plain(run.shot())) << "still locked";
}

}  // namespace vorlinth_desktop::testing::app_lock_steps
