#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Reading the feed's date texts ("2025-03-07", "2025-03-07T09:30+09:00" ...).
namespace kestrune_ui_kit {

// Minutes since 1970-01-01 00:00 UTC; none for an unreadable text. Seconds
// and fractions are never read; the day is not checked against the month.
std::optional<std::int64_t> parse_announcement_time(std::string_view text);
// Two ASCII digits at `pos` that start a character.
std::optional<int> parse_two_digits(std::string_view text, std::size_t pos);
// Days since 1970-01-01 in the proleptic Gregorian calendar.
std::int64_t days_from_civil(std::int64_t year, unsigned month, unsigned day);

}  // namespace kestrune_ui_kit
