// A banner notice of the built program on a real X server: a small window
// of its own, centred at the top of the screen, that takes no focus.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "desktop_test_support.hpp"
#include "program_on_x.hpp"
#include "x11_input.hpp"

namespace vorlinth_desktop {
namespace {

// Starts the built program on an X server of its own, with a feed file holding one urgent banner,
// and examines the resulting windows from outside through the X protocol. The feed has to be
// written before the start, because the program is given its path in the environment. The test
// then waits for the main window, for the banner and for the banner's final place, and only after
// that computes where to click.
TEST(AppOnX11, ABannerNoticeIsASmallWindowThatTakesNoFocus) {
    testing::DesktopOnX desktop("vorlinth-desktop-notice-banner");
    const auto feed = desktop.home / "announcements.json";
    test_support::write_file(
        feed, R"({"announcements": [{"id": "maint-1", "level": "urgent", "style": "banner",)"
              R"( "title": "오늘 밤 서비스 점검", "body": "2시부터 3시까지 동기화를 쓸 수 없습니다."}]})");
    desktop.start(R"({"lang": "ko", "theme": "light", "window": [1000, 640], "window_place": "40,30;1000,640;1"})",
                  {{"KESTRUNE_ANNOUNCEMENTS_URL", feed.string()},
                   {"KESTRUNE_THEME_STORE", (desktop.home / "themes" / "color-themes.json").string()}});
    test_support::X11Probe probe;
    testing::XTestInput x(desktop.server.display());
    ASSERT_TRUE(probe.ok() && x.ok());
    std::optional<std::uint32_t> main_window;
    ASSERT_TRUE(testing::wait_until([&] {
        // The assignment inside the condition keeps the window id for the focus check further
        // down.
        return (main_window = probe.find_window("VORLINTH - 안전한 원격 작업 공간")) && desktop.handed_off();
    })) << desktop.log();
    std::optional<std::uint32_t> banner;
    ASSERT_TRUE(testing::wait_until([&] {
        return (banner = probe.find_window("공지사항: 오늘 밤 서비스 점검")) && probe.viewable(*banner);
    })) << desktop.log();
    EXPECT_FALSE(probe.accepts_focus(*banner)) << "the banner never takes the keyboard";
    EXPECT_FALSE(probe.decorated(*banner));
    std::optional<test_support::X11Probe::Geometry> place;
    ASSERT_TRUE(testing::wait_until([&] {
        place = probe.geometry(*banner);
        // The banner moves while it slides in, so its geometry is polled until it has the final
        // width and height on screen; x is read from that same settled sample.
        return place && place->width == 560 && place->y == 12;
    })) << "slid into place 12 below the top of the work area";
    EXPECT_EQ(place->x, (1280 - 560) / 2) << "centred on the screen";
    EXPECT_TRUE(probe.accepts_focus(*main_window));
    testing::keep_screenshot(x.capture({0, 0, 1280, 800}), "x11-notice-banner");
    // Its close mark closes it, for this run.
    const int close_x = place->x + 560 - 20;
    // With the banner at x 360 and y 12, the click lands at 900, 32: 20 pixels in from the right
    // edge and 20 down from the top.
    const int close_y = place->y + 20;
    x.click(close_x, close_y);
    EXPECT_TRUE(testing::wait_until([&] {
        const auto still = probe.find_window("공지사항: 오늘 밤 서비스 점검");
        // A window that is gone and one that is merely no longer viewable both count as closed.
        return !still || !probe.viewable(*still);
    })) << "closed by its own close mark";
}

}  // namespace
}  // namespace vorlinth_desktop
