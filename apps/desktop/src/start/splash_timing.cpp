#include "vorlinth_desktop/start/splash_timing.hpp"

#include <charconv>

#include "vorlinth_domain/text.hpp"

namespace vorlinth_desktop {

std::optional<std::uint64_t> parse_splash_hold(std::optional<std::string_view> value) {
    if (!value) return std::nullopt;
    std::string_view text = vorlinth_domain::trim_ws(*value);
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    std::uint64_t ms = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ms);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return ms;
}

SplashTiming splash_timing(std::optional<std::string_view> hold_variable, bool offscreen) {
    if (auto ms = parse_splash_hold(hold_variable)) return {static_cast<double>(*ms) / 1000.0, kCreateDelay};
    if (offscreen) return {0, 0};
    return {kDefaultSplashHold, kCreateDelay};
}

}  // namespace vorlinth_desktop
