// The dashboard's, console's and rail panel's decisions on plain data.
#include "vorlinth_desktop/monitoring/dashboard/dashboard_layout.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "vorlinth_desktop/monitoring/host_monitor_page.hpp"
#include "vorlinth_desktop/monitoring/session_monitor_panel.hpp"
#include "vorlinth_monitoring/monitor_format.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_i18n::UiLanguage;
using vorlinth_monitoring::InterfaceRate;
using vorlinth_monitoring::MonitorClock;
using vorlinth_monitoring::MonitorSample;
using vorlinth_monitoring::MonitorStatus;

// The boundaries are inclusive at 480 and 900. The widths 479.9 and 899.9 catch an implementation
// that rounds before comparing, since either would then move up a step. A width of 0 still gives
// one column, not none.
TEST(DashboardLayout, TilesTakeFourColumnsFrom900PointsTwoFrom480ElseOne) {
    const struct {
        float width;
        std::size_t columns;
    } cases[] = {{479, 1}, {479.9f, 1}, {480, 2}, {899, 2}, {899.9f, 2}, {900, 4}, {1400, 4}, {0, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(dashboard_tile_columns(c.width), c.columns) << c.width;
}

// 799.5 must stay on the stacked side: rounding the width to 800 before the comparison would fail
// here.
TEST(DashboardLayout, CardsSitSideBySideFrom800Points) {
    EXPECT_FALSE(dashboard_cards_side_by_side(799));
    EXPECT_FALSE(dashboard_cards_side_by_side(799.5f));
    EXPECT_TRUE(dashboard_cards_side_by_side(800));
    EXPECT_TRUE(dashboard_cards_side_by_side(1200));
}

// Windows and gaps are in seconds. Range 0 allows a 15 second gap and the longer ranges 180. Codes
// outside 0 to 3, tried here with 4 and 255, fall back to range 0 instead of failing.
TEST(DashboardLayout, RangesHaveTheirWindowsGapsAndLabels) {
    const struct {
        std::uint8_t range;
        std::string_view label;
        float window;
        float gap;
    } cases[] = {{0, "10분", 600, 15},       {1, "1시간", 3'600, 180}, {2, "6시간", 21'600, 180},
                 {3, "24시간", 86'400, 180}, {4, "10분", 600, 15},      {255, "10분", 600, 15}};
    // The range is a std::uint8_t, which a stream prints as a character, so the messages cast it
    // to int to stay readable.
    for (const auto& c : cases) {
        const auto range = dashboard_range(c.range);
        EXPECT_EQ(range.label, c.label) << int(c.range);
        EXPECT_EQ(range.window, c.window) << int(c.range);
        EXPECT_EQ(range.longest_gap, c.gap) << int(c.range);
    }
}

// A value is dropped when it is missing, negative, not finite, or its age lies outside 0 to 600,
// both ends included. A value of 150 passes unchanged, because holding it at the top edge is the
// job of chart_point_y.
TEST(DashboardLayout, ChartPlotsPresentFiniteNonNegativeValuesWithinTheWindow) {
    const struct {
        std::optional<double> value;
        float age;
        std::optional<double> plotted;
    } cases[] = {
        {50, 0, 50},
        {50, 600, 50},  // on the left edge
        {50, 600.01f, std::nullopt},
        {50, -0.01f, std::nullopt},
        {std::nullopt, 10, std::nullopt},
        {-1, 10, std::nullopt},
        {-0.0, 10, 0.0},
        {std::numeric_limits<double>::quiet_NaN(), 10, std::nullopt},
        {std::numeric_limits<double>::infinity(), 10, std::nullopt},
        {150, 10, 150},
    };
    for (const auto& c : cases) {
        const auto plotted = chart_plotted_value(c.value, c.age, 600);
        // -99 only stands for a missing value in the failure message; it is not passed to the
        // function.
        EXPECT_EQ(plotted, c.plotted) << c.value.value_or(-99) << " at " << c.age;
        if (plotted) {
            // -0.0 equals 0.0, so the comparison above cannot tell them apart. The sign bit is
            // checked separately to make sure a negative zero comes back as plain zero.
            EXPECT_FALSE(std::signbit(*plotted));
        }
    }
}

// Range 1 takes its points from the history, so the recent samples are empty here. History times
// are whole seconds compared with the integer now, while the MonitorClock time is a separate
// argument.
TEST(DashboardLayout, AnHourPointWhoseMinuteStarted90SecondsAgoSits60SecondsFromTheRightEnd) {
    const std::uint64_t now = 1'800'000'000;
    const vorlinth_monitoring::HistoryPoint point{
        .t = now - 90, .cpu = 40.0f, .mem = 20.0f, .disk = {}, .rx = {}, .tx = {}};
    const auto chart = resource_chart_points(1, {}, std::span(&point, 1), MonitorClock::now(), now, UiLanguage::Ko);
    ASSERT_EQ(chart.points.size(), 1u);
    // The age is not simply now minus t: a point stamped 90 seconds ago is plotted at 60, and the
    // one stamped 10 seconds ago further down at 0.
    EXPECT_EQ(chart.points[0].age, 60);
    EXPECT_EQ(chart.window, 3'600);
    EXPECT_EQ(chart.longest_gap, 180);
    EXPECT_EQ(chart.label, "1시간");
    // A plot 3,600 points wide: one point per second of the window.
    EXPECT_FLOAT_EQ(chart_point_x(0, 3'600, chart.points[0].age, chart.window), 3'540);
    // Age 0 maps to the right edge and an age equal to the window to the left edge, so time runs
    // left to right. Above, 60 of 3,600 seconds on a plot 3,600 wide gives 3,600 - 60 = 3,540.
    EXPECT_FLOAT_EQ(chart_point_x(10, 110, 0, 600), 110);
    EXPECT_FLOAT_EQ(chart_point_x(10, 110, 600, 600), 10);
    // A minute that has not ended yet sits at the right end, not beyond.
    const vorlinth_monitoring::HistoryPoint open{.t = now - 10, .cpu = 1.0f, .mem = {}, .disk = {}, .rx = {}, .tx = {}};
    EXPECT_EQ(resource_chart_points(1, {}, std::span(&open, 1), MonitorClock::now(), now, UiLanguage::Ko).points[0].age,
              0);
}

// The arguments are top edge, bottom edge, value and top value. Half of the top value lands
// halfway: 110 - 50 / 100 * 100 = 60. Without the limit, 150 would land at -40, outside the plot.
TEST(DashboardLayout, ValuesAboveTheTopSitOnTheTopEdge) {
    EXPECT_FLOAT_EQ(chart_point_y(10, 110, 150, 100), 10);
    EXPECT_FLOAT_EQ(chart_point_y(10, 110, 100, 100), 10);
    EXPECT_FLOAT_EQ(chart_point_y(10, 110, 50, 100), 60);
    EXPECT_FLOAT_EQ(chart_point_y(10, 110, 0, 100), 110);
}

// The older point's age comes first, then the newer one's, then the longest gap. The limit is
// inclusive: 400 - 220 = 180 is joined, 400 - 219 = 181 leaves a break in the line.
TEST(DashboardLayout, NeighboursAreJoinedUpToTheLongestGap) {
    EXPECT_TRUE(chart_points_joined(30, 15, 15));
    EXPECT_FALSE(chart_points_joined(30.5f, 15, 15));
    EXPECT_TRUE(chart_points_joined(400, 220, 180));
    EXPECT_FALSE(chart_points_joined(400, 219, 180));
}

TEST(DashboardLayout, DotsAreDrawnUpTo240Points) {
    EXPECT_TRUE(chart_draws_dots(0));
    EXPECT_TRUE(chart_draws_dots(240));
    EXPECT_FALSE(chart_draws_dots(241));
    EXPECT_FALSE(chart_draws_dots(1'440));
}

vorlinth_monitoring::Disk dashboard_test_disk(std::string name, std::uint64_t total, std::uint64_t available) {
    return {.name = std::move(name), .total = total, .available = available};
}

// Disks are compared by used share, not by size: 90 of 100 used beats 100 of 200. Equal shares go
// to the later index, and a disk with a total of 0 has no share and is skipped, so a list of only
// such disks gives no index.
TEST(DashboardLayout, TheLargestDiskIsTheFullestOfEqualSharesTheLaterOne) {
    const struct {
        std::vector<vorlinth_monitoring::Disk> disks;
        std::optional<std::size_t> largest;
    } cases[] = {
        {{}, std::nullopt},
        {{dashboard_test_disk("/", 0, 0), dashboard_test_disk("/boot", 0, 0)}, std::nullopt},
        {{dashboard_test_disk("/", 100, 50), dashboard_test_disk("/data", 200, 100)}, 1},
        {{dashboard_test_disk("/", 100, 10), dashboard_test_disk("/data", 200, 100)}, 0},
        {{dashboard_test_disk("/", 0, 0), dashboard_test_disk("/data", 200, 190)}, 1},
        // More available than total counts as empty, not as negative.
        {{dashboard_test_disk("/", 100, 150), dashboard_test_disk("/tmp", 100, 100)}, 1},
    };
    // In the last case, subtracting 150 from 100 in unsigned arithmetic would wrap to a huge used
    // amount and make index 0 win. Counted as empty, it ties at 0% with the second disk, and the
    // later one is chosen.
    for (const auto& c : cases) {
        vorlinth_monitoring::RawSnapshot snapshot;
        snapshot.disks = c.disks;
        EXPECT_EQ(largest_disk_index(snapshot), c.largest) << c.disks.size();
    }
}

// The numbers are picked to give round results: memory is 3072 of 4096 used, or 75%, both disks
// are 50% full, and the rates add up to 2048 received and 1024 sent. Tests that change this sample
// rely on these values and on the order of the interfaces.
MonitorSample dashboard_test_sample() {
    MonitorSample sample;
    sample.raw_snapshot.os = "linux";
    sample.cpu_percent = 12.5;
    sample.raw_snapshot.memory = vorlinth_monitoring::Memory{.total = 4096, .available = 1024};
    sample.raw_snapshot.disks = {dashboard_test_disk("/", 1000, 500), dashboard_test_disk("/data", 2000, 1000)};
    sample.interface_rates = {{"eth0", 1536, 512}, {"lo", 512, 512}};
    return sample;
}

TEST(DashboardLayout, TilesShowCpuMemoryTheLaterOfEqualDisksAndTheNetworkSums) {
    const auto tiles = dashboard_tiles(dashboard_test_sample(), UiLanguage::Ko);
    // A tile holds its title, main text, detail text and an optional percentage.
    EXPECT_EQ(tiles[0], (DashboardTile{"CPU", "12.5%", "10m", 12.5}));
    EXPECT_EQ(tiles[1], (DashboardTile{"RAM", "75.0%", "3.0 KiB / 4.0 KiB", 75.0}));
    EXPECT_EQ(tiles[2], (DashboardTile{"최대 디스크", "50.0%", "/data", 50.0}));
    // The loopback interface counts in the sums: 1536 + 512 is 2.0 KiB/s and 512 + 512 is 1.0
    // KiB/s. Rates have no upper limit to measure against, so this tile carries no percentage.
    EXPECT_EQ(tiles[3], (DashboardTile{"네트워크", "RX 2.0 KiB/s", "TX 1.0 KiB/s", std::nullopt}));
}

// Totals of 0 must give dashes rather than a division by zero. The CPU tile keeps its detail text
// even when its value is missing.
TEST(DashboardLayout, MissingValuesReadAsDashesAndTheNetworkNeedsEveryRate) {
    auto sample = dashboard_test_sample();
    sample.cpu_percent.reset();
    sample.raw_snapshot.memory = vorlinth_monitoring::Memory{.total = 0, .available = 0};
    sample.raw_snapshot.disks = {dashboard_test_disk("/", 0, 0)};
    // Only one send rate is removed, yet the receive text turns to a dash as well: a partial sum
    // would look like a real total.
    sample.interface_rates[1].sent_per_sec.reset();
    const auto tiles = dashboard_tiles(sample, UiLanguage::Ko);
    EXPECT_EQ(tiles[0], (DashboardTile{"CPU", "\u2014", "10m", std::nullopt}));
    EXPECT_EQ(tiles[1], (DashboardTile{"RAM", "\u2014", "\u2014", std::nullopt}));
    EXPECT_EQ(tiles[2], (DashboardTile{"최대 디스크", "\u2014", "\u2014", std::nullopt}));
    EXPECT_EQ(tiles[3], (DashboardTile{"네트워크", "\u2014", "RX / TX \u2014", std::nullopt}));
    // With no interfaces at all the tile also shows a dash, not a rate of zero.
    sample.interface_rates.clear();
    EXPECT_EQ(dashboard_tiles(sample, UiLanguage::Ko)[3].value, "\u2014");
}

// One fixed now is used throughout, so the ages are exact and do not depend on how long the test
// takes.
TEST(DashboardLayout, ValuesAreStaleAfter15SecondsOrWhenNotCollecting) {
    MonitorSample sample;
    const auto now = MonitorClock::now();
    // Each call overwrites taken_at in the shared sample and returns a copy, so no case depends on
    // the age set by an earlier one.
    const auto at = [&](std::chrono::microseconds age) {
        sample.taken_at = now - age;
        return sample;
    };
    // Exactly 15 seconds is still fresh. The next case is one millisecond older and must be stale,
    // which fails if the age is first cut to whole seconds.
    EXPECT_FALSE(monitor_values_stale(MonitorStatus::Collecting, at(std::chrono::seconds(15)), now));
    EXPECT_TRUE(monitor_values_stale(MonitorStatus::Collecting, at(std::chrono::microseconds(15'001'000)), now));
    EXPECT_TRUE(monitor_values_stale(MonitorStatus::Collecting, at(std::chrono::microseconds(15'500'000)), now));
    // The status alone is enough to make values stale: this sample has an age of 0.
    EXPECT_TRUE(monitor_values_stale(MonitorStatus::Paused, at(std::chrono::seconds(0)), now));
    EXPECT_TRUE(monitor_values_stale(MonitorStatus::Preparing, at(std::chrono::seconds(1)), now));
    // A sample stamped after now is fresh.
    sample.taken_at = now + std::chrono::seconds(3);
    EXPECT_FALSE(monitor_values_stale(MonitorStatus::Collecting, sample, now));
}

// Seconds are cut off, not rounded, so 3,599.9 stays at 59 minutes. Hours do not roll over into
// days: 93,900 is 26 * 3,600 + 300, which reads as 26h 5m.
TEST(DashboardLayout, UptimeReadsWholeHoursAndMinutesOfTheHour) {
    const struct {
        double seconds;
        std::string_view text;
    } cases[] = {{0, "0h 0m"}, {59, "0h 0m"}, {60, "0h 1m"}, {3'599.9, "0h 59m"}, {3'661, "1h 1m"}, {93'900, "26h 5m"}};
    for (const auto& c : cases)
        EXPECT_EQ(uptime_hours_minutes(c.seconds), c.text) << c.seconds;
}

vorlinth_monitoring::SharedSample dashboard_test_shared(MonitorClock::time_point taken, std::vector<InterfaceRate> rates) {
    auto sample = std::make_shared<MonitorSample>();
    sample->taken_at = taken;
    sample->interface_rates = std::move(rates);
    return sample;
}

// Range 0 builds its points from the recent samples, so the history is empty and the integer time
// is 0. The 700 second old sample still becomes a point, but its 9,000 must not flatten the
// visible part of the chart.
TEST(DashboardLayout, TheNetworkChartsTopIsTheLargestRateWithinTheWindowAndAtLeastOne) {
    const auto now = MonitorClock::now();
    const std::vector<vorlinth_monitoring::SharedSample> recent{
        dashboard_test_shared(now - std::chrono::seconds(700), {{"eth0", 9'000, 9'000}}),
        dashboard_test_shared(now - std::chrono::seconds(20), {{"eth0", 100, 300}, {"eth1", 50, std::nullopt}}),
        dashboard_test_shared(now - std::chrono::seconds(10), {{"eth0", 200, 400}}),
    };
    const auto chart = network_chart_points(0, recent, {}, now, 0, UiLanguage::Ko);
    ASSERT_EQ(chart.points.size(), 3u);
    EXPECT_FALSE(chart.points[1].first) << "one interface without a send rate hides both sums";
    // A point holds the received sum, its age and the sent sum, in that order.
    EXPECT_EQ(chart.points[2], (ChartPoint{200, 10, 400}));
    EXPECT_EQ(chart.top_value, 400) << "the point older than the window is left out of the top";
    // The floor of 1 applies with no points and with tiny rates such as 0.5, so the vertical scale
    // has a top above zero even on an idle network.
    EXPECT_EQ(network_chart_top({}, 600), 1);
    const ChartPoint tiny{0.25, 1, 0.5};
    EXPECT_EQ(network_chart_top(std::span(&tiny, 1), 600), 1);
}

// The first value is the CPU percentage and the second the used memory: (100 - 25) / 100 gives 75.
TEST(DashboardLayout, TheRecentResourceChartFollowsTheSamples) {
    const auto now = MonitorClock::now();
    auto older = std::make_shared<MonitorSample>();
    older->taken_at = now - std::chrono::seconds(30);
    older->cpu_percent = 10;
    older->raw_snapshot.memory = vorlinth_monitoring::Memory{.total = 100, .available = 25};
    const std::vector<vorlinth_monitoring::SharedSample> recent{older};
    // Range 0 ignores history points even when some are given.
    const vorlinth_monitoring::HistoryPoint point{.t = 5, .cpu = 99.0f, .mem = {}, .disk = {}, .rx = {}, .tx = {}};
    const auto chart = resource_chart_points(0, recent, std::span(&point, 1), now, 1'000, UiLanguage::Ko);
    ASSERT_EQ(chart.points.size(), 1u);
    EXPECT_EQ(chart.points[0].first, 10);
    EXPECT_EQ(chart.points[0].second, 75);
    EXPECT_NEAR(chart.points[0].age, 30, 0.01);
    EXPECT_EQ(chart.window, 600);
    EXPECT_EQ(chart.label, "10분");
}

// While not running, an old failure status changes nothing and only Start is offered beside
// SessionInfo. While running, a missing status is treated like Collecting. The order within each
// list is checked too.
TEST(HostMonitorButtons, PauseAndResumeNeverTogetherRetryOnlyForFailures) {
    using B = HostMonitorButton;
    const struct {
        bool running;
        std::optional<MonitorStatus> status;
        std::vector<B> buttons;
    } cases[] = {
        {false, std::nullopt, {B::Start, B::SessionInfo}},
        {false, MonitorStatus::FailedConnection, {B::Start, B::SessionInfo}},
        {true, std::nullopt, {B::Pause, B::Stop, B::SessionInfo}},
        {true, MonitorStatus::Collecting, {B::Pause, B::Stop, B::SessionInfo}},
        {true, MonitorStatus::Paused, {B::Resume, B::Stop, B::SessionInfo}},
        {true, MonitorStatus::Preparing, {B::Pause, B::Stop, B::SessionInfo}},
        {true, MonitorStatus::FailedUnsupported, {B::Pause, B::Retry, B::Stop, B::SessionInfo}},
        {true, MonitorStatus::FailedConnection, {B::Pause, B::Retry, B::Stop, B::SessionInfo}},
        {true, MonitorStatus::Disconnected, {B::Pause, B::Stop, B::SessionInfo}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(host_monitor_buttons(c.running, c.status), c.buttons)
            << c.running << " " << (c.status ? static_cast<int>(*c.status) : -1);
    // This relies on the numeric values of MonitorStatus: codes 0 to 4 offer Retry, 5 to 9 do not.
    // Reordering the enum or adding a status has to be matched here.
    for (std::uint8_t code = 0; code <= 9; ++code) {
        const auto buttons = host_monitor_buttons(true, static_cast<MonitorStatus>(code));
        EXPECT_EQ(std::ranges::count(buttons, B::Retry), code < 5 ? 1 : 0) << int(code);
        // Adding both counts proves that exactly one of the two is present for each code, so
        // neither both nor none can slip through.
        EXPECT_EQ(std::ranges::count(buttons, B::Pause) + std::ranges::count(buttons, B::Resume), 1) << int(code);
    }
}

// The first entry is the rightmost button. Pause or Resume comes last, and Retry is inserted just
// before Pause, so OpenTab and Stop keep their places when a failure appears.
TEST(SessionMonitorPanel, HeaderButtonsFromTheRightByRunningAndStatus) {
    using B = SessionMonitorButton;
    EXPECT_EQ(session_monitor_header_buttons(false, MonitorStatus::Stopped), (std::vector<B>{B::Start}));
    EXPECT_EQ(session_monitor_header_buttons(true, MonitorStatus::Collecting),
              (std::vector<B>{B::OpenTab, B::Stop, B::Pause}));
    EXPECT_EQ(session_monitor_header_buttons(true, MonitorStatus::Paused),
              (std::vector<B>{B::OpenTab, B::Stop, B::Resume}));
    EXPECT_EQ(session_monitor_header_buttons(true, MonitorStatus::FailedTimedOut),
              (std::vector<B>{B::OpenTab, B::Stop, B::Retry, B::Pause}));
}

// The sample is left at its defaults, so its time is expected to read as format_clock(0). Building
// the expected text with the same function keeps the test independent of how that time is written.
TEST(SessionMonitorPanel, StatusLineNamesTheLastUpdateOnlyWithASample) {
    MonitorSample sample;
    const std::string clock = vorlinth_monitoring::format_clock(0);
    EXPECT_EQ(session_monitor_status_line(UiLanguage::Ko, true, MonitorStatus::Collecting, &sample),
              "수집 중 · 마지막 갱신 " + clock);
    // A null sample is allowed and leaves only the status word. With neither a running monitor nor
    // a status, the line reads as stopped.
    EXPECT_EQ(session_monitor_status_line(UiLanguage::Ko, true, MonitorStatus::Paused, nullptr), "일시정지");
    EXPECT_EQ(session_monitor_status_line(UiLanguage::Ko, false, std::nullopt, nullptr), "중지");
}

}  // namespace
}  // namespace vorlinth_desktop
