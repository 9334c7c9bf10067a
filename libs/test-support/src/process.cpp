/*
 * Runs other programs as children, either to their end with their output captured (run_process) or
 * in the background with their output in a log (ChildProcess). Both prepare an ExecPlan in the
 * parent, fork, and let exec_child replace the child. The child leads its own process group, so
 * signals go to the group as well as to the child. Bare program names are looked up with
 * find_program before the fork.
 */
#include "test_support/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace test_support {
namespace {

using Clock = std::chrono::steady_clock;

// Everything the child needs is prepared before fork: only async-signal-safe
// calls happen between fork and exec.
struct ExecPlan {
    // args and env_strings own the text that argv and envp point into. Changing them once the
    // pointers are taken, or copying the plan, leaves pointers to the wrong strings; moving the
    // vectors keeps them valid.
    std::vector<std::string> args;
    std::vector<std::string> env_strings;
    std::vector<char*> argv;
    std::vector<char*> envp;
    std::string program;
    std::string cwd;
};

ExecPlan make_plan(const std::vector<std::string>& argv, const ProcessOptions& options) {
    if (argv.empty()) throw std::invalid_argument("empty argv");
    ExecPlan plan;
    plan.args = argv;
    // execve does not search PATH, so a bare name is resolved here. A name with a slash is used as
    // it is, and a relative one is resolved after exec_child's chdir, so against options.cwd if
    // that is set.
    if (argv[0].find('/') == std::string::npos) {
        auto found = find_program(argv[0]);
        if (!found) throw std::runtime_error("program not found: " + argv[0]);
        plan.program = found->string();
    } else {
        plan.program = argv[0];
    }
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry(*e);
        std::string name = entry.substr(0, entry.find('='));
        // An inherited variable that options.env sets again is dropped first, so the child gets no
        // second entry of that name. The new values are added after this loop, so a name in both
        // unset_env and env ends up set.
        bool drop = options.env.contains(name);
        for (const auto& u : options.unset_env)
            drop = drop || u == name;
        if (!drop) plan.env_strings.push_back(entry);
    }
    for (const auto& [k, v] : options.env)
        plan.env_strings.push_back(k + "=" + v);
    // Pointers are taken only now that both string vectors are complete: a later push_back could
    // move the strings. execve needs the closing nullptr in both arrays.
    for (auto& a : plan.args)
        plan.argv.push_back(a.data());
    plan.argv.push_back(nullptr);
    for (auto& e : plan.env_strings)
        plan.envp.push_back(e.data());
    plan.envp.push_back(nullptr);
    if (options.cwd) plan.cwd = options.cwd->string();
    return plan;
}

[[noreturn]] void exec_child(ExecPlan& plan) {
    // _exit runs no exit handlers and flushes no stdio buffers, which in the forked child are
    // copies of the parent's. A caller sees a failed chdir or execve as exit code 127.
    if (!plan.cwd.empty() && chdir(plan.cwd.c_str()) != 0) _exit(127);
    // A fresh process group, so a deadline kill reaches the child's own children.
    setpgid(0, 0);
    execve(plan.program.c_str(), plan.argv.data(), plan.envp.data());
    _exit(127);
}

void set_nonblocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

}  // namespace

ProcessResult run_process(const std::vector<std::string>& argv, std::chrono::milliseconds timeout,
                          const ProcessOptions& options) {
    ExecPlan plan = make_plan(argv, options);
    int in_pipe[2], out_pipe[2], err_pipe[2];
    // Close-on-exec keeps the child from holding the parent's ends: with the write end of its own
    // stdin open it would never read end of file. The copies dup2 makes on 0, 1 and 2 do not carry
    // the flag and stay open.
    if (pipe2(in_pipe, O_CLOEXEC) != 0 || pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        exec_child(plan);
    }
    // While the parent held these write ends, reading the output would never reach end of file.
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    // A blocking write of much input could wait on a child that itself waits for its output to be
    // read, and neither would go on.
    set_nonblocking(in_pipe[1]);
    set_nonblocking(out_pipe[0]);
    set_nonblocking(err_pipe[0]);

    ProcessResult result;
    const auto deadline = Clock::now() + timeout;
    std::size_t written = 0;
    int in_fd = in_pipe[1];
    if (options.stdin_data.empty()) {
        close(in_fd);
        in_fd = -1;
    }
    int out_fd = out_pipe[0];
    int err_fd = err_pipe[0];
    std::array<char, 65536> buffer{};
    // Runs until both output pipes reach end of file, not until the child exits. A grandchild that
    // inherited a pipe keeps the loop going, up to the deadline.
    while (out_fd >= 0 || err_fd >= 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            result.timed_out = true;
            // The group may not exist yet if the child has not reached setpgid, so the child is
            // also killed by its own pid.
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
            break;
        }
        std::vector<pollfd> fds;
        if (in_fd >= 0) fds.push_back({in_fd, POLLOUT, 0});
        if (out_fd >= 0) fds.push_back({out_fd, POLLIN, 0});
        if (err_fd >= 0) fds.push_back({err_fd, POLLIN, 0});
        // Waits for the time left but at most 100 ms, so 250 left gives 100 and 40 left gives 40.
        // The deadline is checked again on the next round.
        int n = poll(fds.data(), fds.size(), static_cast<int>(std::min<long>(left, 100)));
        if (n < 0 && errno != EINTR) break;
        for (const auto& p : fds) {
            if (p.revents == 0) continue;
            if (p.fd == in_fd) {
                ssize_t w = write(in_fd, options.stdin_data.data() + written, options.stdin_data.size() - written);
                if (w > 0) written += static_cast<std::size_t>(w);
                // A full pipe keeps the position for the next round. Other errors count the rest
                // of the input as done, so the pipe is closed below.
                if (w < 0 && errno != EAGAIN) written = options.stdin_data.size();
                if (written >= options.stdin_data.size()) {
                    close(in_fd);
                    in_fd = -1;
                }
                continue;
            }
            // Both references are chosen before fd may become -1, which takes that stream out of
            // the next poll.
            int& fd = p.fd == out_fd ? out_fd : err_fd;
            std::string& sink = p.fd == out_fd ? result.out : result.err;
            ssize_t r = read(fd, buffer.data(), buffer.size());
            if (r > 0) {
                sink.append(buffer.data(), static_cast<std::size_t>(r));
            } else if (r == 0 || (errno != EAGAIN && errno != EINTR)) {
                close(fd);
                fd = -1;
            }
        }
    }
    for (int fd : {in_fd, out_fd, err_fd}) {
        if (fd >= 0) close(fd);
    }
    int status = 0;
    while (true) {
        // After a timeout kill the wait may block. Otherwise it polls, since a program can close
        // its outputs and keep running, and the deadline must still hold.
        pid_t w = waitpid(pid, &status, result.timed_out ? 0 : WNOHANG);
        if (w == pid) break;
        if (w < 0 && errno != EINTR) break;
        if (w == 0) {
            if (Clock::now() >= deadline) {
                result.timed_out = true;
                kill(-pid, SIGKILL);
                kill(pid, SIGKILL);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
    }
    if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.term_signal = WTERMSIG(status);
    return result;
}

// The log is appended to, so a second child given the same file adds to it. An empty log_file
// discards the output.
ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& log_file,
                           const ProcessOptions& options) {
    ExecPlan plan = make_plan(argv, options);
    std::string log = log_file.empty() ? std::string("/dev/null") : log_file.string();
    int log_fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    int null_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (log_fd < 0 || null_fd < 0) throw std::runtime_error("cannot open " + log);
    // Closed in the child by its exec: until then the child is a copy of
    // this process, whose memory and threads' state a caller watching the
    // child (its resident memory, say) would take for the program's own.
    int exec_pipe[2];
    if (pipe2(exec_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        dup2(null_fd, 0);
        dup2(log_fd, 1);
        dup2(log_fd, 2);
        exec_child(plan);
    }
    close(log_fd);
    close(null_fd);
    close(exec_pipe[1]);
    // End of file once the child has exec'd (or ended: exec_child's _exit).
    char byte = 0;
    while (read(exec_pipe[0], &byte, 1) < 0 && errno == EINTR) {
    }
    close(exec_pipe[0]);
}

ChildProcess::~ChildProcess() {
    stop();
}

bool ChildProcess::running() {
    // A child can be reaped once, so its status is kept. Later calls answer from it and do not ask
    // about a pid the system may have given to another process.
    if (pid_ < 0 || status_) return false;
    int status = 0;
    pid_t w = waitpid(pid_, &status, WNOHANG);
    if (w == pid_) {
        status_ = status;
        return false;
    }
    return w == 0;
}

// Returns the raw wait status, not the exit code: an exit with 3 gives 768, and death by SIGTERM
// gives 15. SIGKILL follows if the child outlives the grace time. A repeated call returns the kept
// status and sends no signal.
int ChildProcess::stop(std::chrono::milliseconds grace) {
    if (pid_ < 0) return 0;
    if (status_) return *status_;
    kill(-pid_, SIGTERM);
    kill(pid_, SIGTERM);
    const auto deadline = Clock::now() + grace;
    int status = 0;
    while (true) {
        pid_t w = waitpid(pid_, &status, WNOHANG);
        if (w == pid_ || (w < 0 && errno != EINTR)) break;
        if (Clock::now() >= deadline) {
            kill(-pid_, SIGKILL);
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    status_ = status;
    return status;
}

std::optional<std::filesystem::path> find_program(const std::string& name) {
    std::vector<std::string> dirs;
    if (const char* path = std::getenv("PATH")) {
        std::string p(path);
        std::size_t start = 0;
        // Empty entries are skipped. For "/a::/b" start goes 0, 3, 4 and then 7, past the size of
        // 6, and dirs gets "/a" and "/b".
        while (start <= p.size()) {
            std::size_t end = p.find(':', start);
            if (end == std::string::npos) end = p.size();
            if (end > start) dirs.push_back(p.substr(start, end - start));
            start = end + 1;
        }
    }
    // These come after PATH, so PATH wins, yet programs in the sbin folders are found when a
    // user's PATH lacks them.
    for (const char* extra : {"/usr/local/sbin", "/usr/local/bin", "/usr/sbin", "/usr/bin", "/sbin", "/bin"}) {
        dirs.emplace_back(extra);
    }
    for (const auto& dir : dirs) {
        std::filesystem::path candidate = std::filesystem::path(dir) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

// Looks in the system folders first, so a program of the same name earlier in PATH does not take
// its place.
std::optional<std::filesystem::path> find_system_program(const std::string& name) {
    for (const char* dir : {"/usr/bin", "/bin"}) {
        std::filesystem::path candidate = std::filesystem::path(dir) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return find_program(name);
}

}  // namespace test_support
