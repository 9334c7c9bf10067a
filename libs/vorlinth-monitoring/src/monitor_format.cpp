#include "vorlinth_monitoring/monitor_format.hpp"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>
#include <string_view>

namespace vorlinth_monitoring {

std::string format_bytes(double bytes) {
    if (!std::isfinite(bytes) || bytes < 0) return "—";
    static constexpr std::array<std::string_view, 5> units{"B", "KiB", "MiB", "GiB", "TiB"};
    std::size_t unit = 0;
    // The unit is chosen before rounding: 1,048,575 bytes are 1024.0 KiB.
    while (bytes >= 1024.0 && unit + 1 < units.size()) {
        bytes *= 1.0 / 1024.0;
        ++unit;
    }
    return fmt::format("{:.1f} {}", bytes, units[unit]);
}

std::string format_clock(WallClockMs milliseconds) {
    constexpr auto most = static_cast<WallClockMs>(std::numeric_limits<std::int64_t>::max());
    const std::int64_t ms = milliseconds > most ? std::numeric_limits<std::int64_t>::max()
                                                : static_cast<std::int64_t>(milliseconds);
    // Dates reach 262,143 years either side of year 0, as the history's
    // other readers hold them; the saturated maximum lies far beyond.
    constexpr int kLastYear = 262'143;
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr || local.tm_year > kLastYear - 1900) return "—";
    return fmt::format("{:02}:{:02}:{:02}", local.tm_hour, local.tm_min, local.tm_sec);
}

}  // namespace vorlinth_monitoring
