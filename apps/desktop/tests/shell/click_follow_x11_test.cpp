// What a click changes shows without the pointer moving again: the built
// program on a real X server, clicked through XTest.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "desktop_test_support.hpp"
#include "program_on_x.hpp"
#include "test_support/process.hpp"
#include "test_support/temp_dir.hpp"
#include "test_support/xvfb.hpp"
#include "ui_toolkit/application.hpp"
#include "x11_input.hpp"

namespace vorlinth_desktop {
namespace {

using FollowGeometry = test_support::X11Probe::Geometry;
using FollowClock = std::chrono::steady_clock;

bool follow_same(ui_toolkit::Color a, ui_toolkit::Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// The sidebar's rows are drawn before the click on one of them is seen, so
// the clicked row takes the selected fill only in the frame after. That
// frame must follow by itself: nothing moves the pointer, and the click is
// the last input.
TEST(ClickFollowOnX11, TheClickedSidebarRowShowsSelectedWithoutThePointerMoving) {
    test_support::XvfbServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    test_support::TempDir home{"vorlinth-desktop-click-follow"};
    test_support::write_file(home / "ui.json",
                             R"({"lang": "ko", "theme": "light", "window": [1280, 800], "window_place": "0,0;1280,800;1"})");
    const testing::ProbesOnX probes_on_x(server);
    auto child = std::make_unique<test_support::ChildProcess>(
        std::vector<std::string>{testing::program}, home / "log.txt", testing::program_on_x_options(server, home.path()));
    const auto log = [&] { return test_support::read_file(home / "log.txt"); };
    test_support::X11Probe x;
    ASSERT_TRUE(x.ok());
    testing::XTestInput pointer(server.display());
    ASSERT_TRUE(pointer.ok());
    const FollowGeometry place{0, 0, 1280, 800};
    ASSERT_TRUE(testing::wait_until([&] {
        std::error_code ignored;
        const auto window = x.find_window("VORLINTH - 안전한 원격 작업 공간");
        return window && x.geometry(*window) == place && std::filesystem::exists(home / "handoff.txt", ignored) &&
               test_support::read_file(home / "handoff.txt").find("-> ready=true") != std::string::npos;
    })) << log();

    // The selected row: the first band of a row's height filled down the
    // sidebar, left of the rows' icons.
    constexpr int kEdge = 11;
    ui_toolkit::Image shot;
    int band_top = -1, band_bottom = -1;
    const bool found = testing::wait_until([&] {
        shot = pointer.capture(place);
        if (shot.width != place.width) return false;
        const ui_toolkit::Color plain = shot.pixel(kEdge, 600);
        int run = -1;
        for (int y = 90; y < 600; ++y) {
            const bool filled = !follow_same(shot.pixel(kEdge, y), plain);
            if (filled && run < 0) run = y;
            if (!filled && run >= 0) {
                if (y - run >= 18 && y - run <= 40) {
                    band_top = run;
                    band_bottom = y;
                    return true;
                }
                run = -1;
            }
        }
        return false;
    });
    testing::keep_screenshot(shot, "x11-click-follow-start");
    ASSERT_TRUE(found) << "no selected sidebar row\n" << log();
    const ui_toolkit::Color selected = shot.pixel(kEdge, (band_top + band_bottom) / 2);
    const int next_y = band_bottom + (band_bottom - band_top) / 2 + 2;

    // The pointer rests on the next row until it shows hovered.
    pointer.move(kEdge, next_y);
    ui_toolkit::Image last;
    ASSERT_TRUE(testing::wait_until([&] {
        const ui_toolkit::Image now = pointer.capture(place);
        const bool hovered = now.width == place.width && !follow_same(now.pixel(kEdge, next_y), shot.pixel(kEdge, next_y));
        const bool still = hovered && last.width == now.width && follow_same(now.pixel(kEdge, next_y), last.pixel(kEdge, next_y));
        last = now;
        if (!still) std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return still;
    })) << "the row under the pointer never showed hovered\n" << log();
    ASSERT_FALSE(follow_same(last.pixel(kEdge, next_y), selected)) << "hovered and selected rows look alike";

    pointer.click_in_place();
    const auto clicked = FollowClock::now();
    ui_toolkit::Image after;
    const bool shown = testing::wait_until([&] {
        after = pointer.capture(place);
        return after.width == place.width && follow_same(after.pixel(kEdge, next_y), selected);
    });
    const auto waited = std::chrono::duration<double>(FollowClock::now() - clicked).count();
    testing::keep_screenshot(after, "x11-click-follow-selected");
    ASSERT_TRUE(shown) << "the clicked row never showed selected\n" << log();
    // How soon it showed is reported, not held to a bound: a sanitizer build
    // on a loaded machine takes seconds for a frame (the headless toolkit
    // test holds the frame that follows input to no input at all).
    RecordProperty("seconds_to_selected", std::to_string(waited));
    EXPECT_FALSE(follow_same(after.pixel(kEdge, (band_top + band_bottom) / 2), selected))
        << "the row selected before is no longer";
    child.reset();
}

}  // namespace
}  // namespace vorlinth_desktop
