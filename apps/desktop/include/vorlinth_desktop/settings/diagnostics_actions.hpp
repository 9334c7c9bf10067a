#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/app/background_jobs.hpp"
#include "vorlinth_diagnostics/records.hpp"
#include "vorlinth_diagnostics/report_upload.hpp"

// The error-report page's actions: the row of its three buttons, the gap of
// its advanced section, and the manual report the user sends from it, which
// runs on the I/O pool and comes back through a one-shot channel.
namespace vorlinth_desktop {

// The flush's outcomes, or the text of the first failure.
using ManualSendResult = std::expected<std::vector<vorlinth_diagnostics::FlushOutcome>, std::string>;

struct ManualSendJob {
    std::optional<std::string> endpoint;
    bool enabled = false;
    bool automatic = false;
    vorlinth_sessions::OneShotSender<ManualSendResult> result;
    std::shared_ptr<vorlinth_sessions::GuiContext> gui;
};

// Queues one manual diagnostic report and flushes the queue, then hands the
// result back and wakes the GUI.
void send_manual_diagnostic(ManualSendJob job, const ReportJobServices& services = {});

// The page's part in the manual send: the waiting result and what the last
// action said (its first line the message, the rest its detail).
// What the page's last action came to, kept under its buttons: a toast of
// it may stand behind the settings window.
struct ReportActionResult {
    std::string message;
    std::string detail;
    bool is_error = false;
};

struct ManualSendState {
    std::unique_ptr<vorlinth_sessions::OneShotReceiver<ManualSendResult>> send_job;
    std::string notice;
    bool notice_is_error = false;
    // The last notice taken, shown on the page until the next send starts.
    std::optional<ReportActionResult> shown_result;
};

// The error-report page's own state beside the settings in force
// (`DiagnosticsState`): the manual send with the last action's notice, the
// last preview's text, and where its actions reach the queue and the report
// service (tests put loopback ones here).
struct ErrorReportState {
    ManualSendState manual;
    std::string preview_text;
    ReportJobServices services;
};

// Takes in the manual report's result, if it came (the page's poll).
void poll_manual_report(ErrorReportState& state);

// Submits the send unless one runs, to `run_on_pool` or else to the I/O
// pool with `services`; a refused submission says why at once.
void start_manual_send(ManualSendState& state, const vorlinth_diagnostics::TelemetrySettings& settings,
                       std::shared_ptr<vorlinth_sessions::GuiContext> gui,
                       const std::function<void(ManualSendJob)>& run_on_pool = {},
                       const ReportJobServices& services = {});
// Takes a result that came. Every report accepted: "보고서 {0}건을 보냈습니다".
// Anything refused or deferred, or nothing accepted: "보고서를 보내지
// 못했습니다" with "오류 보고: 받음 {0} · 거절 {1} · 나중에 다시 보냄 {2}" on the
// next line. A failure: the same message with its reason; a job that
// vanished without a result says "background worker stopped".
void poll_manual_send(ManualSendState& state);

// The last action's result under the actions row (nothing without one):
// its message in the success or danger colour, its detail below it muted,
// both wrapped to the page's width.
void report_action_result_line(ui_toolkit::Ui& ui, const std::optional<ReportActionResult>& result);

// The send button's rule: reporting ready, a build identity, no send
// running and at least one report queued.
bool diagnostics_send_allowed(vorlinth_diagnostics::TelemetryReadiness readiness, bool build_valid, bool sending,
                              std::size_t queued);

// What the actions row shows: the queue's status line in its colour and
// whether sending and clearing are open.
struct DiagnosticsRowState {
    std::string status;
    ui_toolkit::Color status_color{};
    bool send_allowed = false;
    bool clear_allowed = false;
    // While sending is not allowed: why, shown when the pointer rests on
    // the disabled button.
    std::string send_blocked{};
};

enum class DiagnosticsRowAction : std::uint8_t { None, Preview, Send, ClearQueue };

// The status in a 200-point cell, then "보낼 내용 미리보기" (secondary, always),
// "수동 보고 보내기" (secondary, while sending is allowed) and "대기열 비우기"
// (danger, while clearing is allowed), 30 points high and 8 apart; the
// status takes a line of its own when the row is too narrow for all four.
DiagnosticsRowAction diagnostics_action_row(ui_toolkit::Ui& ui, const DiagnosticsRowState& state);

// The advanced section's body: the content 22 points in, in an area of its
// own.
void diagnostics_advanced_body(ui_toolkit::Ui& ui, const std::function<void(ui_toolkit::Ui&)>& content);

}  // namespace vorlinth_desktop
