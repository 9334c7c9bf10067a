#include "vorlinth_local/local_child.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace vorlinth_local {

std::uint32_t exit_code_of_status(int status) {
    if (WIFEXITED(status)) return static_cast<std::uint32_t>(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return 128U + static_cast<std::uint32_t>(WTERMSIG(status));
    return 1;
}

LocalChild::LocalChild(LocalChild&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), pidfd_(std::move(other.pidfd_)), exit_code_(other.exit_code_) {}

LocalChild& LocalChild::operator=(LocalChild&& other) noexcept {
    if (this != &other) {
        end_unreaped();
        pid_ = std::exchange(other.pid_, -1);
        pidfd_ = std::move(other.pidfd_);
        exit_code_ = other.exit_code_;
    }
    return *this;
}

LocalChild::~LocalChild() {
    end_unreaped();
}

void LocalChild::end_unreaped() {
    if (pid_ <= 0 || exit_code_) return;
    kill_groups(-1);
    // SIGKILL cannot be caught, so this wait is short.
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
}

std::expected<std::optional<std::uint32_t>, vorlinth_domain::IoError> LocalChild::try_wait() {
    if (exit_code_) return exit_code_;
    int status = 0;
    pid_t done = 0;
    do {
        done = ::waitpid(pid_, &status, WNOHANG);
    } while (done < 0 && errno == EINTR);
    if (done < 0) return std::unexpected(vorlinth_domain::IoError::last_os_error());
    if (done == 0) return std::optional<std::uint32_t>();
    exit_code_ = exit_code_of_status(status);
    return exit_code_;
}

std::expected<std::uint32_t, vorlinth_domain::IoError> LocalChild::wait() {
    if (exit_code_) return *exit_code_;
    int status = 0;
    pid_t done = 0;
    do {
        done = ::waitpid(pid_, &status, 0);
    } while (done < 0 && errno == EINTR);
    if (done < 0) return std::unexpected(vorlinth_domain::IoError::last_os_error());
    exit_code_ = exit_code_of_status(status);
    return *exit_code_;
}

void LocalChild::signal_groups(int terminal, int signal) const {
    if (pid_ <= 0 || exit_code_) return;
    // A command the shell runs in the foreground has a process group of its
    // own under job control; the shell's group alone would leave it running.
    if (terminal >= 0) {
        const pid_t foreground = ::tcgetpgrp(terminal);
        if (foreground > 0 && foreground != ::getpgrp()) ::kill(-foreground, signal);
    }
    ::kill(-pid_, signal);
    ::kill(pid_, signal);
}

std::expected<std::uint32_t, vorlinth_domain::IoError> LocalChild::terminate(int terminal,
                                                                             std::chrono::milliseconds grace) {
    if (exit_code_) return *exit_code_;
    signal_groups(terminal, SIGTERM);
    // The pid descriptor turns readable when the program has ended.
    pollfd ended{pidfd_.get(), POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + grace;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || ::poll(&ended, 1, static_cast<int>(left.count())) != -1 || errno != EINTR) break;
    }
    auto polled = try_wait();
    if (!polled) return std::unexpected(polled.error());
    if (*polled) return **polled;
    kill_groups(terminal);
    return wait();
}

}  // namespace vorlinth_local
