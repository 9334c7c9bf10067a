// The dashboard's cards and the line chart, drawn by hand on the painter.
#include "vorlinth_desktop/monitoring/dashboard/metric_cards.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/widgets/pixel.hpp"
#include "vorlinth_app_widgets/panel_edges.hpp"
#include "vorlinth_desktop/monitoring/monitor_frame.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_monitoring/monitor_format.hpp"

namespace vorlinth_desktop {

// Fills the dashboard's cards and draws their line chart. metric_card supplies the frame and title
// and then runs a body: status facts, disks, network interfaces, or a legend with a chart under
// it. The chart bodies hand ready-made points to metric_line_chart, which asks the layout helpers
// whether a value can be plotted, where it goes and whether it joins the one before. Bodies only
// read the sample or chart they are given, and show a dash where a figure is missing.
constexpr float kMetricChartHeight = 140;
// Keeps the plotted area off the border on all four sides, leaving 140 - 8 = 132 of height for
// values.
constexpr float kMetricChartInset = 4;
constexpr float kMetricChartLine = 1.5f;
constexpr float kMetricChartDot = 1.5f;

// A byte count, or "—" (so a missing rate still reads "—/s").
static std::string metric_card_bytes(std::optional<double> bytes) {
    return bytes ? vorlinth_monitoring::format_bytes(*bytes) : std::string("\u2014");
}

void card_header(ui_toolkit::Ui& ui, std::string_view title, ui_toolkit::Color color) {
    monitor_label(ui, std::string(title), monitor_title_format(13, color));
}

// The space above belongs to the card, so callers stack cards without adding a gap of their own.
void metric_card(ui_toolkit::Ui& ui, std::string_view title, const std::function<void(ui_toolkit::Ui&)>& body) {
    ui.add_space(8);
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    monitor_frame(ui, ui.next_auto_id(), [&](ui_toolkit::Ui& card) {
        card.set_spacing(8);
        card_header(card, title, palette.text);
        body(card);
    });
}

// Facts are collected in reading order and drawn as one flowing row; uptime and load are left out
// entirely when absent, with no dash in their place.
void status_card_body(ui_toolkit::Ui& ui, const vorlinth_monitoring::MonitorSample& sample,
                      const StatusCardInputs& inputs) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto& raw = sample.raw_snapshot;
    std::vector<MonitorFlowItem> facts;
    facts.push_back({raw.os, {.size = 13, .weight = ui_toolkit::FontWeight::Bold, .color = palette.text}});
    // This is the sample's own time and not the present one, so it shows how old the figures below
    // are.
    facts.push_back({vorlinth_monitoring::format_clock(sample.wall_clock_ms),
                     {.family = ui_toolkit::monospace_family, .size = 12, .color = inputs.time_color}});
    const ui_toolkit::TextFormat plain{.size = 13, .color = palette.text};
    // Tests for presence and not for the value, so an uptime of zero still reads "0h 0m".
    if (raw.uptime)
        facts.push_back({fmt::format("{} · {}", vorlinth_i18n::translate_current("가동 시간"),
                                     uptime_hours_minutes(*raw.uptime)),
                         plain});
    if (raw.load)
        facts.push_back(
            {fmt::format("Load 1/5/15m · {:.2f} / {:.2f} / {:.2f}", (*raw.load)[0], (*raw.load)[1], (*raw.load)[2]),
             plain});
    // Comes last, so the warning follows the facts it qualifies without shifting them.
    if (inputs.stale)
        facts.push_back({vorlinth_i18n::translate_current("갱신 지연"), {.size = 13, .color = inputs.warning_color}});
    monitor_flow_row(ui, facts, 8);
    const ui_toolkit::TextFormat warning{.size = 13, .color = inputs.warning_color};
    // Independent of the permission notice below: both lines can show for the same sample, each on
    // its own.
    if (!raw.unavailable.empty())
        monitor_label(ui,
                      fmt::format("{}: {}", vorlinth_i18n::translate_current("일부 지표를 사용할 수 없습니다"),
                                  fmt::join(raw.unavailable, ", ")),
                      warning);
    if (raw.permission_denied) monitor_label(ui, vorlinth_i18n::translate_current("권한 부족"), warning);
}

void disk_card_body(ui_toolkit::Ui& ui, const vorlinth_monitoring::MonitorSample& sample) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto& disks = sample.raw_snapshot.disks;
    // An empty list gets a single dash, so the card does not look as if it had failed to draw.
    if (disks.empty()) {
        monitor_label(ui, "\u2014", {.size = 13, .color = palette.text});
        return;
    }
    for (const auto& disk : disks) {
        monitor_cut_label(ui, disk.name, {.family = ui_toolkit::monospace_family, .size = 12, .color = palette.text});
        const std::uint64_t used = vorlinth_monitoring::disk_used_bytes(disk);
        monitor_label(ui,
                      fmt::format("{} / {}", vorlinth_monitoring::format_bytes(static_cast<double>(used)),
                                  vorlinth_monitoring::format_bytes(static_cast<double>(disk.total))),
                      {.size = 11, .color = palette.text_muted});
        // Without a percentage a dash takes the place of the bar, while the name and the byte
        // counts above it remain.
        if (const auto percent = vorlinth_monitoring::disk_used_percent(disk))
            monitor_bar(ui, static_cast<float>(*percent / 100), 6, palette.accent);
        else
            monitor_label(ui, "\u2014", {.size = 13, .color = palette.text});
        ui.add_space(4);
    }
}

// Each interface stands for itself here: one with a known RX and no TX still shows its RX beside
// "—/s", whereas the network tile and chart drop the whole sum in that case.
void network_card_body(ui_toolkit::Ui& ui, const vorlinth_monitoring::MonitorSample& sample) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    if (sample.interface_rates.empty()) {
        monitor_label(ui, "\u2014", {.size = 13, .color = palette.text});
        return;
    }
    for (const auto& rate : sample.interface_rates) {
        monitor_cut_label(ui, rate.name,
                          {.family = ui_toolkit::monospace_family,
                           .size = 12,
                           .weight = ui_toolkit::FontWeight::Bold,
                           .color = palette.text});
        monitor_label(ui,
                      fmt::format("RX {}/s · TX {}/s", metric_card_bytes(rate.received_per_sec),
                                  metric_card_bytes(rate.sent_per_sec)),
                      {.family = ui_toolkit::monospace_family, .size = 12, .color = palette.text_muted});
        // A strip 1 high is claimed across the width first, so the separator has room of its own
        // under the text; the last interface gets one as well.
        const ui_toolkit::Rect strip = ui.allocate({ui.available().width(), 1});
        auto painter = ui.painter();
        vorlinth_app_widgets::paint_hairline(painter, true, strip, palette.separator);
    }
}

static void metric_chart_legend(ui_toolkit::Ui& ui, std::string first, std::string second, std::string range,
                                ChartSeriesColors colors) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const std::vector<MonitorFlowItem> items{{std::move(first), {.size = 12, .color = colors.first}},
                                             {std::move(second), {.size = 12, .color = colors.second}},
                                             {std::move(range), {.size = 12, .color = palette.text_muted}}};
    monitor_flow_row(ui, items, 12);
}

void resource_chart_card_body(ui_toolkit::Ui& ui, const DashboardChart& chart, ChartSeriesColors colors) {
    metric_chart_legend(ui, "CPU (%)", "RAM (%)", fmt::format("{} · 0–100%", chart.label), colors);
    // The fixed 100 has to match the "0–100%" in the legend, so the height of a line can be
    // compared from one range to another.
    metric_line_chart(ui, chart.points, chart.window, chart.longest_gap, 100);
}

// The legend and the chart use the same top_value, so the printed upper end is the one the line is
// scaled to. It changes with the traffic in view.
void network_chart_card_body(ui_toolkit::Ui& ui, const DashboardChart& chart, ChartSeriesColors colors) {
    metric_chart_legend(ui, "RX", "TX",
                        fmt::format("{} · 0–{}/s", chart.label, vorlinth_monitoring::format_bytes(chart.top_value)),
                        colors);
    metric_line_chart(ui, chart.points, chart.window, chart.longest_gap, chart.top_value);
}

// Points must come oldest first, as each line runs from the previous point and the gap test
// subtracts the newer age from the older.
void metric_line_chart(ui_toolkit::Ui& ui, std::span<const ChartPoint> points, float window, float longest_gap,
                       double top_value) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    // At least 1 wide, so a collapsed panel does not ask for an empty area.
    const ui_toolkit::Rect rect = ui.allocate({std::max(ui.available().width(), 1.0f), kMetricChartHeight});
    auto painter = ui.painter();
    kestrune_ui_kit::paint_snapped_rect(painter, rect, 6, palette.bg_inset,
                                        {.width = 1, .color = palette.border_strong});
    const float left = rect.min.x + kMetricChartInset;
    const float right = rect.max.x - kMetricChartInset;
    const float top = rect.min.y + kMetricChartInset;
    const float bottom = rect.max.y - kMetricChartInset;
    const float height = bottom - top;
    // Guides at a quarter, half and three quarters of the 132 high plot, at 33, 66 and 99 below
    // its top.
    for (const float share : {0.25f, 0.5f, 0.75f}) {
        const float y = top + height * share;
        painter.line({left, y}, {right, y}, {.width = 1, .color = palette.separator});
    }
    // Comes after the background and guides, so a chart without data still shows as an empty
    // frame.
    if (points.empty()) return;
    const bool dots = chart_draws_dots(points.size()) && ui.visible();
    // Each series makes its own pass with its own previous point, so a hole in one leaves the
    // other's line whole.
    for (const bool first_series : {true, false}) {
        const ui_toolkit::Color color = first_series ? palette.accent : palette.success;
        std::optional<ui_toolkit::Vec2> previous;
        float previous_age = 0;
        for (const auto& point : points) {
            const auto value = chart_plotted_value(first_series ? point.first : point.second, point.age, window);
            if (!value) {
                // Forgets the last point, so 10, missing, 30 gives two separate ends and no line
                // across the hole. Points older than the window land here too, so the line begins
                // at the first one inside it.
                previous.reset();
                continue;
            }
            const ui_toolkit::Vec2 at{chart_point_x(left, right, point.age, window),
                                      chart_point_y(top, bottom, *value, top_value)};
            // previous_age means something only while `previous` is set, hence the order of the
            // two tests.
            if (previous && chart_points_joined(previous_age, point.age, longest_gap))
                painter.line(*previous, at, {.width = kMetricChartLine, .color = color});
            if (dots) painter.circle(at, kMetricChartDot, color);
            // Updated even when no line was drawn, so after a long gap the line starts again from
            // this point.
            previous = at;
            previous_age = point.age;
        }
    }
}

}  // namespace vorlinth_desktop
