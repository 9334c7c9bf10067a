// A session that fails, on a real X server: a host on a loopback port that
// nothing listens on, connected at start once its password is typed. The
// card over the terminal says the failure once, wrapped below its buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "desktop_on_x.hpp"
#include "test_support/ports.hpp"

namespace vorlinth_desktop {
namespace {

// Where the card lies and what it holds, read from the window's picture: the
// blue "다시 연결" button, the light card around it, and the card's rows of
// text (the runs of rows with ink, darker than the card's face).
struct FailureCardLook {
    int left = 0, right = 0, top = 0, bottom = 0;
    int button_left = 1 << 20, button_right = -1, button_top = 1 << 20, button_bottom = -1;
    struct Band {
        int top, bottom, left, right;
    };
    std::vector<Band> bands;
    // The right end of the status row's ink left of the button.
    int status_right = -1;
};

bool failure_card_ink(ui_toolkit::Color c) {
    return c.r + c.g + c.b < 600 && c.b <= c.r + 60;
}

std::optional<FailureCardLook> failure_card_look(const ui_toolkit::Image& shot) {
    FailureCardLook look;
    // The terminal's columns, left of the rail.
    for (int py = 100; py < 720; ++py)
        for (int px = 0; px < 815; ++px) {
            const auto c = shot.pixel(px, py);
            if (c.b > c.r + 60 && c.r < 120) {
                look.button_left = std::min(look.button_left, px);
                look.button_right = std::max(look.button_right, px);
                look.button_top = std::min(look.button_top, py);
                look.button_bottom = std::max(look.button_bottom, py);
            }
        }
    if (look.button_right - look.button_left < 40) return std::nullopt;
    // The card's edges: where the terminal's own background begins around
    // the button (text is drawn on the card's light face, never in exactly
    // that colour).
    const ui_toolkit::Color ground = shot.pixel(20, 300);
    const auto terminal = [&](int px, int py) {
        const auto c = shot.pixel(px, py);
        return c.r == ground.r && c.g == ground.g && c.b == ground.b;
    };
    const int middle = (look.button_top + look.button_bottom) / 2;
    for (look.left = look.button_left; look.left > 0 && !terminal(look.left - 1, middle);)
        --look.left;
    for (look.right = look.button_right; look.right < 815 && !terminal(look.right + 1, middle);)
        ++look.right;
    const int inside = look.left + 3;
    for (look.top = look.button_top; look.top > 90 && !terminal(inside, look.top - 1);)
        --look.top;
    for (look.bottom = look.button_bottom; look.bottom < shot.height - 1 && !terminal(inside, look.bottom + 1);)
        ++look.bottom;
    std::optional<FailureCardLook::Band> band;
    for (int py = look.top + 2; py < look.bottom - 2; ++py) {
        int first = -1, last = -1;
        for (int px = look.left + 4; px < look.right - 4; ++px) {
            if (!failure_card_ink(shot.pixel(px, py))) continue;
            if (first < 0) first = px;
            last = px;
            if (py <= look.button_bottom && px < look.button_left) look.status_right = std::max(look.status_right, px);
        }
        if (first >= 0) {
            if (!band) band = FailureCardLook::Band{py, py, first, last};
            band->bottom = py;
            band->left = std::min(band->left, first);
            band->right = std::max(band->right, last);
        } else if (band) {
            look.bands.push_back(*band);
            band.reset();
        }
    }
    if (band) look.bands.push_back(*band);
    return look;
}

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
