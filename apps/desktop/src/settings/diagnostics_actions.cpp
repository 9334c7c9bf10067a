// The error-report page's actions and the manual report.
#include "vorlinth_desktop/settings/diagnostics_actions.hpp"

#include <algorithm>
#include <string_view>
#include <tuple>
#include <utility>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "vorlinth_diagnostics/report_builder.hpp"
#include "vorlinth_diagnostics/utc_time.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

namespace vd = vorlinth_diagnostics;

namespace {

// Queues one manual report and then flushes the queue, stopping at the first step that fails with
// that step's error as user text. The report is queued before the client is made, so when making
// the client fails the report is already in the queue.
ManualSendResult run_manual_diagnostic(const ManualSendJob& job, const ReportJobServices& services) {
    const auto failed = [](vd::DiagnosticsError error) {
        return ManualSendResult(std::unexpect, vorlinth_i18n::user_error_text(error));
    };
    auto queue_dir = services.queue_dir();
    if (!queue_dir) return failed(queue_dir.error());
    // The queue's folder is moved in here, so from this point it is to be read from `context`.
    // Queueing and flushing share this one context and so work on the same folder and settings.
    const vd::ReportContext context{
        .queue_dir = std::move(*queue_dir), .endpoint = job.endpoint, .enabled = job.enabled, .automatic = job.automatic};
    const auto build = vd::desktop_build_info();
    if (!build) return failed(build.error());
    if (auto queued = vd::queue_report(context, vd::manual_diagnostic_failure(), *build, vd::utc_now()); !queued)
        return failed(queued.error());
    auto client = services.client();
    if (!client) return failed(client.error());
    // Works on the queue rather than on the new report alone, so the outcomes can cover reports
    // that were waiting before. That is why the notice counts them.
    auto outcomes = vd::flush_report_queue(context, *client, services.sender, vd::utc_now());
    if (!outcomes) return failed(outcomes.error());
    return std::move(*outcomes);
}

// Gives two lines, the general statement first and the reason under it.
std::string manual_send_failure_text(std::string_view detail) {
    return vorlinth_i18n::translate_current("보고서를 보내지 못했습니다") + "\n" + std::string(detail);
}

// All accepted is a success; a refusal, a deferral or nothing sent at all is
// not, so the user never reads "sent" while reports still wait.
std::pair<std::string, bool> manual_send_notice(const ManualSendResult& result) {
    // An error here means that the run itself stopped early, so there are no outcomes to count.
    if (!result) return {manual_send_failure_text(result.error()), true};
    const auto count = [&](vd::FlushOutcome outcome) { return std::ranges::count(*result, outcome); };
    const auto accepted = count(vd::FlushOutcome::Delivered);
    const auto rejected = count(vd::FlushOutcome::Rejected);
    const auto language = vorlinth_i18n::current_language();
    if (rejected == 0 && accepted > 0)
        return {vorlinth_i18n::translate_fmt(language, "보고서 {0}건을 보냈습니다", std::to_string(accepted)), false};
    // Reached when a report was rejected or none was accepted. One accepted and one rejected read
    // as 1, 1 and 0; an empty list reads as three zeros.
    return {manual_send_failure_text(vorlinth_i18n::translate_fmt(
                language, "오류 보고: 받음 {0} · 거절 {1} · 나중에 다시 보냄 {2}", std::to_string(accepted),
                std::to_string(rejected), std::to_string(count(vd::FlushOutcome::RetryLater)))),
            true};
}

}  // namespace

// The whole job as the worker runs it: do the work, hand over the result, wake the window.
void send_manual_diagnostic(ManualSendJob job, const ReportJobServices& services) {
    ManualSendResult result = run_manual_diagnostic(job, services);
    (void)job.result.send(std::move(result));
    // Comes after the send on purpose. Asked for earlier, the frame could poll before the result
    // is there, and nothing here would ask for another. The context may be null, and then no
    // repaint is requested.
    if (job.gui) job.gui->request_repaint();
}

// Starts a send and returns without waiting; `poll_manual_send` collects the result later. The
// endpoint and switches are put into the job now, so settings edited afterwards do not affect a
// send under way.
void start_manual_send(ManualSendState& state, const vd::TelemetrySettings& settings,
                       std::shared_ptr<vorlinth_sessions::GuiContext> gui,
                       const std::function<void(ManualSendJob)>& run_on_pool, const ReportJobServices& services) {
    // `send_job` is set exactly while a result is awaited, so a second click during a send does
    // nothing.
    if (state.send_job) return;
    // The status line says "보내는 중…" now; the last result is over.
    state.shown_result.reset();
    auto [sender, receiver] = vorlinth_sessions::oneshot<ManualSendResult>();
    ManualSendJob job{.endpoint = settings.endpoint,
                      .enabled = settings.enabled,
                      .automatic = settings.automatic,
                      .result = std::move(sender),
                      .gui = std::move(gui)};
    // A runner given by the caller takes the job as it is; with an empty function the job goes to
    // the shared I/O workers, which can refuse it.
    if (run_on_pool) {
        run_on_pool(std::move(job));
    } else {
        // The lambda holds the job through a shared pointer, so copying the lambda does not copy
        // the job or its sender. `services` is captured by value, so the worker does not depend on
        // the caller's object staying alive.
        auto shared = std::make_shared<ManualSendJob>(std::move(job));
        auto submitted = vorlinth_sessions::submit_io_job(
            [shared, services] { send_manual_diagnostic(std::move(*shared), services); });
        if (!submitted) {
            // A refused job will not send a result, so the failure is shown at once and the
            // function returns before `send_job` is set. Otherwise the page would count as
            // sending; this way the user can try again.
            state.notice = manual_send_failure_text(vorlinth_i18n::user_error_text(submitted.error()));
            state.notice_is_error = true;
            return;
        }
    }
    state.send_job = std::make_unique<vorlinth_sessions::OneShotReceiver<ManualSendResult>>(std::move(receiver));
}

// Meant to be called again and again, such as once a frame; it does not wait. Until a result is
// there, the state is left untouched.
void poll_manual_send(ManualSendState& state) {
    if (!state.send_job) return;
    auto taken = state.send_job->try_receive();
    if (!taken && taken.error() == vorlinth_sessions::ReplyMissing::NotYet) return;
    // Cleared as soon as there is an answer of either kind, which allows the next send. The result
    // is already held in `taken`, so it does not go with the receiver.
    state.send_job.reset();
    // A missing value other than `NotYet` means that no result will come, so it is turned into a
    // failure instead of being waited for forever.
    const ManualSendResult result =
        taken ? std::move(*taken) : ManualSendResult(std::unexpect, "background worker stopped");
    std::tie(state.notice, state.notice_is_error) = manual_send_notice(result);
}

// All four conditions have to hold. With everything ready but `queued` at 0 the answer is still
// no, and so it is with 5 queued while a send is running.
bool diagnostics_send_allowed(vd::TelemetryReadiness readiness, bool build_valid, bool sending, std::size_t queued) {
    return readiness == vd::TelemetryReadiness::Ready && build_valid && !sending && queued > 0;
}

// Draws the status and three buttons and reports which one was clicked, or `None`. It carries
// nothing out itself: the caller acts on the result and also decides beforehand which buttons are
// enabled.
DiagnosticsRowAction diagnostics_action_row(ui_toolkit::Ui& ui, const DiagnosticsRowState& state) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto theme = kestrune_ui_kit::widget_theme(palette);
    constexpr float kRowHeight = 30;
    constexpr float kStatusWidth = 200;
    constexpr float kGap = 8;
    const std::string preview = vorlinth_i18n::translate_current("보낼 내용 미리보기");
    const std::string send = vorlinth_i18n::translate_current("수동 보고 보내기");
    const std::string clear = vorlinth_i18n::translate_current("대기열 비우기");

    // Laid out once, ahead of the choice between one line and two, and used by `status_cell`
    // wherever the status ends up.
    auto status = ui.layout(ui_toolkit::TextJob::simple(state.status, {.size = 12.5f, .color = state.status_color}));
    // The buttons' widths, measured by their labels: the status moves to a
    // line of its own when the four do not fit side by side.
    float buttons = 0;
    // An estimate made before any button is drawn: each label's width plus 48 plus the gap of 8.
    // Labels of 100, 90 and 80 give 270 + 3 * 56 = 438, so the status moves to its own line when
    // less than 200 + 8 + 438 = 646 is available.
    for (const std::string* label : {&preview, &send, &clear})
        buttons += ui.layout(ui_toolkit::TextJob::simple(*label, {.size = 13}))->size.x + 48 + kGap;
    const bool wrapped = ui.available().width() < kStatusWidth + kGap + buttons;
    const auto status_cell = [&](ui_toolkit::Ui& row) {
        // The cell has a fixed width, so the buttons beside it do not shift when the status text
        // changes. The text is centred by its height: 16 high in a row of 30, it starts 7 below
        // the top.
        const ui_toolkit::Rect cell = row.allocate({kStatusWidth, kRowHeight});
        const ui_toolkit::Vec2 at{cell.min.x, cell.center().y - status->size.y / 2};
        row.painter().text(at, status);
        row.describe(row.make_id("diagnostics-status"), ui_toolkit::AccessRole::Label, state.status,
                     ui_toolkit::Rect::from_min_size(at, status->size));
    };

    DiagnosticsRowAction action = DiagnosticsRowAction::None;
    const auto line = [&](std::string_view id, const std::function<void(ui_toolkit::Ui&)>& body) {
        // Each line is a child of fixed height, and its rectangle is then reserved in the page.
        // Without that the actions would be drawn over a status line placed above them.
        const ui_toolkit::Rect rect =
            ui_toolkit::Rect::from_min_size(ui.available().min, {ui.available().width(), kRowHeight});
        ui.child(rect, ui.make_id(id), [&](ui_toolkit::Ui& row) {
            row.set_horizontal(true);
            row.set_spacing(kGap);
            body(row);
        });
        ui.allocate(rect.size());
    };
    if (wrapped) line("diagnostics-status-line", status_cell);
    line("diagnostics-actions", [&](ui_toolkit::Ui& row) {
        if (!wrapped) status_cell(row);
        if (kestrune_ui_kit::button(row, theme, kestrune_ui_kit::ButtonKind::Secondary,
                                    kestrune_ui_kit::icon_callback(row.ctx(), kestrune_ui_kit::Icon::Eye), preview, true,
                                    kRowHeight)
                .clicked)
            action = DiagnosticsRowAction::Preview;
        const auto send_button = kestrune_ui_kit::button(row, theme, kestrune_ui_kit::ButtonKind::Secondary, {}, send,
                                                         state.send_allowed, kRowHeight);
        if (send_button.clicked) action = DiagnosticsRowAction::Send;
        // A blocked button cannot be clicked, so hovering over it gives the reason instead.
        if (!state.send_allowed) kestrune_ui_kit::hover_tooltip(row, send_button, theme, state.send_blocked);
        if (kestrune_ui_kit::button(row, theme, kestrune_ui_kit::ButtonKind::Danger,
                                    kestrune_ui_kit::icon_callback(row.ctx(), kestrune_ui_kit::Icon::Trash), clear,
                                    state.clear_allowed, kRowHeight)
                .clicked)
            action = DiagnosticsRowAction::ClearQueue;
    });
    return action;
}

// Without a result nothing is drawn, not even the gap, so the page has no empty strip before the
// first action.
void report_action_result_line(ui_toolkit::Ui& ui, const std::optional<ReportActionResult>& result) {
    if (!result) return;
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    ui.add_space(6);
    kestrune_ui_kit::settings::wrapped_label(
        ui, result->message, {.size = 12.5f, .color = result->is_error ? palette.danger : palette.success});
    // The detail is optional, and an empty one takes no line.
    if (!result->detail.empty())
        kestrune_ui_kit::settings::wrapped_label(ui, result->detail, {.size = 12, .color = palette.text_muted});
}

// Draws the content 22 points in from the left while its right edge stays with the page's.
void diagnostics_advanced_body(ui_toolkit::Ui& ui, const std::function<void(ui_toolkit::Ui&)>& content) {
    constexpr float kIndent = 22;
    const ui_toolkit::Rect room = ui.available();
    const ui_toolkit::Rect inner{{room.min.x + kIndent, room.min.y}, room.max};
    const ui_toolkit::Rect used = ui.child(inner, ui.make_id("diagnostics-advanced"), content);
    // Reserves the full width rather than the indented one, with the height the content turned out
    // to need, so that what follows starts below it at the page's own left edge.
    ui.allocate({room.width(), used.height()});
}

// Collects a finished manual send into the page's state. It has to keep being called while one is
// under way: without it the result is not taken and further sends stay blocked.
void poll_manual_report(ErrorReportState& state) {
    poll_manual_send(state.manual);
}

}  // namespace vorlinth_desktop
