#include "posix/terminal_mode.hpp"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vorlinth_cli::posix {

namespace {

// The held terminal, readable from signal handlers: the settings are written
// before `held` is raised and only read while it is up.
struct HeldTerminal {
    int fd = -1;
    termios saved{};
    termios changed{};
    std::atomic<bool> held{false};
};
HeldTerminal g_terminal;

constexpr std::array kEndingSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

void restore_held() {
    if (g_terminal.held.load()) ::tcsetattr(g_terminal.fd, TCSANOW, &g_terminal.saved);
}

void on_ending_signal(int signal) {
    const int saved_errno = errno;
    restore_held();
    // The default action ends the process with the signal's own status.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);
    errno = saved_errno;
}

void on_stop(int) {
    const int saved_errno = errno;
    restore_held();
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    ::sigaction(SIGTSTP, &fallback, nullptr);
    sigset_t unblock;
    ::sigemptyset(&unblock);
    ::sigaddset(&unblock, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    ::raise(SIGTSTP);
    // Resumed: take the terminal again and wait for the next stop.
    struct sigaction again {};
    again.sa_handler = on_stop;
    ::sigaction(SIGTSTP, &again, nullptr);
    if (g_terminal.held.load()) ::tcsetattr(g_terminal.fd, TCSANOW, &g_terminal.changed);
    errno = saved_errno;
}

void install_handlers_once() {
    static const bool installed = [] {
        struct sigaction action {};
        action.sa_handler = on_ending_signal;
        ::sigemptyset(&action.sa_mask);
        for (int signal : kEndingSignals)
            ::sigaction(signal, &action, nullptr);
        action.sa_handler = on_stop;
        ::sigaction(SIGTSTP, &action, nullptr);
        std::atexit(restore_held);
        return true;
    }();
    (void)installed;
}

}  // namespace

std::string TerminalModeGuard::os_error_text() {
    return std::strerror(errno);
}

std::expected<TerminalModeGuard, std::string> TerminalModeGuard::enter(int fd, const termios& saved,
                                                                       const termios& changed) {
    if (g_terminal.held.load()) return std::unexpected(std::string("the console is already in use"));
    install_handlers_once();
    g_terminal.fd = fd;
    g_terminal.saved = saved;
    g_terminal.changed = changed;
    g_terminal.held.store(true);
    // Keys typed ahead (while connecting, or the answer to the next prompt)
    // stay queued: the change waits for output only and discards no input.
    if (::tcsetattr(fd, TCSADRAIN, &changed) != 0) {
        std::string text = os_error_text();
        g_terminal.held.store(false);
        return std::unexpected(std::move(text));
    }
    TerminalModeGuard guard;
    guard.active_ = true;
    return guard;
}

TerminalModeGuard::~TerminalModeGuard() {
    if (!active_) return;
    restore_held();
    g_terminal.held.store(false);
}

void restore_terminal_and_exit(int status) {
    restore_held();
    std::fflush(stderr);
    ::_exit(status);
}

void make_raw(termios& mode) {
    mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    mode.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
}

}  // namespace vorlinth_cli::posix
