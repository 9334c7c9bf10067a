#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/settings/settings_pages.hpp"
#include "vorlinth_diagnostics/records.hpp"
#include "vorlinth_sessions/gui_context.hpp"

// The "오류 보고" page: consent, what a report holds and never holds,
// automatic reports, the queue with its preview, manual send and clearing,
// and the collector's address. The settings in force and the address as
// typed are the app's `DiagnosticsState`; the page's actions write their
// outcome into `ErrorReportState`'s notice, which the window shows as a toast.
namespace vorlinth_desktop {

class DesktopApp;

// The queue's status line and what it leaves open.
struct QueueStatus {
    std::string text;
    ui_toolkit::Color color{};
    bool send_enabled = false;
    bool clear_enabled = false;
    // Why "수동 보고 보내기" is disabled (empty while it is not): the send
    // button's hover text.
    std::string send_blocked{};
};

// The first rule that applies: reporting off, a send running, ready with a
// build identity, ready without one, an invalid address, no address.
QueueStatus queue_status_line(std::size_t queued, vorlinth_diagnostics::TelemetryReadiness readiness,
                              bool build_present, bool sending, const kestrune_ui_kit::Palette& palette);

// The translated items of "보내는 것" and "보내지 않는 것".
std::vector<std::string> sent_fields_list();
std::vector<std::string> unsent_fields_list();

// Draws the page and saves the settings when consent, automatic reports or
// the address text changed in this frame.
void error_report_settings_page(DesktopApp& app, ui_toolkit::Ui& ui, SettingsUiState& state);

// The reports waiting now; 0 when the queue cannot be found or read.
std::size_t queued_report_count(DesktopApp& app);

// The exact report a manual send would upload, into `preview_text`; stores
// and sends nothing. A failure empties the text and says why in the notice.
void prepare_report_preview(DesktopApp& app);

// Saves what is on screen, then hands one manual report to the I/O pool
// (none while one runs).
void start_manual_report(DesktopApp& app, std::shared_ptr<vorlinth_sessions::GuiContext> gui);

// Deletes every queued report; the notice says how many or why not.
void clear_queued_reports(DesktopApp& app);

// The window's part after the page: the preview dialog while
// `ReportPreview` is pending (withdrawn at once when there is no preview),
// the clear-queue question while `ClearReportQueue` is.
void serve_report_preview(DesktopApp& app, ui_toolkit::Ui& ui, SettingsUiState& state);
void serve_clear_report_queue(DesktopApp& app, ui_toolkit::Ui& ui, SettingsUiState& state);

// A line of note text at 12.5 points in the muted colour.
void small_note_label(ui_toolkit::Ui& ui, std::string_view text);

}  // namespace vorlinth_desktop
