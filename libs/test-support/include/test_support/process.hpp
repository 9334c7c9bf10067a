#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

struct ProcessOptions {
    // Added to (or replacing entries of) the parent's environment.
    std::map<std::string, std::string> env;
    // Variables removed from the child's environment.
    std::vector<std::string> unset_env;
    std::optional<std::filesystem::path> cwd;
    std::string stdin_data;
};

struct ProcessResult {
    int exit_code = -1;      // -1 when the child did not exit normally
    int term_signal = 0;     // the signal that ended it, if any
    bool timed_out = false;  // killed at the deadline
    std::string out;
    std::string err;

    bool ok() const { return !timed_out && term_signal == 0 && exit_code == 0; }
};

// Runs argv[0] (looked up on PATH when it has no slash) to its end, collecting
// its output. A child still running at the deadline is killed with SIGKILL.
ProcessResult run_process(const std::vector<std::string>& argv,
                          std::chrono::milliseconds timeout = std::chrono::seconds(30),
                          const ProcessOptions& options = {});

// A long-running child (a server for a fixture). Its output goes to the given
// log file (or /dev/null). Killed (SIGTERM, then SIGKILL) when destroyed.
// Made, it runs the program (or has already ended): no longer a copy of the
// test program, whose memory its /proc entries would show.
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& log_file = {},
                 const ProcessOptions& options = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    // Sends SIGTERM, waits up to the grace period, then SIGKILL. Returns the wait status.
    int stop(std::chrono::milliseconds grace = std::chrono::seconds(3));

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Finds a program on PATH or in the system folders that PATH may leave out
// (/usr/sbin for sshd).
std::optional<std::filesystem::path> find_program(const std::string& name);

// The distribution's own program (/usr/bin, then /bin), else `find_program`:
// a version manager's shim first on PATH (pyenv's "python3" is a shell
// script that picks an interpreter by the working folder and can take most
// of a second to start) is passed over.
std::optional<std::filesystem::path> find_system_program(const std::string& name);

}  // namespace test_support
