// The dashboard's decisions as plain data: ranges, columns, the chart's
// geometry and the tiles' texts.
#include "vorlinth_desktop/monitoring/dashboard/dashboard_layout.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_monitoring/monitor_format.hpp"

namespace vorlinth_desktop {

using vorlinth_monitoring::MonitorClock;
using vorlinth_monitoring::MonitorSample;

// Turns monitor data into what the dashboard draws: range and column choices, tile texts, and
// charts reduced to ages and values. resource_chart_points and network_chart_points start from the
// same frame and fill it from either the stored history or the recent samples; the helpers for
// plotted value, x, y and joining then place those points on screen. A missing metric stays an
// empty optional all the way, so a text shows a dash and a line breaks instead of showing a false
// zero. Nothing here keeps state, and apart from dashboard_unix_now the time comes in as a
// parameter.
DashboardRange dashboard_range(std::uint8_t range) {
    switch (range) {
        // Label, window and longest gap, the last two in seconds: the hour's line breaks only
        // where neighbouring points lie more than 180 s apart.
        case 1: return {"1시간", 3'600, 180};
        case 2: return {"6시간", 21'600, 180};
        case 3: return {"24시간", 86'400, 180};
        default: return {"10분", 600, 15};
    }
}

// 1, 2 and 4 all divide the four tiles, so no row is left part filled; a width of 899 still gives
// 2.
std::size_t dashboard_tile_columns(float width) {
    if (width >= 900) return 4;
    if (width >= 480) return 2;
    return 1;
}

bool dashboard_cards_side_by_side(float width) {
    return width >= 800;
}

bool chart_draws_dots(std::size_t points) {
    return points <= kChartDotLimit;
}

std::optional<double> chart_plotted_value(std::optional<double> value, float age, float window) {
    if (!value || !std::isfinite(*value) || *value < 0) return std::nullopt;
    // Written as a negated range test so that a NaN age, which fails both comparisons, is dropped
    // too.
    if (!(age >= 0 && age <= window)) return std::nullopt;
    // Negative zero passes the test for values below zero, so it is turned into plain zero here.
    return *value == 0 ? 0.0 : *value;
}

// Age 0 sits on the right edge and age `window` on the left: from 4 to 604 with a window of 600,
// age 150 lands at 454.
float chart_point_x(float left, float right, float age, float window) {
    return right - (right - left) * age / window;
}

// Needs a top value above zero, as it divides by it. With top 4, bottom 136 and 25 of 100, y is
// 136 - 0.25 * 132 = 103; values over the top stay on the upper edge.
float chart_point_y(float top, float bottom, double value, double top_value) {
    const double share = std::clamp(value / top_value, 0.0, 1.0);
    return bottom - static_cast<float>(share) * (bottom - top);
}

// Expects the older point first. With a longest gap of 15, ages 40 and 20 stay apart, while 30 and
// 15 are joined.
bool chart_points_joined(float previous_age, float age, float longest_gap) {
    return previous_age - age <= longest_gap;
}

// The subtraction is unsigned: 8 in total with 10 available would wrap to a huge number, so it
// gives 0.
std::uint64_t bytes_in_use(std::uint64_t total, std::uint64_t available) {
    return available > total ? 0 : total - available;
}

// Disks without a share are passed over, and the result is empty when none has one. The index
// refers to the snapshot's own disk list.
std::optional<std::size_t> largest_disk_index(const vorlinth_monitoring::RawSnapshot& snapshot) {
    std::optional<std::size_t> largest;
    double largest_share = 0;
    for (std::size_t i = 0; i < snapshot.disks.size(); ++i) {
        const auto share = vorlinth_monitoring::disk_used_percent(snapshot.disks[i]);
        if (!share) continue;
        // At least as full replaces: of equal shares the later disk is named.
        if (!largest || *share >= largest_share) {
            largest = i;
            largest_share = *share;
        }
    }
    return largest;
}

std::optional<InterfaceRateSums> interface_rate_sums(const MonitorSample& sample) {
    if (sample.interface_rates.empty()) return std::nullopt;
    InterfaceRateSums sums;
    for (const auto& rate : sample.interface_rates) {
        // One unknown rate voids the whole sum, since a total of the remaining interfaces would
        // read too low.
        if (!rate.received_per_sec || !rate.sent_per_sec) return std::nullopt;
        sums.received_per_sec += *rate.received_per_sec;
        sums.sent_per_sec += *rate.sent_per_sec;
    }
    return sums;
}

bool monitor_values_stale(vorlinth_monitoring::MonitorStatus status, const MonitorSample& latest,
                          MonitorClock::time_point now) {
    if (status != vorlinth_monitoring::MonitorStatus::Collecting) return true;
    // A sample stamped later than `now` counts as fresh, and so does one exactly kMonitorStaleAge
    // old.
    return now > latest.taken_at && now - latest.taken_at > kMonitorStaleAge;
}

// Both parts are floored before formatting, because {:.0f} rounds: 7'199 s must read "1h 59m", not
// "2h 59m". Hours run on past a day, so 93'784 s gives "26h 3m".
std::string uptime_hours_minutes(double seconds) {
    const double hours = std::floor(seconds / 3600);
    const double minutes = std::fmod(std::floor(seconds / 60), 60);
    return fmt::format("{:.0f}h {:.0f}m", hours, minutes);
}

std::string percent_text(std::optional<double> percent) {
    return percent ? fmt::format("{:.1f}%", *percent) : std::string("\u2014");
}

std::string rate_text(std::optional<double> bytes_per_second) {
    // The dash stands alone here, without the "/s".
    if (!bytes_per_second) return "\u2014";
    return vorlinth_monitoring::format_bytes(*bytes_per_second) + "/s";
}

std::array<DashboardTile, 4> dashboard_tiles(const MonitorSample& latest, vorlinth_i18n::UiLanguage language) {
    const auto& raw = latest.raw_snapshot;
    const std::string none = "\u2014";
    std::array<DashboardTile, 4> tiles;
    tiles[0] = {.label = "CPU", .value = percent_text(latest.cpu_percent), .caption = "10m",
                .percent = latest.cpu_percent};

    const auto memory = vorlinth_monitoring::memory_used_percent(raw);
    std::string memory_caption = none;
    // raw.memory is dereferenced only once a used percentage exists; otherwise the caption stays a
    // dash.
    if (memory)
        memory_caption = fmt::format(
            "{} / {}",
            vorlinth_monitoring::format_bytes(static_cast<double>(bytes_in_use(raw.memory->total, raw.memory->available))),
            vorlinth_monitoring::format_bytes(static_cast<double>(raw.memory->total)));
    tiles[1] = {.label = "RAM", .value = percent_text(memory), .caption = memory_caption, .percent = memory};

    DashboardTile disk{.label = std::string(vorlinth_i18n::translate(language, "최대 디스크")), .value = none,
                       .caption = none, .percent = std::nullopt};
    if (const auto index = largest_disk_index(raw)) {
        const auto& fullest = raw.disks[*index];
        // The index only ever names a disk that has a share, so the fallback of 0 is not expected
        // to show.
        const double percent = vorlinth_monitoring::disk_used_percent(fullest).value_or(0);
        disk.value = percent_text(percent);
        disk.caption = fullest.name;
        disk.percent = percent;
    }
    tiles[2] = std::move(disk);

    DashboardTile network{.label = std::string(vorlinth_i18n::translate(language, "네트워크")), .value = none,
                          .caption = "RX / TX " + none, .percent = std::nullopt};
    // Both directions are filled in together or not at all, as the sums are all or nothing. The
    // percent stays empty, so this tile gets no bar.
    if (const auto sums = interface_rate_sums(latest)) {
        network.value = "RX " + rate_text(sums->received_per_sec);
        network.caption = "TX " + rate_text(sums->sent_per_sec);
    }
    tiles[3] = std::move(network);
    return tiles;
}

// A sample taken after `now` gets age 0, as chart_plotted_value would drop a negative age.
static float dashboard_sample_age(const MonitorSample& sample, MonitorClock::time_point now) {
    if (sample.taken_at >= now) return 0;
    return std::chrono::duration<float>(now - sample.taken_at).count();
}

// A history point stands for a whole minute and is placed at its middle: start 1'200 seen at 1'290
// has age 60. The comparison comes first because the unsigned difference would wrap while that
// middle is still ahead.
static float dashboard_history_age(std::uint64_t minute_start, std::uint64_t now_unix) {
    const std::uint64_t middle = minute_start + 30;
    return middle >= now_unix ? 0.0f : static_cast<float>(now_unix - middle);
}

static std::optional<double> dashboard_widen(std::optional<float> value) {
    if (!value) return std::nullopt;
    return static_cast<double>(*value);
}

// Ranges 1 to 3 draw the history; 0 and anything unknown the recent samples.
static bool dashboard_reads_history(std::uint8_t range) {
    return range != 0 && range < kDashboardRangeCount;
}

// The history points as chart points, two of their metrics as the series.
static void dashboard_history_points(DashboardChart& chart, std::span<const vorlinth_monitoring::HistoryPoint> history,
                                     std::uint64_t now_unix, std::optional<float> vorlinth_monitoring::HistoryPoint::*first,
                                     std::optional<float> vorlinth_monitoring::HistoryPoint::*second) {
    chart.points.reserve(history.size());
    for (const auto& point : history)
        chart.points.push_back({.first = dashboard_widen(point.*first), .age = dashboard_history_age(point.t, now_unix),
                                .second = dashboard_widen(point.*second)});
}

static DashboardChart dashboard_chart_frame(std::uint8_t range, vorlinth_i18n::UiLanguage language) {
    // An unknown range is turned into 0 here, so the window and label match the recent samples
    // that are drawn for it.
    const DashboardRange shown = dashboard_range(dashboard_reads_history(range) ? range : 0);
    return {.points = {}, .window = shown.window, .longest_gap = shown.longest_gap,
            .label = std::string(vorlinth_i18n::translate(language, shown.label)), .top_value = 100};
}

DashboardChart resource_chart_points(std::uint8_t range, std::span<const vorlinth_monitoring::SharedSample> recent,
                                     std::span<const vorlinth_monitoring::HistoryPoint> history,
                                     MonitorClock::time_point now, std::uint64_t now_unix,
                                     vorlinth_i18n::UiLanguage language) {
    DashboardChart chart = dashboard_chart_frame(range, language);
    if (dashboard_reads_history(range)) {
        dashboard_history_points(chart, history, now_unix, &vorlinth_monitoring::HistoryPoint::cpu,
                                 &vorlinth_monitoring::HistoryPoint::mem);
        return chart;
    }
    // recent_resource_points works out the ages itself from `now`, unlike the network chart, which
    // uses dashboard_sample_age.
    const std::vector<vorlinth_monitoring::SharedSample> samples(recent.begin(), recent.end());
    for (const auto& point : vorlinth_monitoring::recent_resource_points(samples, now))
        chart.points.push_back({.first = point.cpu_percent, .age = point.age_seconds, .second = point.memory_percent});
    return chart;
}

DashboardChart network_chart_points(std::uint8_t range, std::span<const vorlinth_monitoring::SharedSample> recent,
                                    std::span<const vorlinth_monitoring::HistoryPoint> history,
                                    MonitorClock::time_point now, std::uint64_t now_unix,
                                    vorlinth_i18n::UiLanguage language) {
    DashboardChart chart = dashboard_chart_frame(range, language);
    if (dashboard_reads_history(range)) {
        dashboard_history_points(chart, history, now_unix, &vorlinth_monitoring::HistoryPoint::rx,
                                 &vorlinth_monitoring::HistoryPoint::tx);
    } else {
        chart.points.reserve(recent.size());
        for (const auto& sample : recent) {
            ChartPoint point{.first = std::nullopt, .age = dashboard_sample_age(*sample, now), .second = std::nullopt};
            if (const auto sums = interface_rate_sums(*sample)) {
                point.first = sums->received_per_sec;
                point.second = sums->sent_per_sec;
            }
            // A sample without sums is still added, with both series empty, so the line breaks
            // there instead of bridging the hole.
            chart.points.push_back(point);
        }
    }
    // Must follow the filling of the points, as it replaces the frame's 100 with a scale read from
    // them.
    chart.top_value = network_chart_top(chart.points, chart.window);
    return chart;
}

// Starts at 1 so that an idle or empty chart still has a scale chart_point_y can divide by.
double network_chart_top(std::span<const ChartPoint> points, float window) {
    double top = 1;
    for (const auto& point : points) {
        // Points outside the window are not drawn, so an old peak must not flatten the visible
        // line.
        if (point.age > window) continue;
        for (const auto& value : {point.first, point.second})
            if (value && std::isfinite(*value)) top = std::max(top, *value);
    }
    return top;
}

// Whole Unix seconds, the scale of the history's timestamps; a clock set before the epoch gives 0
// instead of wrapping.
std::uint64_t dashboard_unix_now() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    if (since.count() < 0) return 0;
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(since).count());
}

}  // namespace vorlinth_desktop
