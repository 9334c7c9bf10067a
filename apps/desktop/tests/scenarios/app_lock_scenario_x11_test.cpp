// A person sets the app lock in the built program and uses it, through X
// input alone: the settings window's app-lock page takes a new password and
// "저장", the lock hot key locks the window, a wrong password is refused
// with the card's error and the window stays locked, the right one unlocks.
// The password ends in the Secret Service and nowhere on disk.
#include <gtest/gtest.h>

#include <string>

#include "on_x_places.hpp"
#include "scenario_on_x.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/settings/settings_pages.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_secrets/app_lock.hpp"
#include "vorlinth_secrets/secret_store.hpp"

namespace vorlinth_desktop {
namespace app_lock_scenario_x11_test {

constexpr std::string_view kScenarioLockPassword = "scenario lock pass";
// A point of the settings window's page, where the wheel scrolls it.
constexpr int kLockScenarioWheelX = 700, kLockScenarioWheelY = 450;

// The card's error line is the only red on the lock screen.
int lock_card_red(const ui_toolkit::Image& shot) {
    return testing::pixels_where(shot, 300, 150, 880, 650,
                                 [](ui_toolkit::Color c) { return c.r > c.g + 80 && c.r > c.b + 80; });
}

// Where the scenario's widgets lie, from the same window drawn headless.
struct LockScenarioPlaces {
    std::optional<ui_toolkit::Rect> lock_page, new_password, save, card_field;
};
LockScenarioPlaces lock_scenario_places() {
    const auto on_lock_page = [](testing::FrameWindow& w) {
        w.app->store_error.reset();
        w.app->settings_open = true;
        w.app->settings_page = static_cast<std::uint8_t>(SettingsPage::AppLock);
        w.app->app_lock.loaded = true;
    };
    LockScenarioPlaces p;
    p.lock_page = testing::headless_place(
        [](testing::FrameWindow& w) { w.app->settings_open = true; },
        [](const testing::FrameWindow& w) { return w.node(ui_toolkit::AccessRole::ListItem, "앱 잠금"); });
    p.new_password = testing::headless_place(
        on_lock_page, [](const testing::FrameWindow& w) { return w.field("새 비밀번호 (8~128자)"); });
    // "저장" lies at the page's foot, shown once the page is scrolled to
    // its end (there the place no longer hangs on how far a notch goes).
    p.save = testing::headless_place(
        [&](testing::FrameWindow& w) {
            on_lock_page(w);
            w.frame();
            w.platform().input(w.window())->push(ui_toolkit::PointerMoved{{kLockScenarioWheelX, kLockScenarioWheelY}});
            for (int i = 0; i < 40; ++i) {
                w.platform().input(w.window())->push(ui_toolkit::WheelEvent{.delta = {0, -60.0F}});
                w.frame();
            }
        },
        [](const testing::FrameWindow& w) { return w.button("저장"); });
    p.card_field = testing::lock_card_field_place();
    return p;
}

TEST(AppLockScenarioOnX11, APasswordSetInSettingsLocksRefusesAWrongOneAndUnlocks) {
    const LockScenarioPlaces at = lock_scenario_places();
    ASSERT_TRUE(at.lock_page && at.new_password && at.save && at.card_field);
    testing::ScenarioOnX scenario("app-lock");
    ASSERT_TRUE(scenario.start());
    auto& run = scenario.run;
    auto& x = *run.x;
    ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain)) << scenario.log();
    scenario.shoot("started");

    ASSERT_TRUE(testing::open_settings_by_chord(scenario)) << "Ctrl+comma opens the settings\n" << scenario.log();
    scenario.shoot("settings");

    // The page's one password field shows once "앱 잠금" is chosen: its
    // box is the only thing drawn where the first page has its rows' texts.
    const auto before_page = run.shot();
    const auto field_box_changed = [&](const ui_toolkit::Image& shot) {
        const auto& f = *at.new_password;
        int changed = 0;
        for (int py = static_cast<int>(f.min.y); py < static_cast<int>(f.max.y); ++py)
            for (int px = static_cast<int>(f.min.x); px < static_cast<int>(f.max.x); ++px) {
                const auto a = before_page.pixel(px, py), b = shot.pixel(px, py);
                changed += (a.r != b.r || a.g != b.g || a.b != b.b) ? 1 : 0;
            }
        return changed > 100;
    };
    ASSERT_TRUE(scenario.click_until(at.lock_page, field_box_changed)) << "the app-lock page shows\n" << scenario.log();
    scenario.shoot("lock-page");
    ASSERT_TRUE(scenario.type_into(at.new_password, kScenarioLockPassword)) << scenario.log();
    const auto& nf = *at.new_password;
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        return testing::password_dots_shown(shot, nf);
    })) << "the password is typed";
    scenario.shoot("password-typed");
    // "저장" is the primary blue button at the page's foot.
    const auto& sv = *at.save;
    const auto save_shown = [&](const ui_toolkit::Image& shot) {
        return testing::pixels_where(shot, static_cast<int>(sv.min.x) + 4, static_cast<int>(sv.min.y) + 4,
                                     static_cast<int>(sv.max.x) - 4, static_cast<int>(sv.max.y) - 4,
                                     [](ui_toolkit::Color c) { return c.b > c.r + 60; }) >
               static_cast<int>((sv.width() - 8) * (sv.height() - 8)) / 2;
    };
    for (int attempt = 0; attempt < 6 && !save_shown(run.shot()); ++attempt) {
        x.wheel(kLockScenarioWheelX, kLockScenarioWheelY, 20, true);
        if (run.wait_for_shot(save_shown, std::chrono::seconds(10))) break;
    }
    ASSERT_TRUE(save_shown(run.shot())) << "the page scrolls to its \"저장\"\n" << scenario.log();
    scenario.shoot("page-foot");

    // "저장" runs the password job; the password lands in the Secret
    // Service under the data file's lock account.
    vorlinth_secrets::OsSecretStore store;
    const auto stored = [&] {
        const auto checked = vorlinth_secrets::check_app_lock_password(
            store, vorlinth_secrets::app_lock_account(run.data_file()), kScenarioLockPassword);
        return checked && *checked;
    };
    ASSERT_TRUE(x.click_until(static_cast<int>(at.save->center().x), static_cast<int>(at.save->center().y), stored))
        << "\"저장\" keeps the lock's password\n"
        << scenario.log();
    scenario.shoot("lock-saved");

    ASSERT_TRUE(x.key(0xff1b));  // Escape
    ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain)) << "Escape closes the settings";
    // Ctrl+Alt+L, the default lock hot key.
    ASSERT_TRUE(x.chord('l', false, true));
    ASSERT_TRUE(run.wait_for_shot([](const ui_toolkit::Image& shot) {
        const auto p = shot.pixel(600, 100);
        return p.r + p.g + p.b < 150;
    })) << "the hot key locks the window\n"
        << scenario.log();
    scenario.shoot("locked");

    // A key wakes the card (and is not typed into it); its field has the
    // keys. The card's logo is blue above its field.
    const int fx = static_cast<int>(at.card_field->center().x), fy = static_cast<int>(at.card_field->center().y);
    const auto card_shown = [&](const ui_toolkit::Image& shot) {
        return testing::pixels_where(shot, fx - 110, fy - 130, fx - 50, fy - 70,
                                     [](ui_toolkit::Color c) { return c.b > c.r + 60; }) > 100;
    };
    for (int attempt = 0; attempt < 6 && !card_shown(run.shot()); ++attempt) {
        x.key(' ');
        if (run.wait_for_shot(card_shown, std::chrono::seconds(10))) break;
    }
    ASSERT_TRUE(card_shown(run.shot())) << "a key wakes the lock card\n" << scenario.log();
    scenario.shoot("lock-card");

    ASSERT_TRUE(x.type("not the password\n"));
    ASSERT_TRUE(run.wait_for_shot([](const ui_toolkit::Image& shot) { return lock_card_red(shot) > 40; }))
        << "a wrong password is refused with the card's error\n"
        << scenario.log();
    scenario.shoot("wrong-password");
    EXPECT_FALSE(testing::scenario_header_plain(run.shot())) << "a wrong password leaves the window locked";

    ASSERT_TRUE(x.type(std::string(kScenarioLockPassword) + "\n"));
    ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain)) << "the right password unlocks\n" << scenario.log();
    scenario.shoot("unlocked");

    run.child.reset();
    EXPECT_FALSE(scenario.on_disk(kScenarioLockPassword)) << "the password is nowhere on disk";
}

}  // namespace app_lock_scenario_x11_test
}  // namespace vorlinth_desktop
