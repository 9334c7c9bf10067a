// The settings window on a real X server: the header's button and Ctrl+comma
// open it, it stays while the pointer moves and a page is chosen, and
// Escape closes it.
#include <gtest/gtest.h>

#include "desktop_on_x.hpp"

namespace vorlinth_desktop {
namespace {

int settings_brightness(ui_toolkit::Color c) {
    return c.r + c.g + c.b;
}

TEST(SettingsOnX11, TheWindowStaysOpenUntilTheUserClosesIt) {
    const auto button = testing::headless_place([](testing::FrameWindow&) {},
                                                [](const testing::FrameWindow& w) { return w.button("설정 (Ctrl+,)"); });
    const auto terminal_page = testing::headless_place(
        [](testing::FrameWindow& w) { w.app->settings_open = true; },
        [](const testing::FrameWindow& w) { return w.node(ui_toolkit::AccessRole::ListItem, "터미널"); });
    ASSERT_TRUE(button && terminal_page);
    testing::DesktopOnXRun run;
    ASSERT_TRUE(run.start());
    auto& x = *run.x;
    // A point of the page beside the window, which its scrim darkens.
    const int px = 60, py = 420;
    int plain = 0;
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        plain = settings_brightness(shot.pixel(px, py));
        return shot.pixel(28, 25).b > shot.pixel(28, 25).r + 60;
    })) << run.log();
    const auto dimmed = [&](const ui_toolkit::Image& shot) {
        return settings_brightness(shot.pixel(px, py)) + 60 < plain;
    };

    x.click(static_cast<int>(button->center().x), static_cast<int>(button->center().y));
    ASSERT_TRUE(run.wait_for_shot(dimmed)) << "the header's button opens the window\n" << run.log();
    // Frames come and go with the pointer: the window stays.
    for (int i = 0; i < 10; ++i) {
        run.wiggle(600 + i * 10, 700);
        ASSERT_TRUE(testing::wait_until([&] { return dimmed(run.shot()); }, std::chrono::seconds(5))) << i;
    }
    // The page's title and id, which a click on "터미널" changes.
    const auto page_head = [](const ui_toolkit::Image& shot) {
        return testing::pixels_where(shot, 415, 150, 600, 195, [](ui_toolkit::Color c) { return c.r + c.g + c.b < 450; });
    };
    const int display_head = page_head(run.shot());
    x.click(static_cast<int>(terminal_page->center().x), static_cast<int>(terminal_page->center().y));
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        return dimmed(shot) && page_head(shot) > 20 && page_head(shot) != display_head;
    })) << "the terminal page shows";
    testing::keep_screenshot(run.shot(), "x11-settings-terminal-page");

    ASSERT_TRUE(x.key(0xff1b));  // Escape
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) { return !dimmed(shot); })) << "Escape closes it";
    ASSERT_TRUE(x.key(',', true));
    ASSERT_TRUE(run.wait_for_shot(dimmed)) << "Ctrl+comma opens it again";
    testing::keep_screenshot(run.shot(), "x11-settings-from-ctrl-comma");
    ASSERT_TRUE(x.key(0xff1b));
    EXPECT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) { return !dimmed(shot); }));
}

}  // namespace
}  // namespace vorlinth_desktop
