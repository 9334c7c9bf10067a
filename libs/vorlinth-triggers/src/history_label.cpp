#include <time.h>

#include <array>
#include <cstdint>
#include <optional>

#include "vorlinth_triggers/history.hpp"

namespace vorlinth_triggers {

namespace {

// The local calendar time of Unix milliseconds read as a signed count; none
// outside what the calendar holds.
std::optional<struct tm> local_time_of(std::uint64_t at_ms) {
    const auto signed_ms = static_cast<std::int64_t>(at_ms);
    std::int64_t seconds = signed_ms / 1000;
    if (signed_ms % 1000 < 0) --seconds;  // the floor, also before 1970
    const auto time = static_cast<time_t>(seconds);
    struct tm local {};
    if (localtime_r(&time, &local) == nullptr) return std::nullopt;
    return local;
}

std::string format_local(const struct tm& local, const char* pattern) {
    std::array<char, 32> text{};
    const std::size_t length = strftime(text.data(), text.size(), pattern, &local);
    return std::string(text.data(), length);
}

}  // namespace

std::string history_time_label(std::uint64_t at_ms, std::uint64_t now_ms) {
    const auto at = local_time_of(at_ms);
    const auto now = local_time_of(now_ms);
    if (!at || !now) return {};
    const bool same_day = at->tm_year == now->tm_year && at->tm_yday == now->tm_yday;
    return format_local(*at, same_day ? "%H:%M:%S" : "%m-%d %H:%M");
}

std::string local_clock_label(std::uint64_t at_ms) {
    const auto at = local_time_of(at_ms);
    return at ? format_local(*at, "%H:%M:%S") : std::string();
}

}  // namespace vorlinth_triggers
