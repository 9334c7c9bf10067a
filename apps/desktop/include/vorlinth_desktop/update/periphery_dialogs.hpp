#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ui_toolkit/ui.hpp"
#include "kestrune_crash_report/crash_paths.hpp"
#include "kestrune_ui_kit/announcements/announcement.hpp"
#include "kestrune_ui_kit/notices/notices_state.hpp"
#include "kestrune_ui_kit/notices/popup.hpp"
#include "vorlinth_desktop/update/announcement_fetch.hpp"
#include "vorlinth_desktop/update/crash_prompt.hpp"
#include "vorlinth_desktop/update/update_dialog_flow.hpp"
#include "vorlinth_desktop_prefs/nested_records.hpp"
#include "vorlinth_desktop/dialogs/app_info_dialogs.hpp"
#include "vorlinth_desktop/app/system_ops.hpp"
#include "vorlinth_desktop/settings/settings_pages.hpp"
#include "vorlinth_diagnostics/records.hpp"
#include "vorlinth_diagnostics/report_builder.hpp"
#include "vorlinth_diagnostics/utc_time.hpp"
#include "vorlinth_storage/recovery_notice.hpp"

// The crash-report consent, the self-update dialog and the notices popup at
// the end of the frame, and the settings pages' about and update dialogs.
namespace vorlinth_desktop {

class DesktopApp;

// The crash reports of the previous run, over the crash library and the
// report pipeline; tests put a fake here.
class CrashReports {
public:
    virtual ~CrashReports() = default;
    // None when the data folder cannot be resolved.
    virtual std::optional<kestrune_crash_report::CrashPaths> report_paths() = 0;
    virtual vorlinth_diagnostics::DiagnosticsResult<vorlinth_diagnostics::BuildInfo> build_info() = 0;
    // Builds the abnormal-termination report, adds it to the crash outbox
    // and then removes the marker.
    virtual vorlinth_diagnostics::DiagnosticsResult<void> abnormal_termination_report(
        const kestrune_crash_report::CrashPaths& paths, std::string_view record, vorlinth_diagnostics::ReportSource source,
        const vorlinth_diagnostics::BuildInfo& build, vorlinth_diagnostics::UtcTime now) = 0;
    // A missing marker is not an error.
    virtual void remove_crash_marker(const kestrune_crash_report::CrashPaths& paths) = 0;
    // Starts one upload pass over the outbox when reporting is ready and the
    // outbox holds entries.
    virtual void spawn_crash_outbox_upload(const vorlinth_diagnostics::TelemetrySettings& settings) = 0;
};

// The self-update flow's new-version dialog; tests put a fake here.
class SelfUpdateFlow {
public:
    virtual ~SelfUpdateFlow() = default;
    virtual bool has_dialog(const DesktopApp& app) const = 0;
    // Draws the dialog; true when the program must close now (an installer
    // is about to replace it).
    virtual bool update_dialog(DesktopApp& app, ui_toolkit::Ui& ui, ui_toolkit::TextureId logo) = 0;
    // Called on every frame without a dialog, blocked or not: whatever the
    // last showing kept goes, so the next showing starts afresh.
    virtual void forget_dialog() {}
};

// The dialog over the app's update controller while it is not idle.
class ControllerSelfUpdate final : public SelfUpdateFlow {
public:
    bool has_dialog(const DesktopApp& app) const override;
    bool update_dialog(DesktopApp& app, ui_toolkit::Ui& ui, ui_toolkit::TextureId logo) override;
    void forget_dialog() override { session_.model.reset(); }
    const UpdateDialogSession& session() const { return session_; }

private:
    UpdateDialogSession session_{};
};

// The notice level name of a translation of "업데이트 (공지 등급)": the part
// before its last " (", or the whole text without one.
std::string notice_level_name(std::string_view translated);

// The real crash reports, on the data folder's "diagnostics-v2".
std::shared_ptr<CrashReports> make_diagnostics_crash_reports();

struct PeripheryServices {
    std::shared_ptr<CrashReports> crash_reports = make_diagnostics_crash_reports();
    std::shared_ptr<SelfUpdateFlow> self_update = std::make_shared<ControllerSelfUpdate>();
    // The announcements feed's fetch, run on `submit_io`; the clock of its
    // schedule; the writer of "update.json" for the announcement marks
    // (none: the real one).
    AnnouncementFetcher fetch_announcements = [](const std::string& language) { return fetch_update_json(language); };
    BackgroundSubmit submit_io = vorlinth_sessions::submit_io_job;
    std::function<kestrune_ui_kit::AnnouncementFeedState::Clock::time_point()> monotonic_now =
        kestrune_ui_kit::AnnouncementFeedState::Clock::now;
    std::function<std::expected<void, std::string>(const vorlinth_desktop_prefs::UpdateSettings&)>
        save_update_settings{};
    // Writes the error-report settings; none: the diagnostics settings folder.
    std::function<vorlinth_diagnostics::DiagnosticsResult<void>(const vorlinth_diagnostics::TelemetrySettings&)>
        save_error_report_settings{};
    std::function<vorlinth_diagnostics::UtcTime()> now = vorlinth_diagnostics::utc_now;
    // Opens the about page's settings folder and homepage.
    std::shared_ptr<SystemOps> system_ops = std::make_shared<PosixSystemOps>();
};

struct PeripheryState {
    // A data file found damaged and replaced from its backup, told before
    // any other start-up dialog until the person closes the notice.
    std::optional<vorlinth_storage::VaultRecoveryNotice> data_recovery{};
    CrashPromptState crash_prompt{};
    // The announcements window is open.
    bool notices_open = false;
    kestrune_ui_kit::AnnouncementFeedState feed{};
    kestrune_ui_kit::NoticesState notices{};
    kestrune_ui_kit::AnnouncementMarks marks{};
    AnnouncementFetchSlot fetch{};
    // Why the marks could not be saved last time; they stay in memory.
    std::optional<std::string> marks_error{};
    // What the notices popup showed in the last frame: the toast stack keeps
    // its bottom reserve free, and its modal popup counts as a modal layer.
    kestrune_ui_kit::notices::NoticesPopupResult notices_popup{};
    // The self-update dialog was drawn this frame.
    bool update_dialog_shown = false;
    // The software-update dialog's card.
    PeripheryServices services{};
};

// Stores `diagnostics.settings` (through the services' writer when a test
// set one) with the address field's text as its address, trimmed (empty:
// the built-in collector). With reporting off, automatic reports go off and
// the report queue and the crash outbox are emptied first. A failure becomes
// the error-report page's notice, the new values staying in force.
void save_error_report_settings(DesktopApp& app);

// Whether one of these counts as an open modal layer.
bool periphery_modal_open(const PeripheryState& state);

// What a decision on the crash consent does with the waiting report. A
// report that cannot be built keeps its marker (so the next start asks
// again) and its error becomes the status message.
void apply_crash_decision(DesktopApp& app, CrashDecision decision, const std::string& record);
// At start-up: a crash of the previous run is reported at once (reporting
// and automatic sending on), waits for the consent prompt (reporting on),
// or only loses its marker (reporting off); then the outbox's upload starts.
void check_crash_at_start(DesktopApp& app);
void run_crash_consent(DesktopApp& app, ui_toolkit::Ui& ui);
// Blocked while the consent waits, another modal is open or the palette.
bool update_dialog_blocked(DesktopApp& app);
void run_update_dialog(DesktopApp& app, ui_toolkit::Ui& ui);
void run_notices_popup(DesktopApp& app, ui_toolkit::Ui& ui);
// The three in their order, after the shortcut help and before the toasts.
void run_crash_update_notices(DesktopApp& app, ui_toolkit::Ui& ui);

// The settings surface's about and software update dialogs, shown in place
// of the settings window while asked for; closing one closes the surface.
void open_about_dialog(DesktopApp& app, ui_toolkit::Context& ctx);
void open_software_update_dialog(DesktopApp& app);
// One frame of each dialog (the settings window decides which shows):
// whether the user closed it.
bool software_update_dialog(DesktopApp& app, ui_toolkit::Ui& ui);
// The about dialog's body is the settings window's About page, drawn with
// the window's transient state.
bool standalone_about_dialog(DesktopApp& app, ui_toolkit::Ui& ui, SettingsUiState& state);

}  // namespace vorlinth_desktop
