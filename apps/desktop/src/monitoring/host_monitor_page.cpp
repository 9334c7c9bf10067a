// The host monitoring page: toolbar over the dashboard, the console view
// or the empty state. It keeps nothing of its own between frames.
#include "vorlinth_desktop/monitoring/host_monitor_page.hpp"

#include <algorithm>
#include <cmath>

#include "kestrune_ui_kit/menus/combo_box.hpp"
#include "kestrune_ui_kit/menus/menu.hpp"
#include "kestrune_ui_kit/menus/menu_choices.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/pixel.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_app_widgets/panel_edges.hpp"
#include "vorlinth_app_widgets/section_caption.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/monitoring/dashboard/host_dashboard.hpp"
#include "vorlinth_desktop/monitoring/fleet/fleet_detail_panel.hpp"
#include "vorlinth_desktop/monitoring/host_monitor_start.hpp"
#include "vorlinth_desktop/monitoring/metric_row.hpp"
#include "vorlinth_desktop/monitoring/monitor_console_view.hpp"
#include "vorlinth_desktop/monitoring/monitor_frame.hpp"
#include "vorlinth_desktop/sessions/session_frame.hpp"
#include "vorlinth_desktop/sessions/session_page.hpp"
#include "vorlinth_desktop/workspace/monitor_placement_menu.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

using vorlinth_monitoring::MonitorCommand;
using vorlinth_monitoring::MonitorStatus;

std::vector<HostMonitorButton> host_monitor_buttons(bool running, std::optional<MonitorStatus> status) {
    std::vector<HostMonitorButton> buttons;
    if (!running) {
        buttons.push_back(HostMonitorButton::Start);
    } else {
        buttons.push_back(status == MonitorStatus::Paused ? HostMonitorButton::Resume : HostMonitorButton::Pause);
        if (status && vorlinth_monitoring::is_failure(*status)) buttons.push_back(HostMonitorButton::Retry);
        buttons.push_back(HostMonitorButton::Stop);
    }
    buttons.push_back(HostMonitorButton::SessionInfo);
    return buttons;
}

std::vector<MonitorSourceEntry> monitor_source_entries(const DesktopApp& app, const vorlinth_domain::Uuid& host) {
    std::vector<MonitorSourceEntry> entries;
    for (const auto& candidate : fleet_source_candidates(app, host)) {
        const auto& session = app.session_registry.sessions[candidate.index];
        entries.push_back({candidate.session_id, candidate.index,
                           session.subtitle.empty() ? session.title : session.title + " · " + session.subtitle});
    }
    return entries;
}

std::string monitor_source_closed_text(const DesktopApp& app, const vorlinth_domain::Uuid& host,
                                       const std::vector<MonitorSourceEntry>& entries) {
    if (const auto chosen = app.monitoring.collection_sources.find(host);
        chosen != app.monitoring.collection_sources.end())
        for (const auto& entry : entries)
            if (entry.session_id == chosen->second) return entry.label;
    return vorlinth_i18n::translate_current("연결된 SSH 세션을 선택하세요");
}

void monitor_empty_state(ui_toolkit::Ui& ui, bool source_available, std::optional<MonitorStatus> status) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto language = vorlinth_i18n::current_language();
    std::string title;
    if (!source_available)
        title = vorlinth_i18n::translate_current("연결된 SSH 세션을 선택하세요");
    else if (!status)
        title = vorlinth_i18n::translate_current("수집 시작");
    else
        title = std::string(vorlinth_monitoring::monitor_status_label(language, *status));
    ui.add_space(8);
    monitor_frame(ui, ui.make_id("monitor-empty-state"), [&](ui_toolkit::Ui& frame) {
        frame.set_spacing(8);
        monitor_label(frame, title, monitor_title_format(13, palette.text));
        monitor_label(frame, vorlinth_i18n::translate_current("연결된 SSH 세션만 수집합니다"),
                      {.size = 13, .color = palette.text_muted});
        const std::vector<MonitorFlowItem> values{{"CPU \u2014", {.size = 12, .color = palette.text_muted}},
                                                  {"RAM \u2014", {.size = 12, .color = palette.text_muted}}};
        monitor_flow_row(frame, values, 12);
    });
}

// What the toolbar found out for the body.
struct HostMonitorRead {
    std::optional<std::size_t> source;
    std::optional<vorlinth_monitoring::MonitorSnapshot> state;
    std::optional<MonitorStatus> status;
};

static bool host_monitor_tab_shown(const DesktopApp& app, const vorlinth_domain::Uuid& host) {
    const auto* tab = std::get_if<DesktopTab::HostMonitor>(&app.current_tab.value);
    return tab && tab->host == host;
}

static void host_monitor_open_tab(DesktopApp& app, const vorlinth_domain::Uuid& host) {
    auto& tabs = app.monitoring.monitor_tabs;
    if (std::ranges::find(tabs, host) == tabs.end()) tabs.push_back(host);
    app.current_tab = {DesktopTab::HostMonitor{host}};
}

// The host's name in its outlined chip, cut to its slot; the address on
// hover.
static void host_monitor_chip(ui_toolkit::Ui& ui, const vorlinth_domain::Host& host, bool narrow) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    auto job = ui_toolkit::TextJob::simple(host.name, {.size = 13, .color = palette.text});
    job.wrap = false;
    job.max_rows = 1;
    job.wrap_width = narrow ? 100.0f : 200.0f;
    const auto laid = ui.layout(job);
    const ui_toolkit::Vec2 slot{std::min(laid->size.x, job.wrap_width), 20};
    const ui_toolkit::Rect chip = ui.allocate({slot.x + 16, slot.y + 12});
    auto painter = ui.painter();
    kestrune_ui_kit::paint_snapped_rect(painter, chip, 6, palette.bg_inset, {.width = 1, .color = palette.border});
    painter.text({chip.min.x + 8, chip.center().y - laid->size.y / 2}, laid);
    const ui_toolkit::Id id = ui.next_auto_id();
    const auto hover = ui.interact(chip, id, ui_toolkit::Sense::hover_only());
    kestrune_ui_kit::hover_tooltip(ui, hover, kestrune_ui_kit::widget_theme(palette), host.name + "\n" + host.address);
    ui.describe(id, ui_toolkit::AccessRole::Label, host.name, chip);
}

static void host_monitor_placement(DesktopApp& app, ui_toolkit::Ui& ui, const vorlinth_domain::Uuid& host) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto theme = kestrune_ui_kit::widget_theme(palette);
    const std::string label = vorlinth_i18n::translate_current("작업 공간에 배치");
    const ui_toolkit::Id popup = ui_toolkit::Id::from("monitor-placement").with(host.simple());
    const auto opener =
        app.current_tab.is<DesktopTab::HostMonitor>()
            ? vorlinth_app_widgets::app_icon_button(ui, vorlinth_app_widgets::AppIcon::Columns, label, true, 34, false)
            : vorlinth_app_widgets::icon_text_button(ui, vorlinth_app_widgets::ButtonStyle::Ghost,
                                                     vorlinth_app_widgets::AppIcon::Columns, label, true, 32);
    if (opener.clicked) {
        if (ui.is_popup_open(popup))
            ui.close_popup(popup);
        else
            ui.open_popup(popup);
    }
    ui.popup(popup, {opener.rect.min.x, opener.rect.max.y + 2}, [&](ui_toolkit::Ui& inner) {
        if (auto last = inner.last_area_rect(popup)) inner.painter().rect(*last, 8, theme.surface, {1, theme.border});
        kestrune_ui_kit::menu::popup_body(inner, popup, [&](ui_toolkit::Ui& menu) {
            menu.set_spacing(0);
            kestrune_ui_kit::menu::record_fit(menu.ctx(), menu.layer(), menu.allocate({200, 0}));
            send_monitor_to_workspace_menu(app, menu, host);
        });
    });
}

// The host chip, the mode buttons, a separator, the fleet button and the
// placement control.
static void host_monitor_mode_bar(DesktopApp& app, ui_toolkit::Ui& ui, const vorlinth_domain::Host& host,
                                  bool narrow) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    host_monitor_chip(ui, host, narrow);
    auto& console_mode = app.monitoring.console_mode;
    const bool was_console = console_mode;
    if (vorlinth_app_widgets::app_icon_button(ui, vorlinth_app_widgets::AppIcon::Server,
                                              vorlinth_i18n::translate_current("그래픽 모드"), true, 32, !console_mode)
            .clicked)
        console_mode = false;
    if (vorlinth_app_widgets::app_icon_button(ui, vorlinth_app_widgets::AppIcon::Terminal,
                                              vorlinth_i18n::translate_current("콘솔 모드"), true, 32, console_mode)
            .clicked)
        console_mode = true;
    if (console_mode != was_console) app.save_prefs();
    const ui_toolkit::Rect gap = ui.allocate({9, 20});
    {
        auto painter = ui.painter();
        vorlinth_app_widgets::paint_hairline(painter, false, gap, palette.separator);
    }
    if (vorlinth_app_widgets::app_icon_button(ui, vorlinth_app_widgets::AppIcon::ListView,
                                              vorlinth_i18n::translate_current("모니터링"), true, 34, false)
            .clicked) {
        app.current_tab = {DesktopTab::Vaults{}};
        app.vault_section = VaultSection::Monitoring;
    }
    host_monitor_placement(app, ui, host.id);
}

// Which button of the control row was clicked this frame.
struct HostMonitorClicks {
    bool start = false;
    bool session_info = false;
};

static HostMonitorClicks host_monitor_controls(DesktopApp& app, ui_toolkit::Ui& ui, const vorlinth_domain::Host& host,
                                               const HostMonitorRead& read, bool running, bool narrow) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto language = vorlinth_i18n::current_language();
    ui.set_spacing(4);
    host_monitor_mode_bar(app, ui, host, narrow);
    {
        const std::string status = "\u25cf " + std::string(vorlinth_monitoring::monitor_status_label(language, read.status));
        const auto laid =
            ui.layout(ui_toolkit::TextJob::simple(status, {.size = 13, .color = monitor_status_color(palette, read.status)}));
        const ui_toolkit::Rect at = ui.allocate(laid->size);
        ui.painter().text(at.min, laid);
        ui.describe(ui.make_id("host-monitor-status"), ui_toolkit::AccessRole::Label, status, at);
    }
    HostMonitorClicks clicks;
    const bool has_source = read.source.has_value();
    for (const HostMonitorButton button : host_monitor_buttons(running, read.status)) {
        const auto draw = [&](vorlinth_app_widgets::AppIcon icon, std::string_view label, bool enabled) {
            const auto response =
                vorlinth_app_widgets::app_icon_button(ui, icon, vorlinth_i18n::translate_current(label), enabled, 32, false);
            if (!enabled) ui.mark_access_disabled(response.id);
            return enabled && response.clicked;
        };
        switch (button) {
            case HostMonitorButton::Start:
                clicks.start = draw(vorlinth_app_widgets::AppIcon::Play, "수집 시작", has_source);
                break;
            case HostMonitorButton::Resume:
                if (draw(vorlinth_app_widgets::AppIcon::Play, "계속", true)) {
                    send_host_monitor_command(app, host.id, MonitorCommand::Run);
                    app.workspace.shared->placement_events.push_back(
                        {.event = workspace_records::WorkspaceEvent::Collection, .host = host.id, .session = std::nullopt});
                }
                break;
            case HostMonitorButton::Pause:
                if (draw(vorlinth_app_widgets::AppIcon::Pause, "일시정지", true))
                    send_host_monitor_command(app, host.id, MonitorCommand::Pause);
                break;
            case HostMonitorButton::Retry:
                if (draw(vorlinth_app_widgets::AppIcon::Refresh, "다시 시도", true))
                    send_host_monitor_command(app, host.id, MonitorCommand::Run);
                break;
            case HostMonitorButton::Stop:
                if (draw(vorlinth_app_widgets::AppIcon::Stop, "중지", true))
                    send_host_monitor_command(app, host.id, MonitorCommand::Stop);
                break;
            case HostMonitorButton::SessionInfo:
                clicks.session_info = draw(vorlinth_app_widgets::AppIcon::Info, "세션 정보", has_source);
                break;
        }
    }
    return clicks;
}

static HostMonitorRead host_monitor_toolbar(DesktopApp& app, ui_toolkit::Ui& ui, const vorlinth_domain::Host& host,
                                            bool narrow) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto theme = kestrune_ui_kit::widget_theme(palette);
    ui.set_spacing(6);
    const auto entries = monitor_source_entries(app, host.id);
    if (entries.size() >= 2) {
        kestrune_ui_kit::choice::ComboSpec spec;
        spec.id = ui_toolkit::Id::from("monitor-source-session").with(host.id.simple());
        spec.width = std::min(ui.available().width(), 360.0f);
        spec.height = 30;
        auto job = ui_toolkit::TextJob::simple(monitor_source_closed_text(app, host.id, entries), theme.font(13));
        job.wrap = false;
        job.max_rows = 1;
        job.wrap_width = std::max(spec.width - 38, 10.0f);
        spec.selected = ui.layout(job);
        spec.list_content_height = kestrune_ui_kit::menu::item_height * static_cast<float>(entries.size());
        const auto chosen = app.monitoring.collection_sources.find(host.id);
        std::optional<vorlinth_domain::Uuid> picked;
        kestrune_ui_kit::choice::combo_box(ui, theme, spec, [&](ui_toolkit::Ui& list) {
            for (const auto& entry : entries) {
                const bool selected =
                    chosen != app.monitoring.collection_sources.end() && chosen->second == entry.session_id;
                if (kestrune_ui_kit::menu::choice_item(list, theme, entry.label, nullptr, selected).clicked)
                    picked = entry.session_id;
            }
            return picked.has_value();
        });
        if (picked) app.monitoring.collection_sources.insert_or_assign(host.id, *picked);
    }

    HostMonitorRead read;
    read.source = find_monitor_source(app, host.id);
    const auto* monitor = app.monitoring.monitor(host.id);
    if (monitor) {
        read.state = vorlinth_monitoring::read_monitor_snapshot(*monitor);
        read.status = read.state->collection_status;
    }
    const bool running = monitor && monitor->running();

    const ui_toolkit::Rect room = ui.available();
    HostMonitorClicks clicks;
    bool open_tab = false;
    const ui_toolkit::Rect used = ui.child({room.min, {room.max.x, room.min.y + 40}}, ui.make_id("host-monitor-controls"),
                                           [&](ui_toolkit::Ui& row) {
        row.set_horizontal(true);
        clicks = host_monitor_controls(app, row, host, read, running, narrow);
        if (running && !host_monitor_tab_shown(app, host.id)) {
            row.add_space(4);
            open_tab = vorlinth_app_widgets::icon_text_button(
                           row, vorlinth_app_widgets::ButtonStyle::Ghost, vorlinth_app_widgets::AppIcon::None,
                           vorlinth_i18n::translate_current("모니터링 탭 열기"), true, 28)
                           .clicked;
        }
    });
    ui.allocate({room.width(), used.height()});

    if (clicks.start && read.source) {
        start_host_monitor(app, host.id, *read.source, session_gui_context(ui));
        if (app.monitoring.monitor(host.id)) host_monitor_open_tab(app, host.id);
    }
    if (open_tab) host_monitor_open_tab(app, host.id);
    if (clicks.session_info && read.source) {
        open_session_page(app, *read.source);
        app.rail_page = RailPage::SessionInfo;
        app.drawer_open = true;
    }
    return read;
}

// The host's kept 24-hour history under the empty state, in the graphic
// mode while history is kept: it stays on this machine across sessions and
// restarts, and is the only thing to show before a monitor has a sample.
static void host_monitor_kept_history(DesktopApp& app, ui_toolkit::Ui& ui, const vorlinth_domain::Uuid& host) {
    auto& monitoring = app.monitoring;
    if (monitoring.console_mode || !monitoring.preferences.history) return;
    const std::uint64_t now = dashboard_unix_now();
    const auto points = monitoring.history_store.history_points(host, now);
    show_kept_history(ui, monitoring.history_range, points, now);
}

static void host_monitor_body(DesktopApp& app, ui_toolkit::Ui& ui, const vorlinth_domain::Uuid& host,
                              const HostMonitorRead& read) {
    auto& monitoring = app.monitoring;
    ui.set_spacing(0);
    if (!read.state) {
        monitor_empty_state(ui, read.source.has_value(), std::nullopt);
        host_monitor_kept_history(app, ui, host);
        return;
    }
    if (monitoring.console_mode) {
        monitor_console_view(ui, *read.state);
    } else {
        std::vector<vorlinth_monitoring::HistoryPoint> points;
        if (!monitoring.preferences.history)
            monitoring.history_range = 0;
        else if (monitoring.history_range != 0)
            points = monitoring.history_store.history_points(host, dashboard_unix_now());
        show_host_dashboard(ui, *read.state,
                            {.range = monitoring.history_range, .points = points,
                             .enabled = monitoring.preferences.history, .now = std::nullopt, .now_unix = std::nullopt});
    }
    if (!read.state->latest_sample) {
        monitor_empty_state(ui, read.source.has_value(), read.status);
        host_monitor_kept_history(app, ui, host);
    }
}

void show_host_monitor_page(DesktopApp& app, ui_toolkit::Ui& ui, const vorlinth_domain::Uuid& host_id) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const ui_toolkit::Rect area = ui.available();
    const auto& hosts = app.vault_view.hosts;
    const auto found = std::ranges::find(hosts, host_id, &vorlinth_domain::Host::id);
    if (found == hosts.end()) {
        monitor_label(ui, vorlinth_i18n::translate_current("호스트를 찾을 수 없습니다"),
                      {.size = 13, .color = palette.text});
        return;
    }
    // The host record may change under the toolbar (an edit in the same
    // frame); the page works on a copy.
    const vorlinth_domain::Host host = *found;

    auto painter = ui.painter();
    const std::size_t toolbar_fill = painter.reserve();
    const ui_toolkit::Rect toolbar_room{{area.min.x + 12, area.min.y + 6}, {area.max.x - 12, area.max.y}};
    HostMonitorRead read;
    const ui_toolkit::Rect toolbar_used =
        ui.child(toolbar_room, ui_toolkit::Id::from("host-monitor-toolbar").with(host.id.simple()),
                 [&](ui_toolkit::Ui& bar) { read = host_monitor_toolbar(app, bar, host, area.width() < 480); });
    const float toolbar_height = std::max(toolbar_used.max.y - area.min.y + 6, 20.0f);
    const ui_toolkit::Rect toolbar{area.min, {area.max.x, area.min.y + toolbar_height}};
    painter.replace(toolbar_fill, ui_toolkit::RectShape{.rect = toolbar, .radius = 0, .fill = palette.bg_panel});
    const float line_y =
        vorlinth_app_widgets::pixel_aligned_line_y(toolbar.max.y - 0.5f, 1.0f / ui.pixels_per_point(), ui.pixels_per_point());
    painter.line({toolbar.min.x, line_y}, {toolbar.max.x, line_y},
                 {.width = 1.0f / ui.pixels_per_point(), .color = palette.separator});

    const ui_toolkit::Rect body{{area.min.x + 12, toolbar.max.y + 12}, {area.max.x - 12, area.max.y - 12}};
    const ui_toolkit::Id scroll = ui_toolkit::Id::from("host-monitor-content").with(host.id.simple());
    const ui_toolkit::Id height_key = scroll.with("content-height");
    const float last = ui.memory().get_or<float>(height_key, body.height());
    float measured = last;
    // The viewport reaches into the right margin, where its bar sits.
    const ui_toolkit::Rect viewport{body.min, {body.max.x + 12, body.max.y}};
    ui.scroll_area(scroll, viewport, {body.width(), last}, 16, [&](ui_toolkit::Ui& inner) {
        const ui_toolkit::Rect top = inner.available();
        const ui_toolkit::Rect used = inner.child({top.min, {top.min.x + body.width(), top.max.y}},
                                                  scroll.with("body"),
                                                  [&](ui_toolkit::Ui& content) { host_monitor_body(app, content, host.id, read); });
        measured = std::max(used.max.y - top.min.y, 1.0f);
    });
    if (std::abs(measured - last) > 0.5f) {
        ui.memory().insert(height_key, measured);
        ui.request_discard();
    }
    ui.mark_used(area);
}

}  // namespace vorlinth_desktop
