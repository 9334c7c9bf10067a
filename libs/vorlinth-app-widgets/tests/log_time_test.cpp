// When a recorded session ran, under fixed time zones.
#include "vorlinth_app_widgets/log_time.hpp"

#include <gtest/gtest.h>

#include <ctime>
#include <limits>
#include <optional>

#include "test_support/scoped_env.hpp"

namespace vorlinth_app_widgets {
namespace {

// TZ for the test's span only; the zone in force before comes back after.
class LogTimeZone {
public:
    // tzset reads TZ from the environment, so the variable must be in place before the call. The
    // member initializer sees to that.
    explicit LogTimeZone(const char* zone) : env_(std::in_place, "TZ", zone) { ::tzset(); }
    // The variable has to be restored before tzset runs again. Left to the member's own
    // destruction, that would happen after this body, and the C library would keep the test's
    // zone.
    ~LogTimeZone() {
        env_.reset();
        ::tzset();
    }
    LogTimeZone(const LogTimeZone&) = delete;
    LogTimeZone& operator=(const LogTimeZone&) = delete;

private:
    // Optional so that the destructor can end it early with reset().
    std::optional<test_support::ScopedEnv> env_;
};

// Milliseconds of a UTC date and time.
std::uint64_t log_time_utc_ms(int year, unsigned month, unsigned day, int hour, int minute, int second = 0) {
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so March 2025 is 125 and 2.
    t.tm_year = year - 1900;
    t.tm_mon = static_cast<int>(month) - 1;
    t.tm_mday = static_cast<int>(day);
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // timegm reads the fields as UTC whatever TZ says, so the cases can be built while a
    // LogTimeZone is active. The unsigned result suits only instants from 1970 on.
    return static_cast<std::uint64_t>(::timegm(&t)) * 1000;
}

TEST(LogTimeRange, ShowsLocalTimesWithTheMarkerForLaterLocalDates) {
    // Seoul is nine hours ahead of UTC, so 05:20 UTC is expected as 14:20.
    LogTimeZone zone("Asia/Seoul");
    struct Case {
        const char* what;
        std::uint64_t start;
        std::uint64_t end;
        LogTimeRange shown;
    };
    // The marker counts calendar dates, not spans of 24 hours: 30 hours from 00:30 on the 14th end
    // at 06:30 on the 15th and give +1. An end before the start gets no marker, even when it falls
    // on an earlier date.
    const Case cases[] = {
        {"same local day", log_time_utc_ms(2025, 3, 14, 5, 20), log_time_utc_ms(2025, 3, 14, 6, 5),
         {"2025-03-14", "14:20 - 15:05"}},
        {"across local midnight", log_time_utc_ms(2025, 3, 14, 14, 50), log_time_utc_ms(2025, 3, 14, 16, 10),
         {"2025-03-14", "23:50 - 01:10 (+1일)"}},
        {"23:59 to 00:01", log_time_utc_ms(2025, 3, 14, 14, 59), log_time_utc_ms(2025, 3, 14, 15, 1),
         {"2025-03-14", "23:59 - 00:01 (+1일)"}},
        {"three local midnights", log_time_utc_ms(2025, 3, 14, 14, 0), log_time_utc_ms(2025, 3, 17, 1, 0),
         {"2025-03-14", "23:00 - 10:00 (+3일)"}},
        {"30 hours on two adjacent dates", log_time_utc_ms(2025, 3, 13, 15, 30), log_time_utc_ms(2025, 3, 14, 21, 30),
         {"2025-03-14", "00:30 - 06:30 (+1일)"}},
        {"an end before the start on the same day", log_time_utc_ms(2025, 3, 14, 1, 0),
         log_time_utc_ms(2025, 3, 14, 0, 30), {"2025-03-14", "10:00 - 09:30"}},
        {"an end on an earlier day", log_time_utc_ms(2025, 3, 14, 1, 0), log_time_utc_ms(2025, 3, 12, 1, 0),
         {"2025-03-14", "10:00 - 10:00"}},
        {"the epoch as the end", log_time_utc_ms(2025, 3, 14, 1, 0), 0, {"2025-03-14", "10:00 - 09:00"}},
        {"seconds and milliseconds never show", log_time_utc_ms(2025, 3, 14, 1, 0, 59) + 999,
         log_time_utc_ms(2025, 3, 14, 1, 1, 59), {"2025-03-14", "10:00 - 10:01"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(format_log_time_range(c.start, c.end), c.shown);
    }
}

TEST(LogTimeRange, InstantsPastTheShownRangeGiveTwoEmptyTexts) {
    // UTC adds no offset, so the limit is tested at its exact millisecond.
    LogTimeZone zone("UTC");
    const auto max = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t ok = log_time_utc_ms(2025, 3, 14, 1, 0);
    // One instant out of range, whether start or end, empties both texts, so a valid date is never
    // shown without its time.
    EXPECT_EQ(format_log_time_range(max, ok), LogTimeRange{});
    EXPECT_EQ(format_log_time_range(ok, max), LogTimeRange{});
    EXPECT_EQ(format_log_time_range(ok, kLastShownLogMs + 1), LogTimeRange{});
    // The limit itself is still inside the range, and one millisecond more, as above, is not.
    const auto last = format_log_time_range(ok, kLastShownLogMs);
    EXPECT_EQ(last.date, "2025-03-14");
    EXPECT_FALSE(last.time.empty()) << "the last day whose number fits 32 bits is still shown";
}

TEST(LogTimeRange, EachInstantTakesItsOwnDaylightSavingOffset) {
    LogTimeZone zone("Europe/Berlin");
    // Summer time ends at 01:00 UTC on 2025-10-26: 02:30 CEST, then 02:30 CET.
    const auto shown = format_log_time_range(log_time_utc_ms(2025, 10, 26, 0, 30), log_time_utc_ms(2025, 10, 26, 1, 30));
    // The instants are an hour apart but read the same on the clock, because the first is two
    // hours ahead of UTC and the second only one. A single offset for both would fail here.
    EXPECT_EQ(shown, (LogTimeRange{"2025-10-26", "02:30 - 02:30"}));
    // The opposite change: 00:30 UTC is 01:30 and 01:30 UTC is already 03:30, so one hour of
    // session looks like two.
    const auto spring = format_log_time_range(log_time_utc_ms(2025, 3, 30, 0, 30), log_time_utc_ms(2025, 3, 30, 1, 30));
    EXPECT_EQ(spring, (LogTimeRange{"2025-03-30", "01:30 - 03:30"}));
}

}  // namespace
}  // namespace vorlinth_app_widgets
