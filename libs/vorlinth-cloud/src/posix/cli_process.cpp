#include "cli_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "vorlinth_domain/unique_fd.hpp"

extern char** environ;

namespace vorlinth_cloud::detail {
namespace {

using vorlinth_domain::UniqueFd;

// One output pipe: its read end and what has been kept of it.
struct CliOutput {
    UniqueFd fd;
    std::string* kept = nullptr;
};

// Reads what is there; false at the end of the output (or a read error).
bool drain_cli_output(CliOutput& output, std::size_t limit) {
    char buffer[16384];
    while (true) {
        const ssize_t n = ::read(output.fd.get(), buffer, sizeof buffer);
        if (n > 0) {
            const std::size_t room = limit - std::min(limit, output.kept->size());
            output.kept->append(buffer, std::min<std::size_t>(room, static_cast<std::size_t>(n)));
            continue;  // beyond the limit the bytes are read and dropped, so the tool never blocks
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        return false;
    }
}

// Ends the tool and everything it started, then reaps it.
void end_cli_group(pid_t pid) {
    ::kill(-pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

std::expected<CliRun, CliFailure> run_cli_program(const std::vector<std::string>& argv,
                                                  const std::atomic<bool>& cancel, const CliLimits& limits) {
    int out_pipe[2];
    int err_pipe[2];
    if (::pipe2(out_pipe, O_CLOEXEC) != 0) return std::unexpected(CliFailure::NotStarted);
    UniqueFd out_read(out_pipe[0]);
    UniqueFd out_write(out_pipe[1]);
    if (::pipe2(err_pipe, O_CLOEXEC) != 0) return std::unexpected(CliFailure::NotStarted);
    UniqueFd err_read(err_pipe[0]);
    UniqueFd err_write(err_pipe[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out_write.get(), 1);
    posix_spawn_file_actions_adddup2(&actions, err_write.get(), 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD})
        sigaddset(&defaults, sig);
    sigset_t no_mask;
    sigemptyset(&no_mask);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &no_mask);
    // A session of its own: no terminal to ask on, and one group to end.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> args;
    for (const auto& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    out_write.reset();
    err_write.reset();
    if (spawned != 0) return std::unexpected(CliFailure::NotStarted);

    CliRun run;
    CliOutput outputs[2] = {{std::move(out_read), &run.out}, {std::move(err_read), &run.err}};
    for (auto& output : outputs)
        ::fcntl(output.fd.get(), F_SETFL, ::fcntl(output.fd.get(), F_GETFL) | O_NONBLOCK);
    const auto deadline = std::chrono::steady_clock::now() + limits.time_limit;
    bool exited = false;
    while (true) {
        if (cancel.load()) {
            end_cli_group(pid);
            return std::unexpected(CliFailure::Cancelled);
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            end_cli_group(pid);
            return std::unexpected(CliFailure::TimedOut);
        }
        pollfd fds[2];
        nfds_t count = 0;
        for (auto& output : outputs)
            if (output.fd) fds[count++] = pollfd{output.fd.get(), POLLIN, 0};
        if (exited && count == 0) break;
        // Short rounds: the cancellation flag is looked at between them.
        ::poll(fds, count, 50);
        for (auto& output : outputs)
            if (output.fd && !drain_cli_output(output, limits.max_output_bytes)) output.fd.reset();
        if (!exited) {
            siginfo_t info{};
            // Seen without reaping, so that the group still exists while
            // whatever the tool left running (and holding its outputs) ends.
            if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                info.si_pid == pid) {
                exited = true;
                ::kill(-pid, SIGKILL);
            }
        }
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace vorlinth_cloud::detail
