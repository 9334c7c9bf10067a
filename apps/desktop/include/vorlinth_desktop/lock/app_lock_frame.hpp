#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/shapes.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/lock/account_prompt.hpp"
#include "vorlinth_desktop/lock/app_lock_screen.hpp"
#include "vorlinth_domain/io_error.hpp"
#include "vorlinth_secrets/app_lock_job.hpp"
#include "vorlinth_secrets/secret_store.hpp"
#include "vorlinth_sessions/background_pool.hpp"
#include "vorlinth_sessions/oneshot.hpp"

// The frame's side of the app lock: the password jobs on the CPU pool and
// their results, locking after idle time or on request, what a lock does to
// running work once, and which face a locked window shows.
namespace vorlinth_desktop {

class DesktopApp;

// Hands a job to a pool without waiting; the CPU pool's own submit unless a
// test puts a scripted one in its place.
using AppLockJobSubmit =
    std::function<std::expected<void, vorlinth_domain::IoError>(vorlinth_sessions::BackgroundJob)>;

// Why a lock known to be set cannot be read. Either way the app stays (or
// starts) locked and the marker stays: a lock never turns itself off.
enum class AppLockUnreadable : std::uint8_t {
    No,
    // The credential store cannot be reached at all.
    StoreUnreachable,
    // The store answers, but its keyring stayed locked (the unlock it asked
    // for was declined or could not be shown): whether it holds the record
    // is unknown. "새로 고침" asks again.
    StoreLocked,
    // The store answers but holds no record for this data file: a new or
    // emptied keyring. Opened by the account check, the app shows the lock
    // as lost until a new password is saved or the lock is turned off.
    RecordMissing,
};

// The app lock of one app. The app is locked while `DesktopApp::locked` is
// set: screens all over the frame read that one flag.
struct AppLockController {
    // The running job, at most one.
    std::optional<vorlinth_sessions::OneShotReceiver<vorlinth_secrets::AppLockResult>> pending_job;
    // The running job is the lock read again by "새로 고침": that button
    // shows it running, not the unlock button.
    bool pending_reload = false;
    // The credential account of this data file's lock.
    std::string account;
    // The lock screen's password field (the new password in the reset form),
    // the settings page's current password.
    std::string current_password_input;
    // The lock screen's confirmation field; the settings page's new password.
    std::string new_password_input;
    std::optional<std::string> error_text;
    std::optional<std::string> shortcut_error_text;
    // Last input seen while unlocked, on the frame clock (seconds).
    double last_activity = 0;
    // Last input on the lock screen's prompt; none: the saver (if on) shows.
    std::optional<double> prompt_shown_at;
    vorlinth_secrets::AppLockState state;
    std::uint64_t idle_timeout_edit = 900;
    // A Loaded or Saved result was applied; the idle lock waits for it.
    bool loaded = false;
    // The start-up sync check waits for the first unlock.
    bool sync_deferred = false;
    // The one-time effects of the current lock ran.
    bool lock_effects_done = false;
    // They ended live connections ("disconnect on lock"): the lock screen
    // says so, and says nothing when there were none.
    bool work_cut = false;
    // The settings page captures a new lock chord: the hot key is off.
    bool capturing_shortcut = false;
    bool lock_on_start_edit = true;
    bool focus_password = false;
    bool reset_form_open = false;
    // Why a lock set for this data file (its marker is there) cannot be
    // read; while it cannot, the OS account check is the way in.
    AppLockUnreadable unreadable = AppLockUnreadable::No;

    // Beside the data file: there while a lock is set for it, so that a lock
    // that cannot be read is still known to exist. Holds nothing secret;
    // none without a data file.
    std::filesystem::path lock_marker;

    // Where the record is kept (the system's store; a test's own); none: no
    // data file, nothing to read or check.
    std::shared_ptr<vorlinth_secrets::SecretStore> store;
    // The CPU pool, or a test's scripted pool.
    AppLockJobSubmit submit_job;
    // The reset's account check; the PAM check through the lock screen's
    // own prompt unless a test puts another in its place.
    std::function<std::shared_ptr<vorlinth_secrets::OsAccountVerifier>()> make_verifier;
    // The account password the reset's check waits for, asked on the lock
    // screen.
    std::shared_ptr<AccountPromptBridge> account_prompt = std::make_shared<AccountPromptBridge>();
    // Locks the desktop session too (a direct lock with `lock_os_screen`);
    // none on success, else why not. Runs on a thread of its own, as it may
    // wait on the bus; tests put a fake in its place.
    std::function<std::optional<std::string>()> lock_os_session;
    std::optional<std::future<std::optional<std::string>>> os_lock_job;
};

// How long the lock screen's prompt stays without activity over the saver.
inline constexpr double kLockScreenIdleSeconds = 30.0;
// The pace of the frames while an app-lock job runs (its spinner turns at a
// scene's pace, `kSceneRepaintSeconds`).
inline constexpr double kAppLockJobRepaintSeconds = 0.1;

// The dark palette of the lock screen while it stands over its scene.
kestrune_ui_kit::Palette lock_palette();

// Start-up: with a store the app starts locked and reads the lock state;
// without one it starts open and nothing is read. `lock_marker` (empty:
// none) records beside the data file whether a lock is set: a store that
// cannot be reached, or one without the lock's record, opens the app only
// when no lock was ever recorded.
void start_app_lock(DesktopApp& app, std::shared_ptr<vorlinth_secrets::SecretStore> store, std::string account,
                    std::filesystem::path lock_marker = {});

// The marker of a data file's lock: "<data file>.app-lock".
std::filesystem::path app_lock_marker_of(const std::filesystem::path& data_file);

// Starts one job (a second one while the first runs is dropped, its
// passwords wiped). A pool that refuses it leaves the app locked with the
// pool's error. `ui`, when given, is woken when the job ends.
void submit_app_lock_job(DesktopApp& app, vorlinth_secrets::AppLockRequest request, ui_toolkit::Ui* ui);

// What "새로 고침" does on the lock card and on the settings page while the
// lock cannot be read: the lock is read from the store again, which asks
// once more for a locked keyring to be unlocked.
inline constexpr std::string_view kAppLockRefreshText = "새로 고침";
void reload_app_lock(DesktopApp& app, ui_toolkit::Ui& ui);

// Applies a finished job's result; a worker gone without one leaves the app
// locked.
void poll_app_lock_job(DesktopApp& app, ui_toolkit::Ui& ui);

// The user's own lock (the hot key, "지금 잠금", the palette command).
void lock_now(DesktopApp& app);

// Every frame, locked or not: takes a finished job, answers a lock
// request (the palette entry and the hot key), locks after the idle
// time-out and restarts the idle timer on input.
void run_app_lock_intake(DesktopApp& app, ui_toolkit::Ui& ui);

// Engages the lock: the lock screen comes with empty fields, focused, the
// saver (if on) first.
void engage_app_lock(DesktopApp& app);

// The locked frame's own part: the once-per-lock side effects, the wiped
// secrets, and the lock screen or its saver.
void run_lock_screen_frame(DesktopApp& app, ui_toolkit::Ui& ui);

// Whether work of the app goes on behind the lock: a session connected or
// connecting, or the SFTP browser's connection (and its transfers).
bool lock_work_running(const DesktopApp& app);

// The first unlocked frame after a lock: forgets the lock's side effects
// ran; whether the start-up sync check deferred by the lock is due now.
bool settle_after_unlock(DesktopApp& app);

// Whether the user did something on the lock screen this frame: moved the
// pointer, typed, pressed a key or a button, or scrolled.
bool lock_screen_activity(ui_toolkit::Ui& ui);

// Both password buffers overwritten, then emptied.
void wipe_lock_inputs(AppLockController& lock);

// The secrets typed into forms: overwritten, then emptied.
void wipe_typed_secrets(DesktopApp& app);

// What the lock screen says while the lock cannot be read.
inline constexpr std::string_view kAppLockStoreUnreachableText =
    "자격 증명 저장소(Secret Service)에 연결하지 못해 앱 잠금을 확인할 수 없습니다. 운영체제 계정 비밀번호로 확인하면 "
    "열립니다.";

// What the lock screen says while the keyring that holds the lock stays
// locked.
inline constexpr std::string_view kAppLockStoreLockedText =
    "자격 증명 저장소의 키링이 잠겨 있어 앱 잠금을 확인할 수 없습니다. [새로 고침]을 누르면 키링 잠금 해제를 다시 "
    "묻습니다. 운영체제 계정 비밀번호로 확인해도 열립니다.";

// What the lock screen says while the store holds no record of the lock.
inline constexpr std::string_view kAppLockRecordMissingText =
    "이 데이터 파일에 설정한 앱 잠금의 기록이 자격 증명 저장소에 없습니다. 저장소가 새로 만들어졌거나 비워졌을 수 "
    "있습니다. 운영체제 계정 비밀번호로 확인하면 열립니다.";

// A lock whose record was lost, opened by the account check, is turned off
// for good: its marker goes and the next start opens unlocked.
void forget_lost_app_lock(DesktopApp& app);

// The text a worker that ended without an answer leaves.
inline constexpr std::string_view kAppLockJobEndedText = "앱 잠금 작업이 종료되었습니다. 다시 시도하세요.";

}  // namespace vorlinth_desktop
