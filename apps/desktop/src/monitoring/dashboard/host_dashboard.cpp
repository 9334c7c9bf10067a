// The host dashboard: status card, tiles, range row, charts and detail
// cards, from one read of the host's monitor.
#include "vorlinth_desktop/monitoring/dashboard/host_dashboard.hpp"

#include <algorithm>
#include <cmath>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "vorlinth_app_widgets/access_labels.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"
#include "vorlinth_desktop/monitoring/dashboard/metric_cards.hpp"
#include "vorlinth_desktop/monitoring/monitor_frame.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

// Draws the dashboard from top to bottom: status card, tile rows, range buttons, two charts, then
// disk and network details. show_host_dashboard reads both clocks once and hands the same instants
// down, so all parts of a frame agree on ages and staleness. The range row writes the picked range
// before the charts are built, so a click takes effect in the same frame. show_kept_history reuses
// the row and the charts when only stored history is to be shown. Column layout goes through
// dashboard_columns, for the tiles as for paired cards.
constexpr float kDashboardGap = 8;
constexpr float kDashboardTileHeight = 106;

// Stale values stay readable but lose their emphasis: the number and the bar turn to the muted
// colour instead of vanishing.
void metric_tile(ui_toolkit::Ui& ui, const DashboardTile& tile, bool stale) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    // Taken before anything is drawn, as the filler below is measured from it.
    const float top = ui.available().min.y;
    ui.set_spacing(4);
    monitor_label(ui, tile.label, {.size = 13, .color = palette.text_muted});
    monitor_cut_label(
        ui, tile.value,
        {.size = 24, .weight = ui_toolkit::FontWeight::Bold, .color = stale ? palette.text_muted : palette.text});
    monitor_cut_label(ui, tile.caption, {.size = 13, .color = palette.text_muted});
    // A missing or non-finite percentage gets no bar at all, while 103 is clamped to a full one.
    if (tile.percent && std::isfinite(*tile.percent)) {
        ui.add_space(2);
        monitor_bar(ui, static_cast<float>(std::clamp(*tile.percent / 100.0, 0.0, 1.0)), 6,
                    stale ? palette.text_muted : palette.accent);
    }
    // At least the tile's height, so a row's tiles line up.
    const float used = ui.available().min.y - top;
    // Content 90 high gets 16 more; content already taller than the tile height is left as it is.
    if (used < kDashboardTileHeight) ui.add_space(kDashboardTileHeight - used);
    ui.mark_used({{ui.available().min.x, top}, {ui.available().max.x, top + kDashboardTileHeight}});
}

// Equal columns across the available width, `gap` points apart; each
// column drawn by `column(ui, index)`. The row is as high as its tallest.
static void dashboard_columns(ui_toolkit::Ui& ui, std::size_t count, ui_toolkit::Id id,
                              const std::function<void(ui_toolkit::Ui&, std::size_t)>& column) {
    const ui_toolkit::Rect room = ui.available();
    // `count` must be at least 1, since count - 1 is unsigned and the width is divided by it. A
    // room of 824 with 4 columns loses 24 to gaps, leaving columns of 200 that start at 0, 208,
    // 416 and 624.
    const float width = (room.width() - kDashboardGap * static_cast<float>(count - 1)) / static_cast<float>(count);
    float bottom = room.min.y;
    for (std::size_t i = 0; i < count; ++i) {
        const float left = room.min.x + static_cast<float>(i) * (width + kDashboardGap);
        // Every column starts at the same top and may use the full remaining height; the index in
        // the id keeps the columns' widgets distinct.
        const ui_toolkit::Rect used = ui.child({{left, room.min.y}, {left + width, room.max.y}},
                                               id.with(static_cast<std::uint64_t>(i)),
                                               [&](ui_toolkit::Ui& inner) { column(inner, i); });
        bottom = std::max(bottom, used.max.y);
    }
    // Claims only the height really used, so what follows starts below the tallest column and not
    // at the end of the room.
    ui.allocate({room.width(), bottom - room.min.y});
}

// Two cards side by side where there is room, else one under the other.
static void dashboard_card_pair(ui_toolkit::Ui& ui, std::string_view salt,
                                const std::array<std::function<void(ui_toolkit::Ui&)>, 2>& cards) {
    if (dashboard_cards_side_by_side(ui.available().width())) {
        // The salt keeps the ids of the chart pair and the detail pair apart, as both are drawn in
        // the same parent.
        dashboard_columns(ui, 2, ui.make_id("dashboard-cards").with(salt),
                          [&](ui_toolkit::Ui& column, std::size_t i) { cards[i](column); });
        return;
    }
    for (const auto& card : cards)
        card(ui);
}

void metric_tile_row(ui_toolkit::Ui& ui, std::span<const DashboardTile> tiles, std::size_t columns, bool stale) {
    dashboard_columns(ui, columns, ui.next_auto_id(), [&](ui_toolkit::Ui& column, std::size_t i) {
        // There may be more columns than tiles; the spare ones stay blank, so the tiles keep the
        // width they have in a full row.
        if (i >= tiles.size()) return;
        monitor_frame(column, column.make_id("tile"), [&](ui_toolkit::Ui& frame) { metric_tile(frame, tiles[i], stale); });
    });
}

// `range` is both input and output. Button 0 depends on recent samples and the others on stored
// history, so each kind can be switched off without the other.
void history_range_row(ui_toolkit::Ui& ui, std::uint8_t& range, bool history_enabled, bool recent_enabled) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto language = vorlinth_i18n::current_language();
    const ui_toolkit::Rect room = ui.available();
    const ui_toolkit::Rect used = ui.child({room.min, {room.max.x, room.min.y + 28}}, ui.next_auto_id(),
                                           [&](ui_toolkit::Ui& row) {
        row.set_horizontal(true);
        row.set_spacing(4);
        const std::string caption = vorlinth_i18n::translate_current("기간");
        auto job = ui_toolkit::TextJob::simple(caption, {.size = 13, .color = palette.text_muted});
        const auto laid = row.layout(job);
        const ui_toolkit::Rect at = row.allocate(laid->size);
        row.painter().text(at.min, laid);
        row.describe(row.next_auto_id(), ui_toolkit::AccessRole::Label, caption, at);
        row.add_space(4);
        // The click is kept aside until the loop ends, as each button compares itself with
        // `range`. Written at once, a click on 0 while 1 is shown would leave this frame without
        // an underline: 0 was already checked and 1 would no longer match.
        std::optional<std::uint8_t> picked;
        for (std::uint8_t value = 0; value < kDashboardRangeCount; ++value) {
            const bool enabled = value == 0 ? recent_enabled : history_enabled;
            const auto response = vorlinth_app_widgets::icon_text_button(
                row, vorlinth_app_widgets::ButtonStyle::Ghost, vorlinth_app_widgets::AppIcon::None,
                vorlinth_i18n::translate_current(dashboard_range(value).label), enabled, 28);
            vorlinth_app_widgets::attach_description(
                row, response, vorlinth_app_widgets::history_range_description(language, value, enabled, value == range));
            if (value == range) {
                auto painter = row.painter();
                vorlinth_app_widgets::paint_tab_underline(painter, response.rect, palette.accent);
            }
            // The hint tells the user to turn on 24-hour recording in the settings, which would
            // not help with button 0.
            if (!enabled && value != 0)
                kestrune_ui_kit::hover_tooltip(
                    row, response, kestrune_ui_kit::widget_theme(palette),
                    vorlinth_i18n::translate_current("설정 › 터미널 › 서버 모니터링에서 「24시간 기록 저장」을 켜세요"));
            if (enabled && response.clicked) picked = value;
        }
        if (picked) range = *picked;
    });
    // The parent gives up at least the button height of 28, even if the child reports less.
    ui.allocate({room.width(), std::max(used.height(), 28.0f)});
}

// Draws nothing until a first sample exists.
void show_host_dashboard(ui_toolkit::Ui& ui, const vorlinth_monitoring::MonitorSnapshot& state,
                         const HostDashboardHistory& history) {
    if (!state.latest_sample) return;
    const auto& latest = *state.latest_sample;
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto language = vorlinth_i18n::current_language();
    // Two time scales are needed: the monitor clock for sample ages and staleness, Unix seconds
    // for history points. The caller can fix either one; otherwise the present time is used.
    const auto now = history.now.value_or(vorlinth_monitoring::MonitorClock::now());
    const std::uint64_t now_unix = history.now_unix.value_or(dashboard_unix_now());
    const bool stale = monitor_values_stale(state.collection_status, latest, now);
    // Ages and staleness move on with time alone, so a repaint is asked for even when no new
    // sample arrives.
    ui.request_repaint_after(1.0);
    // Gaps are added by hand from here on. metric_card brings its own space above it, which is why
    // none is added before the cards.
    ui.set_spacing(0);

    metric_card(
        ui, vorlinth_monitoring::monitor_status_label(language, state.collection_status), [&](ui_toolkit::Ui& card) {
            status_card_body(card, latest,
                             {.time_color = palette.text_muted, .warning_color = palette.warning, .stale = stale});
        });

    const auto tiles = dashboard_tiles(latest, language);
    const std::size_t columns = dashboard_tile_columns(ui.available().width());
    // With 2 columns the four tiles start rows at 0 and 2; with 1 column there are four rows.
    for (std::size_t first = 0; first < tiles.size(); first += columns) {
        ui.add_space(kDashboardGap);
        const std::size_t count = std::min(columns, tiles.size() - first);
        metric_tile_row(ui, std::span(tiles).subspan(first, count), columns, stale);
    }

    ui.add_space(kDashboardGap);
    history_range_row(ui, history.range, history.enabled);

    dashboard_chart_cards(ui, history.range, state.recent_samples, history.points, now, now_unix);
    const std::string network_title = vorlinth_i18n::translate_current("네트워크");
    const std::array<std::function<void(ui_toolkit::Ui&)>, 2> details{
        [&](ui_toolkit::Ui& at) {
            metric_card(at, vorlinth_i18n::translate_current("디스크"),
                        [&](ui_toolkit::Ui& card) { disk_card_body(card, latest); });
        },
        [&](ui_toolkit::Ui& at) {
            metric_card(at, network_title, [&](ui_toolkit::Ui& card) { network_card_body(card, latest); });
        },
    };
    dashboard_card_pair(ui, "details", details);
}

// Both charts are built from the same range, data and instants, so their time axes line up.
void dashboard_chart_cards(ui_toolkit::Ui& ui, std::uint8_t range,
                           std::span<const vorlinth_monitoring::SharedSample> recent,
                           std::span<const vorlinth_monitoring::HistoryPoint> points,
                           vorlinth_monitoring::MonitorClock::time_point now, std::uint64_t now_unix) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto language = vorlinth_i18n::current_language();
    const DashboardChart resources = resource_chart_points(range, recent, points, now, now_unix, language);
    const DashboardChart network = network_chart_points(range, recent, points, now, now_unix, language);
    // These colours reach only the legends. metric_line_chart takes accent and success from the
    // palette itself, so a change of colour has to be made in both places.
    const ChartSeriesColors series{.first = palette.accent, .second = palette.success};
    const std::string network_title = vorlinth_i18n::translate_current("네트워크");
    const std::array<std::function<void(ui_toolkit::Ui&)>, 2> charts{
        [&](ui_toolkit::Ui& at) {
            metric_card(at, "CPU / RAM", [&](ui_toolkit::Ui& card) { resource_chart_card_body(card, resources, series); });
        },
        [&](ui_toolkit::Ui& at) {
            metric_card(at, network_title, [&](ui_toolkit::Ui& card) { network_chart_card_body(card, network, series); });
        },
    };
    dashboard_card_pair(ui, "charts", charts);
}

void show_kept_history(ui_toolkit::Ui& ui, std::uint8_t& range,
                       std::span<const vorlinth_monitoring::HistoryPoint> points, std::uint64_t now_unix) {
    if (points.empty()) return;
    // Without samples the last ten minutes show nothing: the hour stands in
    // (the pages with samples keep the ten minutes) until a range is picked.
    std::uint8_t shown = range == 0 ? 1 : range;
    ui.request_repaint_after(1.0);
    ui.add_space(kDashboardGap);
    // The recent range is disabled, so `shown` cannot become 0 through a click.
    history_range_row(ui, shown, true, false);
    if (shown != (range == 0 ? 1 : range)) range = shown;
    // No recent samples are passed, as ranges 1 to 3 read the history.
    dashboard_chart_cards(ui, shown, {}, points, vorlinth_monitoring::MonitorClock::now(), now_unix);
}

}  // namespace vorlinth_desktop
