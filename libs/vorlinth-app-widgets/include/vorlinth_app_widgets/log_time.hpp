#pragma once
#include <cstdint>
#include <string>

// When a recorded session ran, as the session log rows and the log viewer
// show it, in the machine's local time zone.
namespace vorlinth_app_widgets {

struct LogTimeRange {
    // "YYYY-MM-DD" of the start.
    std::string date;
    // "HH:MM - HH:MM" with " (+N일)" when the end falls N local days later.
    std::string time;
    friend bool operator==(const LogTimeRange&, const LogTimeRange&) = default;
};

// The largest instant shown: its day number still fits a signed 32-bit
// integer.
inline constexpr std::uint64_t kLastShownLogMs = 185'542'587'187'199'999ull;

// Each instant takes the zone's offset at that instant (a change of daylight
// saving between them is honoured); the marker counts local calendar dates,
// and an end on the same or an earlier date has none. Seconds are never
// shown. Both texts are empty when either instant lies past
// `kLastShownLogMs` or its local date cannot be represented.
LogTimeRange format_log_time_range(std::uint64_t started_at_ms, std::uint64_t ended_at_ms);

}  // namespace vorlinth_app_widgets
