#pragma once

#include <termios.h>

#include <expected>
#include <string>

namespace vorlinth_cli::posix {

// Holds a terminal in a changed mode and puts back exactly the settings it
// found, when it goes away and also when the process is ended by SIGTERM,
// SIGHUP, SIGINT or SIGQUIT or leaves through exit(); SIGTSTP restores the
// settings while the process is stopped and changes them again on resume.
// One terminal at a time is held.
class TerminalModeGuard {
public:
    // Applies `change` to a copy of the terminal's current settings.
    template <class Change>
    static std::expected<TerminalModeGuard, std::string> apply(int fd, Change&& change) {
        termios saved{};
        if (::tcgetattr(fd, &saved) != 0) return std::unexpected(os_error_text());
        termios changed = saved;
        change(changed);
        return enter(fd, saved, changed);
    }

    TerminalModeGuard(TerminalModeGuard&& other) noexcept : active_(other.active_) { other.active_ = false; }
    TerminalModeGuard& operator=(TerminalModeGuard&&) = delete;
    TerminalModeGuard(const TerminalModeGuard&) = delete;
    TerminalModeGuard& operator=(const TerminalModeGuard&) = delete;
    ~TerminalModeGuard();

private:
    TerminalModeGuard() = default;
    static std::expected<TerminalModeGuard, std::string> enter(int fd, const termios& saved, const termios& changed);
    static std::string os_error_text();

    bool active_ = false;
};

// Puts a held terminal back and ends the process at once with `status`,
// without running destructors that other threads may still need.
[[noreturn]] void restore_terminal_and_exit(int status);

// Raw input for terminal sessions: no line editing, no echo, no signals from
// keys, no flow control and no CR translation; output processing stays so
// our own status lines keep their line ends.
void make_raw(termios& mode);

}  // namespace vorlinth_cli::posix
