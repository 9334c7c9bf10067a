/*
 * Drives a shell inside a detached tmux session, so that tests can type into a real terminal and
 * read back what it shows. Commands run as separate tmux client processes aimed at this object's
 * own socket, and the server started by the constructor holds the state between them. Input goes
 * out through type and send_key; since the shell reacts in its own time, results are polled for
 * with wait_for and the methods built on it rather than captured once.
 */
#include "test_support/tmux.hpp"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "test_support/process.hpp"

namespace test_support {

namespace {

// The pid tells parallel test processes apart and the counter the sessions within one, so
// kill-server ends only its own session's server.
std::string unique_socket_name() {
    static std::atomic<unsigned> counter{0};
    return "vorlinth-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

// Each single quote closes the quoting, adds an escaped quote and opens it again: it's becomes
// 'it'\''s'.
std::string shell_quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

bool tmux_available() {
    return find_program("tmux").has_value();
}

TmuxSession::TmuxSession(const std::vector<std::pair<std::string, std::string>>& env, unsigned columns, unsigned rows)
    : socket_(unique_socket_name()) {
    // tmux runs the command through the user's shell: `exec` makes the pane's
    // process the shell below whichever that is (dash, unlike bash, would
    // otherwise stay in between, and `shell_children` would find the shell).
    std::string command = "exec env";
    for (const auto& [name, value] : env)
        command += " " + shell_quote(name + "=" + value);
    // Comes after the caller's variables because env lets the last assignment win: the constructor
    // waits for this prompt.
    command += " PS1='$ ' /bin/sh";
    tmux({"-f", "/dev/null", "new-session", "-d", "-s", "main", "-x", std::to_string(columns), "-y",
          std::to_string(rows), command});
    // capture-pane drops trailing blanks, so the prompt shows as "$".
    if (!wait_for([](const std::string& screen) { return screen.find('$') != std::string::npos; }))
        throw std::runtime_error("tmux shell did not start");
}

TmuxSession::~TmuxSession() {
    // tmux() throws if, say, the server is already gone, and an exception leaving a destructor
    // would end the test program.
    try {
        tmux({"kill-server"});
    } catch (...) {
    }
}

void TmuxSession::resize(unsigned columns, unsigned rows) {
    tmux({"resize-window", "-t", "main", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

ProcessResult TmuxSession::run_tmux(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"tmux", "-L", socket_};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_process(argv, std::chrono::seconds(20));
}

std::string TmuxSession::tmux(const std::vector<std::string>& args) {
    const auto result = run_tmux(args);
    if (!result.ok()) throw std::runtime_error("tmux " + args.front() + " failed: " + result.err);
    return result.out;
}

void TmuxSession::type(const std::string& text, bool enter) {
    // With -l the text is sent literally, so "Enter" is typed as five letters; send_key omits it
    // so that tmux looks the key name up.
    if (!text.empty()) tmux({"send-keys", "-t", "main", "-l", text});
    if (enter) send_key("Enter");
}

void TmuxSession::send_key(const std::string& key) {
    tmux({"send-keys", "-t", "main", key});
}

std::string TmuxSession::capture() {
    return tmux({"capture-pane", "-p", "-t", "main"});
}

std::optional<std::string> TmuxSession::wait_for(const std::function<bool(const std::string&)>& ready,
                                                 std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The screen is checked before the deadline, so even a zero timeout gets one look.
        auto screen = capture();
        if (ready(screen)) return screen;
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::optional<std::string> TmuxSession::wait_for_text(const std::string& text, std::chrono::milliseconds timeout) {
    return wait_for([&](const std::string& screen) { return screen.find(text) != std::string::npos; }, timeout);
}

std::string TmuxSession::hidden_screen() {
    // tmux refuses -a while no alternate screen is shown.
    const auto result = run_tmux({"capture-pane", "-a", "-p", "-t", "main"});
    return result.ok() ? result.out : std::string();
}

std::optional<std::string> TmuxSession::wait_for_text_on_any_screen(const std::string& text,
                                                                    std::chrono::milliseconds timeout) {
    return wait_for(
        [&](const std::string& screen) {
            return screen.find(text) != std::string::npos || hidden_screen().find(text) != std::string::npos;
        },
        timeout);
}

pid_t TmuxSession::shell_pid() {
    return static_cast<pid_t>(std::stol(tmux({"display-message", "-p", "-t", "main", "#{pane_pid}"})));
}

std::vector<pid_t> TmuxSession::shell_children() {
    const pid_t shell = shell_pid();
    // A process's main thread has the process's own id, hence the pid twice. If the file cannot be
    // opened, the list comes back empty.
    std::ifstream file("/proc/" + std::to_string(shell) + "/task/" + std::to_string(shell) + "/children");
    std::vector<pid_t> children;
    pid_t child = 0;
    while (file >> child)
        children.push_back(child);
    return children;
}

}  // namespace test_support
