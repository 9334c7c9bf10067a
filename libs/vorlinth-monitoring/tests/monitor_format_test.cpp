/*
 * Checks the texts a monitor shows for byte counts and clock times, and the label and colour of
 * each status. Clock results depend on the time zone of the whole process, so those tests keep a
 * ZoneScope alive for as long as they format.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <limits>

#include "test_support/scoped_env.hpp"
#include "vorlinth_monitoring/monitor_format.hpp"
#include "vorlinth_monitoring/monitor_status.hpp"

namespace vorlinth_monitoring {
namespace {

// 1048575 bytes lie just below 1 MiB, so KiB is chosen first and 1023.999 then rounds to 1024.0.
// TiB is the largest unit, hence 1024.0 TiB for 2^50. Negative and non-finite values give a dash.
TEST(FormatBytes, UnitsArePowersOf1024ChosenBeforeRounding) {
    const struct {
        double bytes;
        const char* text;
    } cases[] = {
        {0, "0.0 B"},
        {1023, "1023.0 B"},
        {1024, "1.0 KiB"},
        {1536, "1.5 KiB"},
        {1048575, "1024.0 KiB"},
        {1048576, "1.0 MiB"},
        {1073741824.0 * 3, "3.0 GiB"},
        {1099511627776.0, "1.0 TiB"},
        {1125899906842624.0, "1024.0 TiB"},
        {std::numeric_limits<double>::quiet_NaN(), "—"},
        {std::numeric_limits<double>::infinity(), "—"},
        {-std::numeric_limits<double>::infinity(), "—"},
        {-1, "—"},
        // Ties go to even: 0.25 KiB and 0.75 written with one decimal.
        {1024 * 2.25, "2.2 KiB"},
        {1024 * 2.75, "2.8 KiB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format_bytes(c.bytes), c.text) << c.bytes;
}

// The clock text follows TZ; the previous zone comes back at the end.
class ZoneScope {
public:
    // env_ is initialised before the body runs, so tzset already reads the new zone.
    explicit ZoneScope(const char* zone) : env_("TZ", zone) { tzset(); }
    ~ZoneScope() {
        env_.set(std::nullopt);
        tzset();
    }

private:
    test_support::ScopedEnv env_;
};

// Milliseconds are cut, not rounded: 47045 seconds and 999 ms stay 13:04:05. 1700000000 seconds
// leave 80000 in the last day, which is 22:13:20.
TEST(FormatClock, LocalTimeOfDayOrADashBeyondTheCalendar) {
    ZoneScope utc("UTC");
    const struct {
        WallClockMs ms;
        const char* text;
    } cases[] = {
        {0, "00:00:00"},
        {999, "00:00:00"},
        {(13 * 3600 + 4 * 60 + 5) * 1000ull + 999, "13:04:05"},
        {86'399'000, "23:59:59"},
        {static_cast<WallClockMs>(1'700'000'000) * 1000, "22:13:20"},
        {~static_cast<WallClockMs>(0), "—"},
        {static_cast<WallClockMs>(std::numeric_limits<std::int64_t>::max()), "—"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format_clock(c.ms), c.text);
}

// Relies on the machine's time zone database for Asia/Tokyo, nine hours ahead of UTC.
TEST(FormatClock, AnotherZoneMovesTheHour) {
    ZoneScope tokyo("Asia/Tokyo");
    EXPECT_EQ(format_clock(0), "09:00:00");
}

TEST(MonitorStatusTable, CodesLabelsAndColours) {
    const struct {
        std::optional<MonitorStatus> status;
        const char* label;
        std::uint8_t colour;
    } cases[] = {
        {MonitorStatus::FailedUnsupported, "지원되지 않는 서버", 18},
        {MonitorStatus::FailedPermissionDenied, "권한 부족", 18},
        {MonitorStatus::FailedTimedOut, "응답 시간 초과", 18},
        {MonitorStatus::FailedInvalidResponse, "잘못된 수집 응답", 18},
        {MonitorStatus::FailedConnection, "연결 오류", 18},
        {MonitorStatus::Preparing, "서버 확인 중", 17},
        {MonitorStatus::Collecting, "수집 중", 16},
        {MonitorStatus::Paused, "일시정지", 17},
        {MonitorStatus::Stopped, "중지", 10},
        {MonitorStatus::Disconnected, "연결 종료", 18},
        {std::nullopt, "중지", 10},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(monitor_status_source_label(c.status), c.label);
        EXPECT_EQ(monitor_status_palette_index(c.status), c.colour) << c.label;
    }
    // Failure statuses share their byte values with CollectError, and failure_kind undoes
    // failed_with. A new error kind has to keep the two enums aligned and raise the bound of this
    // loop.
    for (std::uint8_t kind = 0; kind < 5; ++kind) {
        const auto status = failed_with(static_cast<CollectError>(kind));
        EXPECT_EQ(static_cast<std::uint8_t>(status), kind);
        EXPECT_TRUE(is_failure(status));
        EXPECT_EQ(failure_kind(status), static_cast<CollectError>(kind));
    }
    EXPECT_FALSE(is_failure(MonitorStatus::Preparing));
    // Byte 9 is still a status and 10 no longer is. A byte without a status gives an empty result,
    // which the table above shows with the label and colour of Stopped.
    EXPECT_EQ(monitor_status_of_byte(kNoMonitorStatus), std::nullopt);
    EXPECT_EQ(monitor_status_of_byte(10), std::nullopt);
    EXPECT_EQ(monitor_status_of_byte(9), MonitorStatus::Disconnected);
    EXPECT_EQ(monitor_status_label(vorlinth_i18n::UiLanguage::Ko, MonitorStatus::Collecting), "수집 중");
}

}  // namespace
}  // namespace vorlinth_monitoring
