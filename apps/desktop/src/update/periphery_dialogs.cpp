// The crash-report consent, the self-update dialog and the notices popup at
// the end of the frame; the settings surface's about and update dialogs.
#include "vorlinth_desktop/update/periphery_dialogs.hpp"

#include <filesystem>
#include <limits>
#include <string_view>
#include <utility>

#include "kestrune_crash_report/crash_outbox.hpp"
#include "kestrune_ui_kit/dialogs/dialog.hpp"
#include "kestrune_ui_kit/dialogs/help.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "vorlinth_desktop/app/assets.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/app/product.hpp"
#include "vorlinth_desktop/dialogs/data_recovery_notice.hpp"
#include "vorlinth_desktop/settings/about_page.hpp"
#include "vorlinth_desktop/settings/update_card.hpp"
#include "vorlinth_desktop/shell/title_bar.hpp"
#include "vorlinth_desktop/triggers/trigger_recovery_notice.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"
#include "vorlinth_diagnostics/report_queue.hpp"
#include "vorlinth_diagnostics/settings_store.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_diagnostics::DiagnosticsError;
using vorlinth_diagnostics::DiagnosticsResult;

DiagnosticsResult<void> save_report_settings(PeripheryServices& services,
                                             const vorlinth_diagnostics::TelemetrySettings& settings) {
    if (services.save_error_report_settings) return services.save_error_report_settings(settings);
    const auto folder = vorlinth_diagnostics::diagnostics_settings_dir();
    if (!folder) return std::unexpected(folder.error());
    return vorlinth_diagnostics::save_telemetry_settings(*folder, settings);
}

}  // namespace

void save_error_report_settings(DesktopApp& app) {
    vorlinth_diagnostics::TelemetrySettings& settings = app.diagnostics.settings;
    // The field keeps what was typed; the settings take it trimmed, and an
    // empty one means the built-in collector.
    const std::string_view typed = vorlinth_domain::trim_ws(app.diagnostics.report_endpoint);
    settings.endpoint = typed.empty() ? std::string(vorlinth_diagnostics::default_report_endpoint()) : std::string(typed);
    if (!settings.enabled) {
        // Without consent nothing may wait to be sent: the queue and the
        // crash outbox are emptied (a folder that was never made holds
        // nothing, so it is not created for this).
        settings.automatic = false;
        if (const auto queue = app.error_report.services.queue_dir(); queue && std::filesystem::is_directory(*queue))
            (void)vorlinth_diagnostics::clear_report_queue(*queue);
        if (const auto paths = app.periphery.services.crash_reports->report_paths();
            paths && std::filesystem::is_directory(paths->outbox))
            (void)kestrune_crash_report::clear_crash_outbox(paths->crash_outbox());
    }
    if (const auto saved = save_report_settings(app.periphery.services, settings); !saved) {
        app.error_report.manual.notice_is_error = true;
        app.error_report.manual.notice =
            vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "오류 보고 설정을 저장하지 못했습니다: {0}",
                                         vorlinth_i18n::user_error_text(saved.error()));
    }
}

namespace {

// Turning automatic sending on is saved before the report is built.
void turn_automatic_sending_on(DesktopApp& app) {
    if (app.diagnostics.settings.automatic) return;
    app.diagnostics.settings.automatic = true;
    save_error_report_settings(app);
}

void send_crash_report(DesktopApp& app, CrashReports& reports, const kestrune_crash_report::CrashPaths& paths,
                       const std::string& record, vorlinth_diagnostics::ReportSource source) {
    std::optional<DiagnosticsError> failure;
    const auto build = reports.build_info();
    if (!build) {
        failure = build.error();
    } else if (const auto queued =
                   reports.abnormal_termination_report(paths, record, source, *build, app.periphery.services.now());
               !queued) {
        failure = queued.error();
    }
    // The marker stays with a report that was not stored: the next start
    // asks again instead of losing it.
    if (failure) app.set_status(vorlinth_i18n::user_error_text(*failure), true);
}

}  // namespace

std::string notice_level_name(std::string_view translated) {
    const auto cut = translated.rfind(" (");
    return std::string(cut == std::string_view::npos ? translated : translated.substr(0, cut));
}

bool periphery_modal_open(const PeripheryState& state) {
    return state.data_recovery.has_value() || state.crash_prompt.log.has_value() || state.notices_open ||
           state.notices_popup.popup_shown || state.update_dialog_shown;
}

void apply_crash_decision(DesktopApp& app, CrashDecision decision, const std::string& record) {
    if (decision == CrashDecision::Later || decision == CrashDecision::Undecided) return;
    CrashReports& reports = *app.periphery.services.crash_reports;
    const auto paths = reports.report_paths();
    if (!paths) return;
    if (decision == CrashDecision::DontSend) {
        reports.remove_crash_marker(*paths);
        return;
    }
    if (decision == CrashDecision::SendAlways) turn_automatic_sending_on(app);
    send_crash_report(app, reports, *paths, record, vorlinth_diagnostics::ReportSource::Manual);
    // What the outbox held before goes too, whether this one was stored.
    reports.spawn_crash_outbox_upload(app.diagnostics.settings);
}

void check_crash_at_start(DesktopApp& app) {
    CrashReports& reports = *app.periphery.services.crash_reports;
    const auto paths = reports.report_paths();
    if (!paths) return;
    const vorlinth_diagnostics::TelemetrySettings& settings = app.diagnostics.settings;
    if (auto crash = kestrune_crash_report::check_previous_crash(*paths)) {
        if (settings.enabled && settings.automatic) {
            send_crash_report(app, reports, *paths, crash->log, vorlinth_diagnostics::ReportSource::Automatic);
        } else if (settings.enabled) {
            app.periphery.crash_prompt.log = std::move(crash->log);
        } else {
            reports.remove_crash_marker(*paths);
        }
    }
    reports.spawn_crash_outbox_upload(settings);
}

void run_crash_consent(DesktopApp& app, ui_toolkit::Ui& ui) {
    auto& prompt = app.periphery.crash_prompt;
    if (!prompt.log) return;
    const CrashDecision decision = show_crash_prompt(ui, prompt);
    if (decision == CrashDecision::Undecided) return;
    const std::string record = std::move(*prompt.log);
    prompt.log.reset();
    apply_crash_decision(app, decision, record);
}

bool update_dialog_blocked(DesktopApp& app) {
    // The palette is the one layer any_modal_open() does not count.
    if (app.palette_open) return true;
    const bool shown = std::exchange(app.periphery.update_dialog_shown, false);
    const bool other_modal = app.any_modal_open();
    app.periphery.update_dialog_shown = shown;
    return other_modal;
}

bool ControllerSelfUpdate::has_dialog(const DesktopApp& app) const {
    return app.update_controller && !std::holds_alternative<UpdateIdle>(app.update_controller->state());
}

bool ControllerSelfUpdate::update_dialog(DesktopApp& app, ui_toolkit::Ui& ui, ui_toolkit::TextureId logo) {
    if (!app.update_controller) {
        session_.model.reset();
        return false;
    }
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    return vorlinth_desktop::update_dialog(*app.update_controller, session_, ui, theme, logo, app.update_repaint,
                                           vorlinth_i18n::current_language());
}

void run_update_dialog(DesktopApp& app, ui_toolkit::Ui& ui) {
    SelfUpdateFlow& flow = *app.periphery.services.self_update;
    // An install or a page that took the controller back to idle never went
    // through "나중에": without this the next offer would show the old notes.
    if (!flow.has_dialog(app)) flow.forget_dialog();
    if (update_dialog_blocked(app) || !flow.has_dialog(app)) {
        app.periphery.update_dialog_shown = false;
        return;
    }
    if (!app.logo_texture) app.logo_texture = load_logo_texture(ui.ctx(), assets::app_logo);
    app.periphery.update_dialog_shown = true;
    if (flow.update_dialog(app, ui, *app.logo_texture)) ui.send(ui_toolkit::command::Close{});
}

void run_crash_update_notices(DesktopApp& app, ui_toolkit::Ui& ui) {
    // The restore is told first, alone: the other start-up dialogs wait.
    if (auto& recovery = app.periphery.data_recovery) {
        if (dialogs::data_recovery_modal(ui, *recovery)) recovery.reset();
        return;
    }
    // Then the rule file's, whose rules run scripts and webhooks.
    if (auto& rules = app.triggers.restored_rules) {
        if (trigger_rules_recovery_modal(ui, *rules, app.triggers.store)) rules.reset();
        return;
    }
    run_crash_consent(app, ui);
    run_update_dialog(app, ui);
    run_notices_popup(app, ui);
}

void open_about_dialog(DesktopApp& app, ui_toolkit::Context& ctx) {
    kestrune_ui_kit::help::open_standalone_about(ctx);
    app.settings_open = true;
}

void open_software_update_dialog(DesktopApp& app) {
    app.update_dialog_open = true;
    app.settings_open = true;
    app.settings_page = static_cast<std::uint8_t>(SettingsPage::Update);
}


bool software_update_dialog(DesktopApp& app, ui_toolkit::Ui& ui) {
    return dialogs::software_update_modal(ui, [&](ui_toolkit::Ui& body) { show_update_card(app, body); });
}

bool standalone_about_dialog(DesktopApp& app, ui_toolkit::Ui& ui, SettingsUiState& state) {
    return dialogs::about_modal(ui, [&](ui_toolkit::Ui& body) { show_about_page(app, body, state); });
}

}  // namespace vorlinth_desktop
