// The fleet table's bulk actions: each ticked host tried in turn, one
// recorded outcome per host, and the section that shows them.
#include "vorlinth_desktop/monitoring/fleet/table/bulk_actions.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/memory.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/monitoring/host_monitor_start.hpp"
#include "vorlinth_desktop/sessions/session_frame.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

using vorlinth_monitoring::BulkAction;
using vorlinth_monitoring::BulkEffect;
using vorlinth_monitoring::MonitorCommand;

// What the decision needs of one host, read from the application as it is
// when the host's turn comes (an earlier host's start may have changed it).
static vorlinth_monitoring::BulkHostState bulk_host_state(const DesktopApp& app, const vorlinth_domain::Uuid& host) {
    vorlinth_monitoring::BulkHostState state;
    state.connected = vorlinth_monitoring::host_session_connected(app.session_registry.sessions, host);
    // A monitor that exists but is not running leaves monitor_running and status at their
    // defaults, so through these two fields a stopped monitor looks the same as none.
    if (const auto* monitor = app.monitoring.monitor(host); monitor && monitor->running()) {
        state.monitor_running = true;
        state.status = vorlinth_monitoring::read_monitor_status(*monitor);
    }
    // Only whether a source exists goes into the decision; run_bulk_action looks the source itself
    // up again when a monitor is to be started.
    state.source_found = find_monitor_source(app, host).has_value();
    state.usable_ssh_session = host_has_eligible_source(app, host);
    return state;
}

// Clears the last run's results, then asks bulk_outcome about each ticked host and carries out the
// effect it names. With nothing ticked the old results are still cleared and no new ones appear.
// The ticks themselves are left as they are.
void run_bulk_action(DesktopApp& app, BulkAction action, const std::shared_ptr<vorlinth_sessions::GuiContext>& ui) {
    auto& fleet = app.monitoring.fleet;
    fleet.bulk_results.clear();
    // A fixed list: starting a monitor never changes the ticks, but the
    // order must not depend on that.
    const std::vector<vorlinth_domain::Uuid> hosts(fleet.selected_hosts.begin(), fleet.selected_hosts.end());
    for (const auto& host : hosts) {
        // The state is read inside the loop, not once up front, so the second host is judged after
        // the first host's command or start has taken place.
        const auto outcome = vorlinth_monitoring::bulk_outcome(action, bulk_host_state(app, host));
        switch (outcome.effect) {
            // This leaves only the switch: a host with no effect still gets its result, with the
            // reason, after it.
            case BulkEffect::None: break;
            case BulkEffect::SendPause: send_host_monitor_command(app, host, MonitorCommand::Pause); break;
            case BulkEffect::SendStop: send_host_monitor_command(app, host, MonitorCommand::Stop); break;
            case BulkEffect::SendRun: {
                send_host_monitor_command(app, host, MonitorCommand::Run);
                auto& tabs = app.monitoring.monitor_tabs;
                // A host keeps at most one tab. The current tab is set either way, so when hosts A
                // and B are both resumed in that order, B's tab is the one left showing.
                if (std::ranges::find(tabs, host) == tabs.end()) tabs.push_back(host);
                app.current_tab = {DesktopTab::HostMonitor{host}};
                app.workspace.shared->placement_events.push_back(
                    {.event = workspace_records::WorkspaceEvent::Collection, .host = host, .session = std::nullopt});
                break;
            }
            case BulkEffect::StartMonitor:
                if (const auto source = find_monitor_source(app, host)) start_host_monitor(app, host, *source, ui);
                break;
        }
        // The reason is kept untranslated and goes through translate_current when the list is
        // drawn, so it follows a later change of language.
        fleet.bulk_results.push_back({outcome.applied, host, outcome.reason});
    }
    // The context may be null, in which case the work is done without asking for a repaint.
    if (ui) ui->request_repaint();
}

void fleet_bulk_bar(DesktopApp& app, ui_toolkit::Ui& ui) {
    using vorlinth_app_widgets::ButtonStyle;
    // A reference to the page's own set, so clearing it below unticks the rows of the table as
    // well.
    auto& selected = app.monitoring.fleet.selected_hosts;
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    ui.set_horizontal(true);
    ui.set_spacing(8);
    ui_toolkit::TextFormat font{.size = 13};
    font.color = palette.text;
    // The family is named only if it is loaded; otherwise the format keeps its default family.
    if (ui.ctx().text().fonts().families.contains("bold")) font.family = "bold";
    const std::string count = vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "{0}개 선택",
                                                           selected.size());
    const auto galley = ui.layout(ui_toolkit::TextJob::simple(count, font));
    const ui_toolkit::Rect label = ui.allocate(galley->size);
    ui.painter().text(label.min, galley);
    // Text put down by the painter alone carries no accessible name, so the same string is
    // described over the same rectangle.
    ui.describe(ui.make_id("fleet-bulk-count"), ui_toolkit::AccessRole::Label, count, label);
    ui.add_space(4);
    struct BulkButton {
        ButtonStyle style;
        const char* text;
        BulkAction action;
    };
    const BulkButton buttons[] = {{ButtonStyle::Primary, "수집 시작", BulkAction::Start},
                                  {ButtonStyle::Secondary, "일시정지", BulkAction::Pause},
                                  {ButtonStyle::Secondary, "중지", BulkAction::Stop}};
    for (const auto& button : buttons) {
        // Read afresh for each button, and tested again beside the click, so an action is not run
        // on an empty selection.
        const bool enabled = !selected.empty();
        if (vorlinth_app_widgets::icon_text_button(ui, button.style, vorlinth_app_widgets::AppIcon::None,
                                                   vorlinth_i18n::translate_current(button.text), enabled, 28)
                .clicked &&
            enabled)
            run_bulk_action(app, button.action, session_gui_context(ui));
    }
    // This comes after the count was drawn, so the old number stays on screen for the rest of the
    // frame. The recorded results are not touched.
    if (vorlinth_app_widgets::icon_text_button(ui, ButtonStyle::Ghost, vorlinth_app_widgets::AppIcon::None,
                                               vorlinth_i18n::translate_current("선택 해제"), true, 28)
            .clicked)
        selected.clear();
}

void bulk_result_list(ui_toolkit::Ui& ui, std::span<const vorlinth_monitoring::BulkResult> results,
                      std::span<const vorlinth_monitoring::FleetRow> rows) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    ui_toolkit::TextFormat font{.size = 12};
    font.color = palette.text_muted;
    // At least one point, so the wrap width stays positive when the area has no room left.
    const float width = std::max(ui.available().width(), 1.0f);
    for (std::size_t i = 0; i < results.size(); ++i) {
        const auto& result = results[i];
        // Names are looked up at drawing time, not stored with the result. A host that has since
        // left the rows still gets its line, with a dash for its name.
        const auto row = std::ranges::find(rows, result.host_id, &vorlinth_monitoring::FleetRow::host_id);
        const std::string text = (row == rows.end() ? std::string("—") : row->name) + " · " +
                                 vorlinth_i18n::translate_current(result.applied ? "적용" : "제외") + " · " +
                                 vorlinth_i18n::translate_current(result.reason);
        ui_toolkit::TextJob job = ui_toolkit::TextJob::simple(text, font);
        job.wrap_width = width;
        const auto galley = ui.layout(job);
        const ui_toolkit::Rect rect = ui.allocate({width, galley->size.y});
        ui.painter().text(rect.min, galley);
        // The index keeps the ids apart even when two lines read the same.
        ui.describe(ui.make_id("fleet-bulk-result").with(i), ui_toolkit::AccessRole::Label, text, rect);
    }
}

void bulk_result_section(ui_toolkit::Ui& ui, std::span<const vorlinth_monitoring::BulkResult> results,
                         std::span<const vorlinth_monitoring::FleetRow> rows) {
    // No results, no section: nothing is drawn before the first bulk action.
    if (results.empty()) return;
    // Only the applied results are counted; with three results of which two applied, the header is
    // given 2 and 3.
    const auto applied = static_cast<std::size_t>(std::ranges::count_if(results, [](const auto& r) { return r.applied; }));
    const std::string header =
        vorlinth_monitoring::bulk_results_header(vorlinth_i18n::translate_current("적용"), applied, results.size());
    // Other numbers are another section: it starts closed again.
    const auto id = ui.make_id("fleet-bulk-results").with(header);
    // A reference into the toolkit's memory, so the toggle below is remembered in later frames.
    bool& open = ui.memory().get_or<bool>(id, false);
    if (vorlinth_app_widgets::icon_text_button(
            ui, vorlinth_app_widgets::ButtonStyle::Ghost,
            open ? vorlinth_app_widgets::AppIcon::ChevronDown : vorlinth_app_widgets::AppIcon::ChevronRight, header,
            true, 28)
            .clicked)
        open = !open;
    // Tested after the toggle, so the list appears or goes in the frame of the click, while the
    // chevron, chosen earlier, turns in the next one.
    if (open) bulk_result_list(ui, results, rows);
}

}  // namespace vorlinth_desktop
