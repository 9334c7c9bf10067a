#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace vorlinth_diagnostics {

// A point in time in UTC, to the nanosecond (years 1678 to 2261).
using UtcTime = std::chrono::sys_time<std::chrono::nanoseconds>;

UtcTime utc_now();

// "2026-12-17T03:39:11.250Z": exactly three fraction digits (the report's
// `occurredAt`).
std::string format_millis_time(UtcTime time);
// "2026-12-17T03:39:11Z" without a fraction when it is zero, else 3, 6 or 9
// digits, the fewest that show it exactly (queue records).
std::string format_exact_time(UtcTime time);

// True for a full RFC 3339 date-time: "T", "t" or a space between date and
// time, an optional fraction, then "Z", "z" or "+hh:mm" / "-hh:mm"; calendar
// and clock values must be valid (second 60 is a leap second).
bool is_rfc3339(std::string_view text);
// The instant of an RFC 3339 date-time, turned into UTC; none when the text
// is not one or lies outside the range of UtcTime.
std::optional<UtcTime> parse_rfc3339(std::string_view text);

}  // namespace vorlinth_diagnostics
