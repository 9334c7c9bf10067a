/*
 * Checks how the text of a hold variable becomes the splash's two times. parse_splash_hold gives
 * whole milliseconds or nothing, and splash_timing gives seconds from the same kind of text and an
 * offscreen flag. Text that does not parse counts as unset.
 */
#include "vorlinth_desktop/start/splash_timing.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vorlinth_desktop {
namespace {

TEST(DesktopSplashTiming, HoldVariableReadsDecimalMillisecondsOnly) {
    struct Case {
        std::optional<std::string> value;
        std::optional<std::uint64_t> ms;
    };
    // Blanks around the number and a single plus sign are accepted. The largest 64-bit value still
    // reads, and one more gives nothing instead of wrapping round to 0.
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt},
        {"0", 0},
        {"1500", 1500},
        {" +250 \t", 250},
        {"18446744073709551615", 18446744073709551615ull},
        {"18446744073709551616", std::nullopt},
        {"-5", std::nullopt},
        {"+", std::nullopt},
        {"", std::nullopt},
        {"++5", std::nullopt},
        {"12ms", std::nullopt},
        {"1 2", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto view = c.value ? std::optional<std::string_view>(*c.value) : std::nullopt;
        EXPECT_EQ(parse_splash_hold(view), c.ms) << c.value.value_or("(unset)");
    }
}

TEST(DesktopSplashTiming, OffscreenStartsWaitOnlyWhenAHoldIsAsked) {
    EXPECT_EQ(splash_timing(std::nullopt, false), (SplashTiming{0.9, 0.6}));
    EXPECT_EQ(splash_timing("junk", false), (SplashTiming{0.9, 0.6}));
    EXPECT_EQ(splash_timing(std::nullopt, true), (SplashTiming{0, 0}));
    EXPECT_EQ(splash_timing("-1", true), (SplashTiming{0, 0}));
    // A hold of zero still makes the app no earlier than 600 ms after start.
    EXPECT_EQ(splash_timing("0", false), (SplashTiming{0, 0.6}));
    // A valid hold overrides the offscreen zeros: 2500 ms becomes 2.5 s, and the 0.6 s floor
    // returns with it.
    EXPECT_EQ(splash_timing("2500", true), (SplashTiming{2.5, 0.6}));
}

}  // namespace
}  // namespace vorlinth_desktop
