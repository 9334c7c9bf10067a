// The error-report page's actions: the preview, the manual send, clearing
// the queue, and the two dialogs the settings window serves for them.
#include <filesystem>
#include <string>

#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/dialogs/info_dialogs.hpp"
#include "vorlinth_desktop/dialogs/small_dialogs.hpp"
#include "vorlinth_desktop/settings/diagnostics_actions.hpp"
#include "vorlinth_desktop/settings/error_report_page.hpp"
#include "vorlinth_desktop/update/periphery_dialogs.hpp"
#include "vorlinth_diagnostics/report_builder.hpp"
#include "vorlinth_diagnostics/report_queue.hpp"
#include "vorlinth_diagnostics/utc_time.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

namespace {

void error_report_notice(DesktopApp& app, bool is_error, std::string text) {
    app.error_report.manual.notice_is_error = is_error;
    app.error_report.manual.notice = std::move(text);
}

std::string error_report_failure(std::string_view key, vorlinth_diagnostics::DiagnosticsError error) {
    return vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), key, vorlinth_i18n::user_error_text(error));
}

}  // namespace

std::size_t queued_report_count(DesktopApp& app) {
    const auto queue = app.error_report.services.queue_dir();
    // A queue that was never made holds nothing; counting would create it.
    if (!queue || !std::filesystem::is_directory(*queue)) return 0;
    return vorlinth_diagnostics::count_queued_reports(*queue, vorlinth_diagnostics::utc_now()).value_or(0);
}

void prepare_report_preview(DesktopApp& app) {
    std::string& preview = app.error_report.preview_text;
    const auto failed = [&](vorlinth_diagnostics::DiagnosticsError error) {
        preview.clear();
        error_report_notice(app, true, error_report_failure("오류 보고 미리보기를 만들지 못했습니다: {0}", error));
    };
    if (const auto queue = app.error_report.services.queue_dir(); !queue) return failed(queue.error());
    const auto build = vorlinth_diagnostics::desktop_build_info();
    if (!build) return failed(build.error());
    // The preview shows what a send would carry whether or not consent is
    // given yet, so it is built as if it were; it stores nothing.
    auto bytes = vorlinth_diagnostics::build_manual_report_preview(true, vorlinth_diagnostics::manual_diagnostic_failure(),
                                                                   *build, vorlinth_diagnostics::utc_now());
    if (!bytes) return failed(bytes.error());
    if (!vorlinth_domain::is_valid_utf8(*bytes)) return failed(vorlinth_diagnostics::DiagnosticsError::Serialization);
    preview = std::move(*bytes);
}

void start_manual_report(DesktopApp& app, std::shared_ptr<vorlinth_sessions::GuiContext> gui) {
    ErrorReportState& state = app.error_report;
    if (state.manual.send_job) return;
    save_error_report_settings(app);
    start_manual_send(state.manual, app.diagnostics.settings, std::move(gui), {}, state.services);
}

void clear_queued_reports(DesktopApp& app) {
    const auto failed = [&](vorlinth_diagnostics::DiagnosticsError error) {
        error_report_notice(app, true, error_report_failure("오류 보고 대기열을 비우지 못했습니다: {0}", error));
    };
    const auto queue = app.error_report.services.queue_dir();
    if (!queue) return failed(queue.error());
    const auto removed = vorlinth_diagnostics::clear_report_queue(*queue);
    if (!removed) return failed(removed.error());
    error_report_notice(app, false,
                        vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(),
                                                     "보내지 않은 오류 보고 {0}건을 지웠습니다.", std::to_string(*removed)));
}

void serve_report_preview(DesktopApp& app, ui_toolkit::Ui& ui, SettingsUiState& state) {
    // A preview that could not be made has said why in its notice; an empty
    // dialog would add nothing.
    if (app.error_report.preview_text.empty() ||
        dialogs::diagnostics_preview_modal(ui, app.diagnostics.settings.enabled, app.error_report.preview_text))
        state.pending_confirm.reset();
}

void serve_clear_report_queue(DesktopApp& app, ui_toolkit::Ui& ui, SettingsUiState& state) {
    switch (dialogs::report_queue_clear_modal(ui, queued_report_count(app))) {
        case dialogs::ConfirmAnswer::Open:
            return;
        case dialogs::ConfirmAnswer::Confirm:
            clear_queued_reports(app);
            break;
        case dialogs::ConfirmAnswer::Cancel:
            break;
    }
    state.pending_confirm.reset();
}

}  // namespace vorlinth_desktop
