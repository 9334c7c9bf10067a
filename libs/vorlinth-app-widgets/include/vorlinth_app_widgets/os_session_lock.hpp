#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace vorlinth_app_widgets {

// Where the lock is asked for: empty addresses mean the session's own buses
// (tests give private ones).
struct OsSessionLockBuses {
    std::string session_bus;
    std::string system_bus;
    std::chrono::milliseconds timeout{5000};
};

// Locks the desktop session this program runs in, as the system's own
// "lock screen" does: the session's screen-saver service
// (org.freedesktop.ScreenSaver) on the session bus first, else logind's lock
// of the caller's session on the system bus. Blocks for at most the time-out
// per bus, so callers run it off the GUI thread. None on success, else why
// the last attempt failed, in the system's words.
std::optional<std::string> lock_os_session(const OsSessionLockBuses& buses = {});

}  // namespace vorlinth_app_widgets
