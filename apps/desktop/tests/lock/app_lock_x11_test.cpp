// The app lock in the built program on a real X server, with the lock kept
// in a Secret Service: a data file with a lock opens locked, a wrong
// password is refused with the card's error, the right one unlocks, and the
// lock hot key locks again. The password is found nowhere on disk.
#include <gtest/gtest.h>

#include <filesystem>

#include "desktop_on_x.hpp"
#include "on_x_places.hpp"
#include "test_support/secret_service.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/lock/app_lock_frame.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_secrets/app_lock.hpp"
#include "vorlinth_secrets/secret_store.hpp"

namespace vorlinth_desktop {
namespace {

constexpr std::string_view kAppLockOnXPassword = "correct horse battery";

// The header's blue logo shows only while the window is unlocked: the lock
// screen covers the whole window.
bool app_lock_on_x_unlocked(const ui_toolkit::Image& shot) {
    const auto p = shot.pixel(28, 25);
    return p.b > p.r + 60;
}

// The card's error line is the only red on the lock screen.
int app_lock_on_x_red(const ui_toolkit::Image& shot) {
    return testing::pixels_where(shot, 300, 150, 880, 650,
                                 [](ui_toolkit::Color c) { return c.r > c.g + 80 && c.r > c.b + 80; });
}

// Whether any file below `folder` holds `text`.
bool app_lock_on_x_found_in(const std::filesystem::path& folder, std::string_view text) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ignored)) {
        if (!entry.is_regular_file(ignored)) continue;
        if (test_support::read_file(entry.path()).find(text) != std::string::npos) return true;
    }
    return false;
}

TEST(AppLockOnX11, AStoredLockOpensLockedRefusesAWrongPasswordUnlocksAndLocksAgainByItsHotKey) {
    auto& keyring = test_support::SecretServiceSession::shared();
    ASSERT_TRUE(keyring.ok()) << keyring.error();
    testing::DesktopOnXRun run;
    run.cli({"host-add", "web-01", "10.0.0.11", "-u", "deploy"});
    vorlinth_secrets::OsSecretStore store;
    ASSERT_TRUE(vorlinth_secrets::set_app_lock_password(store, vorlinth_secrets::app_lock_account(run.data_file()),
                                                        std::nullopt, kAppLockOnXPassword, true, 0));

    // Where the card's password field lies, drawn headless with a lock up.
    const auto field = testing::lock_card_field_place();
    ASSERT_TRUE(field);
    const int fx = static_cast<int>(field->center().x), fy = static_cast<int>(field->center().y);

    ASSERT_TRUE(run.start());
    auto& x = *run.x;
    // The card's logo, blue above its field, shows while the prompt is up.
    const auto card_shown = [&](const ui_toolkit::Image& shot) {
        return testing::pixels_where(shot, fx - 110, fy - 130, fx - 50, fy - 70,
                                     [](ui_toolkit::Color c) { return c.b > c.r + 60; }) > 100;
    };
    // The window opens locked, on the lock's scene: nothing of the hosts
    // screen shows before the lock's answer.
    ASSERT_TRUE(run.wait_for_shot([](const ui_toolkit::Image& shot) {
        const auto p = shot.pixel(600, 100);
        return p.r + p.g + p.b < 150;
    })) << "a data file with a lock opens locked\n"
        << run.log();
    testing::keep_screenshot(run.shot(), "x11-app-lock-start");
    EXPECT_FALSE(app_lock_on_x_unlocked(run.shot()));
    // A key wakes the card (and is not typed into it); its field has the
    // keys.
    const auto wake = [&] {
        for (int attempt = 0; attempt < 6 && !card_shown(run.shot()); ++attempt) {
            x.key(' ');
            if (run.wait_for_shot(card_shown, std::chrono::seconds(10))) break;
        }
        return card_shown(run.shot());
    };
    ASSERT_TRUE(wake()) << run.log();
    ASSERT_TRUE(x.type("wrong password\n"));
    ASSERT_TRUE(run.wait_for_shot([](const ui_toolkit::Image& shot) { return app_lock_on_x_red(shot) > 40; }))
        << "a wrong password is refused with the card's error\n"
        << run.log();
    testing::keep_screenshot(run.shot(), "x11-app-lock-refused");
    EXPECT_FALSE(app_lock_on_x_unlocked(run.shot()));

    // The refused card keeps its field's focus.
    ASSERT_TRUE(x.type(std::string(kAppLockOnXPassword) + "\n"));
    ASSERT_TRUE(run.wait_for_shot(app_lock_on_x_unlocked)) << "the right password unlocks\n" << run.log();
    testing::keep_screenshot(run.shot(), "x11-app-lock-unlocked");

    // Ctrl+Alt+L, the default lock hot key, locks again.
    ASSERT_TRUE(x.chord('l', false, true));
    ASSERT_TRUE(run.wait_for_shot([](const ui_toolkit::Image& shot) { return !app_lock_on_x_unlocked(shot); }))
        << "the hot key locks\n"
        << run.log();
    testing::keep_screenshot(run.shot(), "x11-app-lock-hot-key");
    ASSERT_TRUE(wake()) << run.log();
    ASSERT_TRUE(x.type(std::string(kAppLockOnXPassword) + "\n"));
    EXPECT_TRUE(run.wait_for_shot(app_lock_on_x_unlocked)) << "and the password unlocks again\n" << run.log();

    run.child.reset();
    EXPECT_FALSE(app_lock_on_x_found_in(run.home.path(), kAppLockOnXPassword)) << "the password is nowhere on disk";
}

}  // namespace
}  // namespace vorlinth_desktop
