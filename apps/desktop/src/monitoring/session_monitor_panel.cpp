// The rail's monitoring page: the collection's header and the host's
// system, disk and network values. It keeps nothing between frames.
#include "vorlinth_desktop/monitoring/session_monitor_panel.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/pixel.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_app_widgets/section_caption.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/monitoring/dashboard/dashboard_layout.hpp"
#include "vorlinth_desktop/monitoring/host_monitor_start.hpp"
#include "vorlinth_desktop/monitoring/metric_row.hpp"
#include "vorlinth_desktop/monitoring/monitor_frame.hpp"
#include "vorlinth_desktop/sessions/session_frame.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_monitoring/monitor_format.hpp"

namespace vorlinth_desktop {

using vorlinth_monitoring::MonitorCommand;
using vorlinth_monitoring::MonitorStatus;

// Draws a host's monitoring page in the rail: a header with status and command buttons, then
// notices and metric rows from the latest sample. session_monitor_panel reads the monitor once at
// the top, and the header and rows work from that copy. The header sends stop, retry, resume and
// pause itself, but returns opening the tab and starting as requests, which the panel carries out
// once the header is drawn. Without a sample the page ends after a hint.
constexpr float kRailMonitorButton = 28;

// The order is from the right edge inwards, since the header places the first entry rightmost. A
// running monitor in a failed state gets OpenTab, Stop, Retry, Pause; one that isn't running gets
// Start alone.
std::vector<SessionMonitorButton> session_monitor_header_buttons(bool running, std::optional<MonitorStatus> status) {
    if (!running) return {SessionMonitorButton::Start};
    std::vector<SessionMonitorButton> buttons{SessionMonitorButton::OpenTab, SessionMonitorButton::Stop};
    if (status && vorlinth_monitoring::is_failure(*status)) buttons.push_back(SessionMonitorButton::Retry);
    // An empty status compares unequal to Paused, so a running monitor without a status offers
    // Pause.
    buttons.push_back(status == MonitorStatus::Paused ? SessionMonitorButton::Resume : SessionMonitorButton::Pause);
    return buttons;
}

// Without a monitor the status argument is ignored and the label for no status is used. The time
// of the last update is added only when there is also a sample.
std::string session_monitor_status_line(vorlinth_i18n::UiLanguage language, bool has_monitor,
                                        std::optional<MonitorStatus> status,
                                        const vorlinth_monitoring::MonitorSample* latest) {
    const std::string text(vorlinth_monitoring::monitor_status_label(language, has_monitor ? status : std::nullopt));
    if (!has_monitor || latest == nullptr) return text;
    return fmt::format("{} · {} {}", text, vorlinth_i18n::translate(language, "마지막 갱신"),
                       vorlinth_monitoring::format_clock(latest->wall_clock_ms));
}

// Draws a dot and one line of text, both centred vertically in the given room. Text that is cut
// shows whole on hover.
void monitor_status_badge(ui_toolkit::Ui& ui, const std::string& line, ui_toolkit::Color dot, ui_toolkit::Color text) {
    const ui_toolkit::Rect room = ui.available();
    // In a room 28 high the dot, 7 across, runs from 10.5 to 17.5. The text starts 6 after it, 13
    // from the left edge.
    const ui_toolkit::Rect mark = ui_toolkit::Rect::from_min_size({room.min.x, room.center().y - 3.5f}, {7, 7});
    auto painter = ui.painter();
    if (ui.visible()) painter.circle(mark.center(), 3.5f, dot);
    ui.child({{mark.max.x + 6, room.min.y}, room.max}, ui.make_id("status-line"), [&](ui_toolkit::Ui& right) {
        const ui_toolkit::Rect inner = right.available();
        auto job = ui_toolkit::TextJob::simple(line, {.size = 12, .color = text});
        job.wrap = false;
        job.max_rows = 1;
        job.wrap_width = std::max(inner.width(), 1.0f);
        const auto laid = right.layout(job);
        const ui_toolkit::Rect at =
            ui_toolkit::Rect::from_min_size({inner.min.x, inner.center().y - laid->size.y / 2}, laid->size);
        right.painter().text(at.min, laid);
        const ui_toolkit::Id id = right.make_id("badge");
        const auto hover = right.interact(at, id, ui_toolkit::Sense::hover_only());
        if (laid->elided)
            kestrune_ui_kit::hover_tooltip(right, hover,
                                           kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(right.ctx())), line);
        right.describe(id, ui_toolkit::AccessRole::Label, line, at);
    });
    // Reports the full room as used, however short the text is.
    ui.mark_used(room);
}

// What the header asked the panel to do after it is drawn.
struct SessionMonitorRequests {
    // Both stay false unless their button was drawn and clicked in this frame.
    bool open_tab = false;
    bool start = false;
};

// Buttons are placed from the right and the badge gets the rest, so the status text is what gives
// way in a narrow rail.
static SessionMonitorRequests session_monitor_header(DesktopApp& app, ui_toolkit::Ui& ui, const std::string& line,
                                                     ui_toolkit::Color color, std::optional<MonitorStatus> status,
                                                     bool running, bool source_ok, const vorlinth_domain::Uuid& host) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const ui_toolkit::Rect row = ui.allocate({ui.available().width(), kRailMonitorButton});
    SessionMonitorRequests requests;
    // The right edge of the next button. With the row ending at 300, the first button spans 272 to
    // 300 and the next one ends at 270.
    float right = row.max.x;
    for (const SessionMonitorButton button : session_monitor_header_buttons(running, status)) {
        const ui_toolkit::Rect square{{right - kRailMonitorButton, row.min.y}, {right, row.max.y}};
        right = square.min.x - 2;
        // Returns whether the button was clicked. Its id is derived from the button's own value
        // and not its position, so it stays the same when Retry appears or goes.
        const auto draw = [&](vorlinth_app_widgets::AppIcon icon, std::string_view label, bool enabled) {
            bool clicked = false;
            ui.child(square, ui.make_id("rail-monitor-button").with(static_cast<std::uint64_t>(button)),
                     [&](ui_toolkit::Ui& at) {
                         const std::string text = vorlinth_i18n::translate_current(label);
                         const auto response =
                             vorlinth_app_widgets::app_icon_button(at, icon, text, enabled, kRailMonitorButton, false);
                         // A disabled button is also marked as such for accessibility, and the
                         // line below drops its click.
                         if (!enabled) at.mark_access_disabled(response.id);
                         clicked = enabled && response.clicked;
                     });
            return clicked;
        };
        switch (button) {
            case SessionMonitorButton::OpenTab:
                requests.open_tab = draw(vorlinth_app_widgets::AppIcon::OpenExternal, "모니터링 탭 열기", true);
                break;
            case SessionMonitorButton::Stop:
                if (draw(vorlinth_app_widgets::AppIcon::Stop, "중지", true))
                    send_host_monitor_command(app, host, MonitorCommand::Stop);
                break;
            // Retry and Resume both send Run, but only Resume also queues a Collection event for
            // the workspace.
            case SessionMonitorButton::Retry:
                if (draw(vorlinth_app_widgets::AppIcon::Refresh, "다시 시도", true))
                    send_host_monitor_command(app, host, MonitorCommand::Run);
                break;
            case SessionMonitorButton::Resume:
                if (draw(vorlinth_app_widgets::AppIcon::Play, "계속", true)) {
                    send_host_monitor_command(app, host, MonitorCommand::Run);
                    // Queued whether or not the command reached the task.
                    app.workspace.shared->placement_events.push_back(
                        {.event = workspace_records::WorkspaceEvent::Collection, .host = host, .session = std::nullopt});
                }
                break;
            case SessionMonitorButton::Pause:
                if (draw(vorlinth_app_widgets::AppIcon::Pause, "일시정지", true))
                    send_host_monitor_command(app, host, MonitorCommand::Pause);
                break;
            case SessionMonitorButton::Start:
                // Start is enabled only while there is a source session to collect from.
                requests.start = draw(vorlinth_app_widgets::AppIcon::Play, "수집 시작", source_ok);
                break;
        }
    }
    // Four buttons in a row from 0 to 300 leave the right edge at 180, so the badge ends at 176.
    // The bound keeps it at least 1 wide.
    ui.child({row.min, {std::max(row.min.x + 1, right - 4), row.max.y}}, ui.make_id("rail-monitor-badge"),
             [&](ui_toolkit::Ui& left) { monitor_status_badge(left, line, color, palette.text_muted); });
    return requests;
}

// The header is drawn from values read before any click is handled, so a command sent from it can
// show in the status line in a later frame at the earliest.
void session_monitor_panel(DesktopApp& app, const vorlinth_domain::Uuid& host, std::size_t session_index,
                           ui_toolkit::Ui& ui, std::optional<vorlinth_monitoring::MonitorClock::time_point> now) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto language = vorlinth_i18n::current_language();
    const auto source = find_monitor_source(app, host, session_index);
    const auto* monitor = app.monitoring.monitor(host);
    std::optional<vorlinth_monitoring::MonitorSnapshot> state;
    // Read even when the monitor isn't running, so its last values stay on the page below the
    // Start button.
    if (monitor) state = vorlinth_monitoring::read_monitor_snapshot(*monitor);
    const bool running = monitor && monitor->running();
    const std::optional<MonitorStatus> status =
        state ? std::optional(state->collection_status) : std::nullopt;
    // Points into the sample held by state, so it is valid only as long as that local is. A
    // non-null pointer also means state has a value.
    const vorlinth_monitoring::MonitorSample* latest = state ? state->latest_sample.get() : nullptr;
    const std::string line = session_monitor_status_line(language, monitor != nullptr, status, latest);
    const ui_toolkit::Color color = monitor_status_color(palette, status);

    const auto requests = session_monitor_header(app, ui, line, color, status, running, source.has_value(), host);
    ui.add_space(6);
    {
        const ui_toolkit::Rect strip = ui.allocate({ui.available().width(), 1});
        const float ppp = ui.pixels_per_point();
        // A stroke is centred on its coordinate, so y is put half a physical pixel past a pixel
        // edge. The line then fills one row of pixels instead of blurring over two.
        const float y = kestrune_ui_kit::snap_to_pixel(strip.center().y - 0.5f / ppp, ppp) + 0.5f / ppp;
        auto painter = ui.painter();
        // One physical pixel thick, which is 0.5 at two pixels per point, and drawn 14 past the
        // strip on both sides.
        painter.line({strip.min.x - 14, y}, {strip.max.x + 14, y}, {.width = 1.0f / ppp, .color = palette.separator});
    }
    // The source is tested again because it is dereferenced here.
    if (requests.start && source) start_host_monitor(app, host, *source, session_gui_context(ui));
    if (requests.open_tab) {
        auto& tabs = app.monitoring.monitor_tabs;
        // A host is listed once; asking again only switches to its existing tab.
        if (std::ranges::find(tabs, host) == tabs.end()) tabs.push_back(host);
        app.current_tab = {DesktopTab::HostMonitor{host}};
    }
    // The hint depends on whether a source session was found. Everything below dereferences latest
    // and relies on this return.
    if (latest == nullptr) {
        ui.add_space(8);
        monitor_label(
            ui,
            vorlinth_i18n::translate_current(source ? "연결된 SSH 세션만 수집합니다" : "연결된 SSH 세션을 선택하세요"),
            {.size = 12, .color = palette.text_faint});
        return;
    }
    // Requested only once there is a sample, so the stale notice can appear even if no new data or
    // input arrives.
    ui.request_repaint_after(1.0);
    // Turns off the automatic spacing, so the gaps between rows come from explicit add_space calls
    // and the widgets themselves.
    ui.set_spacing(0);
    const auto& raw = latest->raw_snapshot;
    const ui_toolkit::TextFormat notice{.size = 12, .color = palette.warning};
    // Reading state is valid here because latest was found non-null. The caller's time, if given,
    // replaces the clock.
    if (monitor_values_stale(state->collection_status, *latest, now.value_or(vorlinth_monitoring::MonitorClock::now()))) {
        ui.add_space(4);
        monitor_label(ui, vorlinth_i18n::translate_current("갱신 지연"), notice);
    }
    if (!raw.unavailable.empty()) {
        ui.add_space(4);
        monitor_label(ui,
                      fmt::format("{}: {}", vorlinth_i18n::translate_current("일부 지표를 사용할 수 없습니다"),
                                  fmt::join(raw.unavailable, ", ")),
                      notice);
    }
    if (raw.permission_denied) {
        ui.add_space(4);
        monitor_label(ui, vorlinth_i18n::translate_current("권한 부족"), notice);
    }

    // Each limit is passed to metric_row as warn_at, which compares with >=: with a limit of 80, a
    // value of exactly 80 already warns.
    const auto& policy = app.monitoring.preferences.policy;
    vorlinth_app_widgets::section_caption(ui, palette, vorlinth_i18n::translate_current("시스템"), false);
    // With no CPU value the bar is hidden, so the 0 passed in its place is never drawn as a
    // reading.
    metric_row(ui, palette, "CPU", percent_text(latest->cpu_percent), latest->cpu_percent.has_value(),
               latest->cpu_percent.value_or(0), static_cast<double>(policy.cpu));
    const auto memory = vorlinth_monitoring::memory_used_percent(raw);
    // The dereferences of raw.memory rely on memory_used_percent giving a value only when memory
    // data is present.
    const std::string memory_text =
        memory ? fmt::format("{} / {}",
                             vorlinth_monitoring::format_bytes(
                                 static_cast<double>(bytes_in_use(raw.memory->total, raw.memory->available))),
                             vorlinth_monitoring::format_bytes(static_cast<double>(raw.memory->total)))
               : std::string("\u2014");
    metric_row(ui, palette, "RAM", memory_text, memory.has_value(), memory.value_or(0), static_cast<double>(policy.memory));
    // An unknown uptime leaves the row out, unlike RAM, which keeps a dash. The 0 and 100 have no
    // effect on a row without a bar.
    if (raw.uptime)
        metric_row(ui, palette, vorlinth_i18n::translate_current("가동 시간"), uptime_hours_minutes(*raw.uptime), false, 0,
                   100);

    vorlinth_app_widgets::section_caption(ui, palette, vorlinth_i18n::translate_current("디스크"), true);
    // Keeps the section from standing empty under its caption.
    if (raw.disks.empty()) metric_row(ui, palette, "\u2014", "\u2014", false, 0, 100);
    for (const auto& disk : raw.disks) {
        const std::uint64_t used = vorlinth_monitoring::disk_used_bytes(disk);
        // A disk without a percentage still gets its row and amounts, just no bar.
        const auto percent = vorlinth_monitoring::disk_used_percent(disk);
        metric_row(ui, palette, disk.name,
                   fmt::format("{} / {}", vorlinth_monitoring::format_bytes(static_cast<double>(used)),
                               vorlinth_monitoring::format_bytes(static_cast<double>(disk.total))),
                   percent.has_value(), percent.value_or(0), static_cast<double>(policy.disk));
    }

    vorlinth_app_widgets::section_caption(ui, palette, vorlinth_i18n::translate_current("네트워크"), true);
    // Both rows come from one optional, so RX and TX are known or unknown together.
    const auto sums = interface_rate_sums(*latest);
    metric_row(ui, palette, "RX", rate_text(sums ? std::optional(sums->received_per_sec) : std::nullopt), false, 0, 100);
    metric_row(ui, palette, "TX", rate_text(sums ? std::optional(sums->sent_per_sec) : std::nullopt), false, 0, 100);
}

}  // namespace vorlinth_desktop
