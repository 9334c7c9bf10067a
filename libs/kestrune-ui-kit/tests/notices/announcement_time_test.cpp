/*
 * Checks the parser that turns a feed's date text into whole minutes since 1970 in UTC, along with
 * the day count and the two-digit reader. Text it can't read has to give nullopt, never a guessed
 * time.
 */
#include <gtest/gtest.h>

#include "kestrune_ui_kit/notices/announcement_time.hpp"

namespace kestrune_ui_kit {
namespace {

TEST(AnnouncementTime, FeedDateTextsReadAsMinutesSince1970) {
    // Expected values are built from midnight UTC. An offset is subtracted from the clock time:
    // 09:30 at +09:00 is 00:30 UTC, or day + 30, while 09:30 at -05:00 is 14:30. A day up to 31
    // that the month lacks rolls over, so February 31 reads as March 3.
    const std::int64_t day = days_from_civil(2025, 3, 7) * 1440;
    struct Case {
        std::string_view text;
        std::optional<std::int64_t> minutes;
    } cases[] = {
        {"2025-03-07", day},
        {"2025-03-07T09:30:00+09:00", day + 30},
        {"2025-03-07 09:30Z", day + 9 * 60 + 30},
        {"2025-03-07t09:30", day + 9 * 60 + 30},
        {"2025-03-07T09:30:00.000-05:00", day + 14 * 60 + 30},
        {"2025-03-07T09:30:00+0930", day},
        {"2025-03-07T09:30z", day + 9 * 60 + 30},
        {"2025-02-31", days_from_civil(2025, 3, 3) * 1440},
        {"1969-12-31", -1440},
        {"2025-03-07T24:00", std::nullopt},
        {"2025-03-07T09:60", std::nullopt},
        {"2025-3-7", std::nullopt},
        {"2025-03-07T09:30+09", std::nullopt},
        {"2025-03-07T09:30+", std::nullopt},
        {"2025-03-07T09:30-", std::nullopt},
        {"2025-03-07T09:3", std::nullopt},
        {"2025-03-07X09:30", std::nullopt},
        {"2025-13-07", std::nullopt},
        {"2025-00-07", std::nullopt},
        {"2025-03-32", std::nullopt},
        {"2025-03-07 ", std::nullopt},
        {"2025-03-0\xc3\xa9", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_announcement_time(c.text), c.minutes) << c.text;
    EXPECT_EQ(days_from_civil(1970, 1, 1), 0);
    // 30 years of 365 days plus 7 leap days make 10957, and January and February 2000 add 60.
    EXPECT_EQ(days_from_civil(2000, 3, 1), 11'017);
    // The second argument is a byte position, so it can land on a multibyte character or leave
    // fewer than two bytes to read.
    EXPECT_EQ(parse_two_digits("a\xc3\xa9", 1), std::nullopt);
    EXPECT_EQ(parse_two_digits("x42", 1), 42);
    EXPECT_EQ(parse_two_digits("4", 0), std::nullopt);
}

}  // namespace
}  // namespace kestrune_ui_kit
