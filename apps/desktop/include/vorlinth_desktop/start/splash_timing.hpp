#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// How long the splash stays and when the application state may be made.
namespace vorlinth_desktop {

inline constexpr std::string_view kSplashHoldVariable = "VORLINTH_SPLASH_HOLD_MS";
// The splash's own minimum when nothing else is asked for.
inline constexpr double kDefaultSplashHold = 0.9;
// The application state is never made earlier than this after start, so
// the splash is seen rather than flashed.
inline constexpr double kCreateDelay = 0.6;

// Milliseconds: decimal digits with an optional leading "+", white space
// around them allowed, within 64 bits; none for anything else.
std::optional<std::uint64_t> parse_splash_hold(std::optional<std::string_view> value);

struct SplashTiming {
    double hold = 0;          // seconds the splash shows at least
    double create_delay = 0;  // seconds after start before the app is made
    friend bool operator==(const SplashTiming&, const SplashTiming&) = default;
};

// A valid hold keeps the start-up delay even off screen; without one an
// off-screen start neither holds nor waits.
SplashTiming splash_timing(std::optional<std::string_view> hold_variable, bool offscreen);

}  // namespace vorlinth_desktop
