// A session that fails, on a real X server: a host on a loopback port that
// nothing listens on, connected at start once its password is typed. The
// card over the terminal says the failure once, wrapped below its buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "desktop_on_x.hpp"
#include "failure_card_look.hpp"
#include "test_support/ports.hpp"

namespace vorlinth_desktop {
namespace {

using testing::failure_card_look;
using testing::FailureCardLook;

// The card of a failure, as the old one was not: its status row ends before
// the buttons instead of running on under "다시 연결", and the failure is
// said once below them, set apart and wrapped within the card's width, above
// "자세히 보기".
TEST(FailureCardOnX11, ARefusedConnectionIsSaidOnceWrappedBelowTheButtons) {
    testing::DesktopOnXRun run;
    const auto port = test_support::free_loopback_port();
    run.cli({"host-add", "app-01", "127.0.0.1", "-u", "deploy", "-p", std::to_string(port)});
    ASSERT_TRUE(run.start({{"VORLINTH_OPEN", "host-term:monitoring"}}));
    auto& x = *run.x;
    // The password is asked for before anything connects.
    ASSERT_TRUE(run.wait_for_shot([](const ui_toolkit::Image& shot) { return shot.pixel(600, 20).r < 200; }))
        << run.log();
    ASSERT_TRUE(x.type("any"));
    ASSERT_TRUE(run.wait_for_shot([](const ui_toolkit::Image& shot) {
        return testing::pixels_where(shot, 425, 378, 740, 398, [](ui_toolkit::Color c) { return c.r < 100; }) >= 10;
    })) << "the password is typed";
    ASSERT_TRUE(x.type("\n"));
    std::optional<FailureCardLook> look;
    const bool shown = run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        look = shot.pixel(600, 20).r > 200 ? failure_card_look(shot) : std::nullopt;
        // The status and buttons, the failure's explanation and "자세히 보기".
        return look && look->bands.size() >= 3;
    });
    testing::keep_screenshot(run.shot(), "x11-failure-card");
    ASSERT_TRUE(shown) << "the card shows\n" << run.log();

    const auto& bands = look->bands;
    ASSERT_LE(bands.front().top, look->button_top) << "the status row is the card's first";
    EXPECT_GE(bands.front().bottom, look->button_bottom - 2);
    EXPECT_GE(look->status_right, look->left) << "the status row names the session";
    EXPECT_LE(look->status_right, look->button_left - 8) << "the status row runs on under \"다시 연결\"";
    // Below the buttons: what to check about the refusal (one row: the
    // explanation stands in for the longer failure text), then "자세히 보기".
    const std::size_t below = bands.size() - 1;
    EXPECT_GE(below, 2u) << "the failure is said";
    EXPECT_GE(bands[1].top, look->button_bottom + 6) << "the failure is set apart from the buttons";
    for (std::size_t i = 1; i < bands.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LE(bands[i].right, look->right - 8) << "the text stays within the card";
        EXPECT_LE(bands[i].bottom - bands[i].top, 20) << "one row of text";
    }
}

}  // namespace
}  // namespace vorlinth_desktop
