// The error-report page's actions and the manual report.
#include "vorlinth_desktop/settings/diagnostics_actions.hpp"

#include <algorithm>

#include "kestrune_ui_kit/button.hpp"
#include "kestrune_ui_kit/icons.hpp"
#include "kestrune_ui_kit/palette.hpp"
#include "kestrune_ui_kit/widget_theme.hpp"
#include "vorlinth_diagnostics/report_builder.hpp"
#include "vorlinth_diagnostics/utc_time.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

namespace vd = vorlinth_diagnostics;

namespace {

ManualSendResult run_manual_diagnostic(const ManualSendJob& job, const ReportJobServices& services) {
    const auto failed = [](vd::DiagnosticsError error) {
        return ManualSendResult(std::unexpect, vorlinth_i18n::user_error_text(error));
    };
    auto queue_dir = services.queue_dir();
    if (!queue_dir) return failed(queue_dir.error());
    const vd::ReportContext context{
        .queue_dir = std::move(*queue_dir), .endpoint = job.endpoint, .enabled = job.enabled, .automatic = job.automatic};
    const auto build = vd::report_build_info(0, std::nullopt);
    if (!build) return failed(build.error());
    if (auto queued = vd::queue_report(context, vd::manual_diagnostic_failure(), *build, vd::utc_now()); !queued)
        return failed(queued.error());
    auto client = services.client();
    if (!client) return failed(client.error());
    auto outcomes = vd::flush_report_queue(context, *client, services.sender, vd::utc_now());
    if (!outcomes) return failed(outcomes.error());
    return std::move(*outcomes);
}

std::string manual_send_notice_text(const ManualSendResult& result) {
    const auto language = vorlinth_i18n::current_language();
    if (!result)
        return std::string(vorlinth_i18n::translate(language, "보고서를 보내지 못했습니다")) + "\n" + result.error();
    const auto count = [&](vd::FlushOutcome outcome) {
        return std::to_string(std::ranges::count(*result, outcome));
    };
    return vorlinth_i18n::translate_fmt(language, "오류 보고: 받음 {0} · 거절 {1} · 나중에 다시 보냄 {2}",
                                        count(vd::FlushOutcome::Delivered), count(vd::FlushOutcome::Rejected),
                                        count(vd::FlushOutcome::RetryLater));
}

}  // namespace

void send_manual_diagnostic(ManualSendJob job, const ReportJobServices& services) {
    ManualSendResult result = run_manual_diagnostic(job, services);
    (void)job.result.send(std::move(result));
    if (job.gui) job.gui->request_repaint();
}

void start_manual_send(ManualSendState& state, const vd::TelemetrySettings& settings,
                       std::shared_ptr<vorlinth_sessions::GuiContext> gui,
                       const std::function<void(ManualSendJob)>& run_on_pool) {
    if (state.send_job) return;
    auto [sender, receiver] = vorlinth_sessions::oneshot<ManualSendResult>();
    ManualSendJob job{.endpoint = settings.endpoint,
                      .enabled = settings.enabled,
                      .automatic = settings.automatic,
                      .result = std::move(sender),
                      .gui = std::move(gui)};
    if (run_on_pool) {
        run_on_pool(std::move(job));
    } else {
        auto shared = std::make_shared<ManualSendJob>(std::move(job));
        auto submitted = vorlinth_sessions::submit_io_job([shared] { send_manual_diagnostic(std::move(*shared)); });
        if (!submitted) {
            state.notice = std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(),
                                                                "보고서를 보내지 못했습니다")) +
                           "\n" + vorlinth_i18n::user_error_text(submitted.error());
            state.notice_is_error = true;
            return;
        }
    }
    state.send_job = std::make_unique<vorlinth_sessions::OneShotReceiver<ManualSendResult>>(std::move(receiver));
}

void poll_manual_send(ManualSendState& state) {
    if (!state.send_job) return;
    auto taken = state.send_job->try_receive();
    if (!taken && taken.error() == vorlinth_sessions::ReplyMissing::NotYet) return;
    state.send_job.reset();
    const ManualSendResult result =
        taken ? std::move(*taken) : ManualSendResult(std::unexpect, vorlinth_i18n::user_error_text(vd::DiagnosticsError::Io));
    state.notice = manual_send_notice_text(result);
    state.notice_is_error = !result.has_value();
}

bool diagnostics_send_allowed(vd::TelemetryReadiness readiness, bool build_valid, bool sending, std::size_t queued) {
    return readiness == vd::TelemetryReadiness::Ready && build_valid && !sending && queued > 0;
}

DiagnosticsRowAction diagnostics_action_row(ui_toolkit::Ui& ui, DiagnosticsRowState& state) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto theme = kestrune_ui_kit::widget_theme(palette);
    const auto language = vorlinth_i18n::current_language();
    constexpr float kRowHeight = 30;
    DiagnosticsRowAction action = DiagnosticsRowAction::None;
    const ui_toolkit::Rect line = ui_toolkit::Rect::from_min_size(ui.available().min, {ui.available().width(), kRowHeight});
    ui.child(line, ui.make_id("diagnostics-actions"), [&](ui_toolkit::Ui& row) {
        row.set_horizontal(true);
        row.set_spacing(8);
        if (kestrune_ui_kit::button(row, theme, kestrune_ui_kit::ButtonKind::Secondary,
                                    kestrune_ui_kit::icon_callback(row.ctx(), kestrune_ui_kit::Icon::Eye),
                                    vorlinth_i18n::translate(language, "보낼 내용 미리보기"), true, kRowHeight)
                .clicked) {
            state.clear_confirm_pending = false;
            action = DiagnosticsRowAction::Preview;
        }
        if (kestrune_ui_kit::button(row, theme, kestrune_ui_kit::ButtonKind::Primary, {},
                                    vorlinth_i18n::translate(language, "수동 보고 보내기"), state.send_allowed,
                                    kRowHeight)
                .clicked)
            action = DiagnosticsRowAction::Send;
        if (kestrune_ui_kit::button(row, theme, kestrune_ui_kit::ButtonKind::Secondary,
                                    kestrune_ui_kit::icon_callback(row.ctx(), kestrune_ui_kit::Icon::Trash),
                                    vorlinth_i18n::translate(language, "대기열 비우기"), state.queued > 0, kRowHeight)
                .clicked) {
            state.clear_confirm_pending = true;
            action = DiagnosticsRowAction::ClearQueue;
        }
    });
    ui.allocate(line.size());
    return action;
}

void diagnostics_advanced_body(ui_toolkit::Ui& ui, const std::function<void(ui_toolkit::Ui&)>& content) {
    ui.add_space(22);
    ui.scope(ui.make_id("diagnostics-advanced"), ui.available(), ui.clip_rect(), content);
}

void poll_manual_report(ErrorReportState& state) {
    poll_manual_send(state.manual);
}

}  // namespace vorlinth_desktop
