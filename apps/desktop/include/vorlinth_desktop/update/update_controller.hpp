#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "kestrune_update/close_request.hpp"
#include "kestrune_update/install_result.hpp"
#include "kestrune_update/release.hpp"
#include "kestrune_update/repaint_notifier.hpp"
#include "kestrune_update/update_error.hpp"
#include "kestrune_update/update_session.hpp"
#include "kestrune_update/worker_message.hpp"

// The desktop program's update state machine. The app shell makes one on its
// first frame; the update screens read it every frame and call its actions,
// and `step`, once a frame, moves it on: the restart hand-off and close
// requests of an install running outside the program, the daily automatic
// check, and the workers' results. Everything runs on the GUI thread and
// never waits: slow work is on the session's workers.
//
// A copy from an app store would never update itself; this system has no
// such store (`is_store_install` is always false here), so the controller
// keeps no branch for one.
namespace vorlinth_desktop {

using UpdateClock = std::chrono::steady_clock;

// Why a check runs.
enum class CheckKind : std::uint8_t { Automatic, RecheckBeforeInstall, Manual, ShowOrCheck };

// The more important of two: ShowOrCheck, then Manual, then Automatic, then
// RecheckBeforeInstall.
CheckKind more_important_check(CheckKind a, CheckKind b);

struct UpdateIdle {
    friend bool operator==(const UpdateIdle&, const UpdateIdle&) = default;
};
// A release is offered; the dialog offers to install it.
struct UpdateAvailable {
    kestrune_update::ReleaseInfo release;
    friend bool operator==(const UpdateAvailable&, const UpdateAvailable&) = default;
};
// The download worker runs, or waits for a recheck to finish.
struct UpdateDownloading {
    kestrune_update::ReleaseInfo release;
    friend bool operator==(const UpdateDownloading&, const UpdateDownloading&) = default;
};
struct UpdateInstalling {
    kestrune_update::ReleaseInfo release;
    friend bool operator==(const UpdateInstalling&, const UpdateInstalling&) = default;
};
// The last attempt for the release failed; a downloaded file the user may
// open by hand, when there is one.
struct UpdateFailed {
    kestrune_update::UpdateError error;
    kestrune_update::ReleaseInfo release;
    std::optional<std::filesystem::path> downloaded_file;
    friend bool operator==(const UpdateFailed&, const UpdateFailed&) = default;
};
using UpdateState = std::variant<UpdateIdle, UpdateAvailable, UpdateDownloading, UpdateInstalling, UpdateFailed>;

// The release an install asked this program to close for: only its version
// is known.
kestrune_update::ReleaseInfo release_of_version(const kestrune_update::ReleaseVersion& version);

// The settings card's view of the checks.
struct UpdateStatus {
    enum class Kind : std::uint8_t { NoResult, Checking, UpToDate, Available, Failed };
    Kind kind = Kind::NoResult;
    std::optional<kestrune_update::ReleaseInfo> release{};
    std::optional<kestrune_update::UpdateError> error{};
    friend bool operator==(const UpdateStatus&, const UpdateStatus&) = default;
};

// What `step` returns when a check finished.
struct CheckReport {
    kestrune_update::CheckFinished result;
    // Every kind but Automatic.
    bool user_asked = false;
    friend bool operator==(const CheckReport&, const CheckReport&) = default;
};

struct RememberedDownload {
    kestrune_update::ReleaseInfo release;
    std::filesystem::path file;
};

struct UpdatePromptPair {
    std::string title;
    std::string button;
    friend bool operator==(const UpdatePromptPair&, const UpdatePromptPair&) = default;
};

// Opens a page of the maker's site through the session's host: an address
// longer than 20 characters that begins with the session's site root and has
// no tab, line feed, carriage return, blank or back-slash after it; "not a
// KESTRUNE site page" otherwise.
std::expected<void, std::string> open_site_page(const kestrune_update::UpdateSession& session,
                                                std::string_view address);

// The release notes as the dialog shows them: at most 8 lines and 600
// characters of plain text, "…" on a line of its own when cut.
std::string release_notes_summary(std::string_view notes);

class UpdateController {
public:
    using SessionFactory = std::function<kestrune_update::UpdateSession()>;
    using Clock = std::function<UpdateClock::time_point()>;

    // Idle with nothing known. With `auto_check` on, an automatic check is
    // asked for at once, which builds the session and so reads the previous
    // install's result.
    UpdateController(bool auto_check, SessionFactory factory, std::shared_ptr<kestrune_update::RepaintNotifier> repaint,
                     Clock clock = UpdateClock::now);

    // The session, built on first need; building it takes the previous
    // install's result. None without a factory and without a session.
    kestrune_update::UpdateSession* session();

    // Once a frame: a check report when a check finished.
    std::optional<CheckReport> step(const std::shared_ptr<kestrune_update::RepaintNotifier>& repaint);
    // Whether a check runs for the request.
    bool request_check(CheckKind kind, const std::shared_ptr<kestrune_update::RepaintNotifier>& repaint);
    bool check_now(const std::shared_ptr<kestrune_update::RepaintNotifier>& repaint) {
        return request_check(CheckKind::Manual, repaint);
    }
    // The update view was opened.
    void show_or_check(const std::shared_ptr<kestrune_update::RepaintNotifier>& repaint);
    // Install now; also this program's agreement to close for a close request.
    void install(const std::shared_ptr<kestrune_update::RepaintNotifier>& repaint);
    // Later, or the dialog's close.
    void later();
    // Errors are ignored: opening a page never fails the state machine.
    void show_release_page();
    void open_downloaded_file();
    bool can_install(const kestrune_update::ReleaseInfo& release);

    UpdateStatus update_status() const;
    std::uint32_t download_percent() const;
    std::optional<float> download_fraction() const;
    std::optional<UpdatePromptPair> prompt_texts() const;
    std::string guidance_text() const;

    const UpdateState& state() const { return state_; }
    const std::optional<kestrune_update::ReleaseInfo>& available() const { return available_; }
    const std::optional<kestrune_update::UpdateError>& last_error() const { return last_error_; }
    std::optional<CheckKind> pending_check() const { return pending_check_; }
    std::optional<UpdateClock::time_point> last_check_started() const { return last_check_started_; }
    bool announced() const { return announced_; }
    bool downloading() const { return std::holds_alternative<UpdateDownloading>(state_); }
    const std::optional<kestrune_update::CloseRequest>& close_request() const { return close_request_; }
    bool close_agreed() const { return close_agreed_; }
    const std::optional<RememberedDownload>& remembered_download() const { return remembered_download_; }
    bool exit_requested() const { return exit_requested_; }
    // Reads and clears the exit flag.
    bool take_exit_requested() { return std::exchange(exit_requested_, false); }
    std::optional<kestrune_update::InstallResult> take_install_result() { return std::exchange(install_result_, {}); }
    bool auto_check() const { return auto_check_; }
    void set_auto_check(bool on) { auto_check_ = on; }

private:
    bool check_running() const { return pending_check_.has_value(); }
    void install_from_file(const kestrune_update::ReleaseInfo& release, const std::filesystem::path& file,
                           const std::shared_ptr<kestrune_update::RepaintNotifier>& repaint);
    // False when the step ends here (a close request is held or the program
    // is to close).
    bool step_close_request();
    std::optional<CheckReport> take_check(kestrune_update::CheckFinished finished,
                                          const std::shared_ptr<kestrune_update::RepaintNotifier>& repaint);
    void take_download(kestrune_update::DownloadFinished finished,
                       const std::shared_ptr<kestrune_update::RepaintNotifier>& repaint);
    void take_install(kestrune_update::InstallFinished finished);
    kestrune_update::ReleaseInfo recheck_choice(const kestrune_update::ReleaseInfo& remembered,
                                                const kestrune_update::CheckFinished& finished);
    void fail_running(kestrune_update::UpdateError error);
    const kestrune_update::ReleaseInfo* offered_release() const;

    std::optional<kestrune_update::UpdateSession> session_{};
    SessionFactory session_factory_;
    Clock clock_;
    std::optional<kestrune_update::InstallResult> install_result_{};
    UpdateState state_{UpdateIdle{}};
    std::optional<kestrune_update::ReleaseInfo> available_{};
    std::optional<kestrune_update::UpdateError> last_error_{};
    bool has_check_result_ = false;
    bool announced_ = false;
    std::optional<CheckKind> pending_check_{};
    std::optional<UpdateClock::time_point> last_check_started_{};
    bool auto_check_ = false;
    std::optional<kestrune_update::ReleaseInfo> install_after_check_{};
    std::optional<RememberedDownload> remembered_download_{};
    std::optional<kestrune_update::CloseRequest> close_request_{};
    std::optional<std::string> last_close_token_{};
    bool close_agreed_ = false;
    bool install_started_ = false;
    bool exit_requested_ = false;
    bool restart_answered_ = false;
    // The session's counters belong to the download before, until this
    // install's download starts.
    bool download_counters_current_ = false;
};

}  // namespace vorlinth_desktop
