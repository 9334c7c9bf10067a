#pragma once

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>

#include "vorlinth_domain/io_error.hpp"
#include "vorlinth_domain/unique_fd.hpp"

namespace vorlinth_local {

// A shell started on a pseudo terminal, as the leader of its own session and
// process group. It is reaped only through this object, so its process id
// (and group id) cannot name another process until then. Dropping it while
// the shell runs ends the shell's process group and reaps it.
class LocalChild {
public:
    LocalChild(pid_t pid, vorlinth_domain::UniqueFd pidfd) : pid_(pid), pidfd_(std::move(pidfd)) {}
    ~LocalChild();
    LocalChild(LocalChild&& other) noexcept;
    LocalChild& operator=(LocalChild&& other) noexcept;
    LocalChild(const LocalChild&) = delete;
    LocalChild& operator=(const LocalChild&) = delete;

    pid_t pid() const { return pid_; }
    // Readable once the shell has ended.
    int pidfd() const { return pidfd_.get(); }
    bool reaped() const { return exit_code_.has_value(); }

    // The exit code when the shell has ended (and reaps it), none while it runs.
    std::expected<std::optional<std::uint32_t>, vorlinth_domain::IoError> try_wait();
    // Blocks until the shell has ended.
    std::expected<std::uint32_t, vorlinth_domain::IoError> wait();

    // Ends the shell's process group and the terminal's foreground process
    // group (a command the shell runs) with SIGKILL. `terminal` is the
    // pseudo terminal's master, or -1. Does nothing once reaped.
    void kill_groups(int terminal) const { signal_groups(terminal, SIGKILL); }
    // Sends `signal` to the same process groups.
    void signal_groups(int terminal, int signal) const;
    // Asks the program to end (SIGTERM), so that it can finish in order, and
    // ends it with SIGKILL when it has not ended within `grace`; reaps it.
    // Blocks for at most `grace` and the reaping.
    std::expected<std::uint32_t, vorlinth_domain::IoError> terminate(int terminal, std::chrono::milliseconds grace);

private:
    void end_unreaped();

    pid_t pid_ = -1;
    vorlinth_domain::UniqueFd pidfd_;
    std::optional<std::uint32_t> exit_code_;
};

// The exit code of a wait status: the code of a normal exit, 128 plus the
// signal number for a shell ended by a signal (as POSIX shells report it).
std::uint32_t exit_code_of_status(int status);

}  // namespace vorlinth_local
