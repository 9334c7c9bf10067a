#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "kestrune_ui_kit/palette.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_secrets/secret_store.hpp"

// The frame's side of the app lock: locking after idle time or on request,
// what a lock does to running work once, the lock screen and the locked
// scene, and the unlock check off the GUI thread.
namespace vorlinth_desktop {

class DesktopApp;

// What the app-lock job hands back: the stored settings (none: the lock is
// off), an unlock's verdict, or the text of a failure.
struct AppLockLoaded {
    bool enabled = false;
    bool lock_on_start = false;
    std::uint64_t idle_seconds = 0;
};
struct AppLockVerdict {
    bool unlocked = false;
};
using AppLockJobResult = std::variant<AppLockLoaded, AppLockVerdict, std::string>;

struct AppLockState {
    // The credential store and the account of this data file's lock; none:
    // no lock can be read or checked (no data file).
    std::shared_ptr<vorlinth_secrets::SecretStore> store;
    std::string account;
    // The job running on its own thread: a load or an unlock check.
    std::optional<std::future<AppLockJobResult>> job;

    bool configured = false;
    // The job delivered the lock record once since start; never cleared.
    bool armed = false;
    // 0 never locks.
    std::uint64_t idle_seconds = 0;
    bool lock_on_start = false;
    // The lock-time side effects ran for the current lock.
    bool handled = false;
    bool hotkey_capturing = false;
    bool sync_after_unlock = false;
    double last_input_at = 0;
    // The last activity on the lock screen; none: the scene shows (or the
    // lock just engaged).
    std::optional<double> screen_active_at;
    bool focus_password = false;
    bool reset_open = false;
    std::optional<std::uint8_t> reset_step;
    std::string password_input;
    std::string second_input;
    std::optional<std::string> message;
    // Locks the desktop session too (a direct lock with `lock_os_screen`);
    // none on success, else why not. Runs on a thread of its own, as it may
    // wait on the bus; tests put a fake in its place.
    std::function<std::optional<std::string>()> lock_os_session;
    std::optional<std::future<std::optional<std::string>>> os_lock_job;
};

// How long the lock screen waits without activity before its scene.
inline constexpr double kLockScreenIdleSeconds = 30.0;
// The pace of a moving scene, and of a running app-lock job.
inline constexpr double kSceneRepaintSeconds = 0.033;
inline constexpr double kAppLockJobRepaintSeconds = 0.1;

// The dark palette of the lock screen while it stands over its scene.
kestrune_ui_kit::Palette lock_palette();

// Starts reading this data file's lock record from the store.
void start_app_lock(DesktopApp& app, std::shared_ptr<vorlinth_secrets::SecretStore> store, std::string account);

// Every frame, locked or not: takes a finished job, answers a lock
// request (the palette entry and the hot key), locks after the idle
// time-out and restarts the idle timer on input.
void run_app_lock_intake(DesktopApp& app, ui_toolkit::Ui& ui);

// Engages the lock: the lock screen comes with an empty, focused field.
void engage_app_lock(DesktopApp& app);

// The locked frame's own part: the once-per-lock side effects, the wiped
// secrets, and the lock screen or its scene.
void run_lock_screen_frame(DesktopApp& app, ui_toolkit::Ui& ui);

// The first unlocked frame after a lock: forgets the lock's side effects
// ran; whether the start-up sync check deferred by the lock is due now.
bool settle_after_unlock(DesktopApp& app);

// Whether the user did something on the lock screen this frame: moved the
// pointer, typed, pressed a key or a button, or scrolled.
bool lock_screen_activity(ui_toolkit::Ui& ui);
// Checks the typed password off the GUI thread; nothing while a check runs
// or with nothing typed.
void start_unlock_check(DesktopApp& app);

// The secrets typed into forms: overwritten, then emptied.
void wipe_typed_secrets(DesktopApp& app);

// Draws the lock screen form (password, unlock, quit) and, with the scene
// behind it, the scene; starts an unlock check when asked.
void draw_lock_screen(DesktopApp& app, ui_toolkit::Ui& ui, bool with_scene);
// Draws the locked scene with its banner.
void draw_locked_banner(DesktopApp& app, ui_toolkit::Ui& ui);
// The placeholder scene until scenes exist: a slow drift of colour.
void paint_placeholder_scene(ui_toolkit::Ui& ui, ui_toolkit::Rect area, double time);

}  // namespace vorlinth_desktop
