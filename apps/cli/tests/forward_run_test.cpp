// "forward" run as a person runs it: against sshd on loopback, with a small
// HTTP server as the target, curl as the client and Ctrl+C (SIGINT) as the
// stop.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "cli_run_fixture.hpp"
#include "test_support/ports.hpp"
#include "test_support/ssh_agent.hpp"
#include "test_support/sshd.hpp"
#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace {

namespace fs = std::filesystem;
namespace vd = vorlinth_domain;
using namespace std::chrono_literals;

// Wraps a word in single quotes so /bin/sh takes it literally. A single quote can't stand inside
// single quotes, so each one closes the string, adds an escaped quote and opens it again: it's
// becomes 'it'\''s'. Paths and arguments that go into a shell line must pass through here.
std::string quoted(const std::string& word) {
    std::string out = "'";
    for (char c : word)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Shares one sshd, one agent holding the user key and one HTTP server among the tests of a suite,
// since they are slow to start, while each test gets a vault entry of its own. The static pointers
// double as the record of what is available: a null server_ or http_ makes SetUp skip the test.
class CliForward : public vorlinth_cli::testing::CliRun {
protected:
    static inline std::unique_ptr<test_support::SshdServer> server_;
    static inline std::unique_ptr<test_support::SshAgentProcess> agent_;
    static inline std::unique_ptr<test_support::TempDir> site_;
    static inline std::unique_ptr<test_support::ChildProcess> http_;
    static inline std::uint16_t http_port_ = 0;

    static void SetUpTestSuite() {
        const auto python = test_support::find_program("python3");
        // Returning here leaves every pointer null, which is how a missing tool turns into skipped
        // tests instead of failures.
        if (!test_support::SshdServer::available() || !python || !test_support::find_program("curl")) return;
        server_ = std::make_unique<test_support::SshdServer>();
        agent_ = std::make_unique<test_support::SshAgentProcess>();
        // The agent must hold the key before any forward connects, because the host entry made in
        // SetUp authenticates through the agent alone.
        agent_->add(server_->user_key_path());
        site_ = std::make_unique<test_support::TempDir>("vorlinth-cli-site");
        test_support::write_file(*site_ / "hello.txt", "hello through the forward\n");
        http_port_ = test_support::free_loopback_port();
        http_ = std::make_unique<test_support::ChildProcess>(
            std::vector<std::string>{python->string(), "-m", "http.server", std::to_string(http_port_), "--bind",
                                     "127.0.0.1", "--directory", site_->path().string()},
            site_->path() / "http.log");
        // Python can take well over ten seconds to start on a loaded machine.
        if (!test_support::wait_for_port(http_port_, std::chrono::seconds(60))) http_.reset();
    }
    static void TearDownTestSuite() {
        // The HTTP server goes first because it serves from the site folder and keeps its log
        // there; only then may the folder be removed.
        http_.reset();
        site_.reset();
        agent_.reset();
        server_.reset();
    }

    void SetUp() override {
        CliRun::SetUp();
        // GTEST_SKIP returns from SetUp, so the vault below is written only when server_ can be
        // dereferenced.
        if (!server_ || !http_) GTEST_SKIP() << "sshd, python3 or curl is not available";
        vorlinth_vault_service::VaultService vault(data_file);
        ASSERT_TRUE(
            vault.create_host_in_default_vault("web", "127.0.0.1", server_->port(), server_->user(), std::nullopt));
        // Names no particular agent key, so the program finds its way to the agent through the
        // SSH_AUTH_SOCK that env() sets.
        ASSERT_TRUE(vault.set_host_authentication(
            "web", *vd::HostAuthentication::agent(vd::SshAgentBackend::OpenSsh, std::nullopt)));
    }

    // Points the program at the test's own agent and at a data folder under the test's home, in
    // place of whatever the person running the tests has set.
    std::map<std::string, std::string> env() const {
        return {{"SSH_AUTH_SOCK", agent_->socket().string()}, {"KESTRUNE_DATA_HOME", (home / "app-data").string()}};
    }

    // Runs the program to its end and collects both streams, so it suits only requests that are
    // refused. A forward that starts would keep running; those go through start() and
    // RunningForward.
    test_support::ProcessResult forward_once(const std::vector<std::string>& args) {
        std::vector<std::string> full{"forward", "--accept-new-host-key"};
        full.insert(full.end(), args.begin(), args.end());
        return run(full, true, env());
    }

    std::string hello_url(std::uint16_t port) const {
        return "http://127.0.0.1:" + std::to_string(port) + "/hello.txt";
    }
    // Returns the body curl printed. Curl gives up after 30 seconds, well inside the 60 allowed
    // for the process, so a stalled forward shows up as curl's own message. The check is EXPECT
    // because ASSERT can't be used in a function that returns a value.
    std::string curl(const std::vector<std::string>& args) {
        std::vector<std::string> argv{"curl", "-sS", "--max-time", "30"};
        argv.insert(argv.end(), args.begin(), args.end());
        const auto result = test_support::run_process(argv, 60s);
        EXPECT_EQ(result.exit_code, 0) << result.err;
        return result.out;
    }
};

// The program in the background with its two streams in files of their own
// (standard output in `out` when given: a pipe, say).
class RunningForward {
public:
    // Starts the program at once through /bin/sh, which does the redirections. program_line is
    // inserted as it is, so the caller quotes its words; only the two file names are quoted here.
    RunningForward(const std::string& program_line, const fs::path& folder, std::map<std::string, std::string> env,
                   fs::path out = {})
        : out_(out.empty() ? folder / "forward.out" : std::move(out)), err_(folder / "forward.err") {
        test_support::ProcessOptions options;
        options.env = std::move(env);
        // Keeps a log level set in the test runner's environment from reaching the program, whose
        // standard error the tests search.
        options.unset_env = {"SPDLOG_LEVEL"};
        process_ = std::make_unique<test_support::ChildProcess>(
            std::vector<std::string>{
                "/bin/sh", "-c", "exec " + program_line + " >" + quoted(out_.string()) + " 2>" + quoted(err_.string())},
            fs::path(), options);
    }

    pid_t pid() const { return process_->pid(); }
    bool running() { return process_->running(); }
    // The shell creates the file a moment after the constructor returns, so a missing file reads
    // as empty and callers can poll straight away.
    std::string out() const { return fs::exists(out_) ? test_support::read_file(out_) : std::string(); }
    std::string err() const { return fs::exists(err_) ? test_support::read_file(err_) : std::string(); }

    // The port of the start line, once it is printed; 0 when the program ended first.
    std::uint16_t listening_port(const std::string& kind) {
        // The pattern runs to the end of the line, so a half-written line can't yield a shortened
        // port: 54 from 54321, say.
        const std::regex start(kind + " forwarding active on 127\\.0\\.0\\.1:(\\d+); press Ctrl\\+C to stop\\n");
        // 3000 rounds of 10 ms give about 30 seconds. Running out of time also returns 0 with a
        // failure recorded, and 0 is never a port something listens on, so callers assert against
        // it.
        for (int i = 0; i < 3000 && process_->running(); ++i) {
            std::smatch found;
            const std::string text = out();
            if (std::regex_search(text, found, start)) return static_cast<std::uint16_t>(std::stoi(found[1]));
            std::this_thread::sleep_for(10ms);
        }
        ADD_FAILURE() << "no start line; out: " << out() << " err: " << err();
        return 0;
    }
    // Polls for about 30 seconds and, unlike listening_port, doesn't look at whether the program
    // still runs, so text written just before it ended is still found.
    bool wait_for_err(const std::string& needle) {
        for (int i = 0; i < 3000; ++i) {
            if (err().find(needle) != std::string::npos) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
    // Ctrl+C, then the exit status.
    int interrupt() {
        ::kill(process_->pid(), SIGINT);
        // Gives the program time to stop its forward and print the summary before stop() collects
        // the wait status.
        for (int i = 0; i < 3000 && process_->running(); ++i)
            std::this_thread::sleep_for(10ms);
        const int status = process_->stop();
        // A program killed by the signal did not exit by itself and gives -1, so comparing with 0
        // tells a handled Ctrl+C from a fatal one.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    fs::path out_;
    fs::path err_;
    std::unique_ptr<test_support::ChildProcess> process_;
};

// For tests that need the forward alive while they use it. The returned object owns the process,
// and the test ends it with interrupt().
class CliForwardRunning : public CliForward {
protected:
    std::unique_ptr<RunningForward> start(const std::vector<std::string>& args, const fs::path& out = {}) {
        // Every value that varies is quoted, because this line is read by the shell in
        // RunningForward.
        std::string line = quoted(VORLINTH_CLI_PROGRAM) + " --data-file " + quoted(data_file.string()) +
                           " forward --accept-new-host-key";
        for (const auto& arg : args)
            line += " " + quoted(arg);
        return std::make_unique<RunningForward>(line, home.path(), env(), out);
    }
};

// Whether a thread of the process is in write(2) on its standard output.
bool writing_standard_output(pid_t pid) {
    // With an error code the iterator turns into an empty range when the process is already gone,
    // instead of throwing, and the answer is false.
    std::error_code ignored;
    for (const auto& task : fs::directory_iterator(fs::path("/proc") / std::to_string(pid) / "task", ignored)) {
        std::ifstream syscall(task.path() / "syscall");
        std::string number, first;
        // The file holds the system call number in decimal, then its arguments in hex, so a write
        // to descriptor 1 starts with SYS_write and 0x1. A thread that is not in a call shows the
        // single word "running"; the second read then fails and the thread is passed over.
        if (syscall >> number >> first && number == std::to_string(SYS_write) && first == "0x1") return true;
    }
    return false;
}

// Whether the process has a handler of its own for the signal.
bool catches(pid_t pid, int signal) {
    std::ifstream status(fs::path("/proc") / std::to_string(pid) / "status");
    for (std::string line; std::getline(status, line);) {
        // The mask is hexadecimal with signal n at bit n-1. SIGINT is 2, so a mask of 4002 shifted
        // right by 1 gives 2001, whose lowest bit is 1: caught.
        if (line.starts_with("SigCgt:")) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    }
    ADD_FAILURE() << "no SigCgt line for " << pid;
    return false;
}

// What the pipe holds now, without waiting.
std::string drain(int fd) {
    std::string text;
    char buffer[4096];
    // Needs a non-blocking descriptor: on an empty pipe read returns -1 and the loop ends.
    // Otherwise it would wait for more.
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

TEST_F(CliForwardRunning, LocalForwardCarriesHttpShowsStatisticsAndSummarisesOnCtrlC) {
    // Bind port 0 leaves the choice of port to the system, so the test can't collide with a port
    // in use and must read the real one from the start line.
    auto forward = start({"web", "local", "--bind-port", "0", "--target-host", "127.0.0.1", "--target-port",
                          std::to_string(http_port_)});
    const auto port = forward->listening_port("Local");
    ASSERT_NE(port, 0);
    EXPECT_EQ(curl({hello_url(port)}), "hello through the forward\n");
    // Statistics appear while the forward runs, so they have to be awaited before the interrupt.
    EXPECT_TRUE(forward->wait_for_err("connections=1 active=")) << forward->err();
    EXPECT_EQ(forward->interrupt(), 0) << forward->err();
    const std::regex summary(
        "Forward stopped: 1 connections, 0 failed, ([1-9]\\d*) bytes sent, ([1-9]\\d*) bytes received\\n$");
    const std::string out = forward->out();
    EXPECT_TRUE(std::regex_search(out, summary)) << out;
    // Only the start and the summary go to standard output.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;
}

TEST_F(CliForwardRunning, DynamicForwardServesSocksClients) {
    auto forward = start({"web", "dynamic", "--bind-port", "0"});
    const auto port = forward->listening_port("Dynamic");
    ASSERT_NE(port, 0);
    // Here the URL holds the HTTP server's own port and the forward's port is given as the proxy;
    // in the local test the URL holds the forward's port.
    EXPECT_EQ(curl({"--socks5-hostname", "127.0.0.1:" + std::to_string(port), hello_url(http_port_)}),
              "hello through the forward\n");
    // The space after the 1 keeps a count such as 10 from matching.
    EXPECT_TRUE(forward->wait_for_err("connections=1 ")) << forward->err();
    EXPECT_EQ(forward->interrupt(), 0);
    EXPECT_NE(forward->out().find("Forward stopped: 1 connections, 0 failed"), std::string::npos) << forward->out();
}

TEST_F(CliForwardRunning, RemoteForwardOnPortZeroShowsThePortTheServerChose) {
    auto forward = start({"web", "remote", "--bind-port", "0", "--target-host", "127.0.0.1", "--target-port",
                          std::to_string(http_port_)});
    const auto port = forward->listening_port("Remote");
    ASSERT_NE(port, 0);
    EXPECT_EQ(curl({hello_url(port)}), "hello through the forward\n");
    EXPECT_EQ(forward->interrupt(), 0);
    EXPECT_NE(forward->out().find("Forward stopped: 1 connections"), std::string::npos) << forward->out();
}

TEST_F(CliForwardRunning, AnIdleForwardPrintsNoStatisticsAndAZeroSummary) {
    auto forward = start({"web", "dynamic", "--bind-port", "0"});
    ASSERT_NE(forward->listening_port("Dynamic"), 0);
    EXPECT_EQ(forward->interrupt(), 0);
    EXPECT_EQ(forward->err().find("connections="), std::string::npos) << forward->err();
    EXPECT_NE(forward->out().find("Forward stopped: 0 connections, 0 failed, 0 bytes sent, 0 bytes received\n"),
              std::string::npos)
        << forward->out();
}

// The start line tells the user to press Ctrl+C, so Ctrl+C must work from
// the moment it shows. Standard output is a pipe the test filled first: the
// program stays in the write of that line while the test looks at which
// signals it catches, then the test empties the pipe and presses Ctrl+C.
TEST_F(CliForwardRunning, CtrlCIsCaughtBeforeTheStartLineShows) {
    // The pipe is read through held and never through out(), and a failure prints only err().
    const fs::path pipe = home / "forward.pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Both ends in one: the program's open does not wait for a reader, and
    // its later lines find the pipe still open.
    const vorlinth_domain::UniqueFd held(::open(pipe.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    ASSERT_TRUE(held);
    const std::string filler(4096, '-');
    std::size_t filled = 0;
    // Writes of 4096 bytes are all or nothing on a Linux pipe, so filled is exactly what it holds.
    // The loop must end by a refused write, which the errno check confirms; the bound of 4096
    // rounds only stops it from running forever.
    for (int i = 0; i < 4096 && ::write(held.get(), filler.data(), filler.size()) > 0; ++i)
        filled += filler.size();
    ASSERT_EQ(errno, EAGAIN) << "the pipe is full";

    auto forward = start({"web", "dynamic", "--bind-port", "0"}, pipe);
    bool blocked = false;
    // O_NONBLOCK belongs to the test's own opening of the pipe. The shell opens it anew for the
    // program, whose write therefore waits, and that wait is what this loop looks for.
    for (int i = 0; i < 3000 && forward->running() && !(blocked = writing_standard_output(forward->pid())); ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(blocked) << forward->err();
    EXPECT_TRUE(catches(forward->pid(), SIGINT)) << "Ctrl+C would end the program before it stops the forward";

    std::string out;
    // The search starts after the filler, which has no newline, so it ends only once the whole
    // start line has arrived. While out is still shorter than filled, find gives npos.
    for (int i = 0; i < 3000 && out.find('\n', filled) == std::string::npos; ++i) {
        out += drain(held.get());
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_GT(out.size(), filled);
    const std::regex start_line("Dynamic forwarding active on 127\\.0\\.0\\.1:\\d+; press Ctrl\\+C to stop\n");
    EXPECT_TRUE(std::regex_match(out.substr(filled), start_line)) << out.substr(filled);
    EXPECT_EQ(forward->interrupt(), 0) << forward->err();
    // The summary is still in the pipe after the program has ended because held keeps it open.
    EXPECT_EQ(drain(held.get()), "Forward stopped: 0 connections, 0 failed, 0 bytes sent, 0 bytes received\n");
}

// Uses the plain fixture, since each of these programs ends by itself. Standard output must stay
// empty, which shows that no start line was printed.
TEST_F(CliForward, RequestsThatCannotForwardAreRefusedAfterConnectingAndBeforeListening) {
    const std::string target_port = std::to_string(http_port_);
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"web", "dynamic", "--bind-port", "0", "--target-port", "80"},
         "Error: dynamic forwarding chooses targets through SOCKS5; omit --target-host and --target-port\n"},
        {{"web", "local", "--bind-port", "0", "--target-port", "80"},
         "Error: --target-host is required for local forwarding\n"},
        {{"web", "remote", "--bind-port", "0", "--target-host", "127.0.0.1"},
         "Error: --target-port is required for remote forwarding\n"},
    };
    // Comparing standard error as a whole also rules out any further message beside the refusal.
    for (const auto& [args, error] : cases) {
        const auto result = forward_once(args);
        EXPECT_EQ(result.exit_code, 1) << args[1];
        EXPECT_EQ(result.err, error);
        EXPECT_EQ(result.out, "");
    }
    const std::uint16_t free = test_support::free_loopback_port();
    // The target is complete and the port free, so the bind address is the only thing left to
    // refuse.
    const auto refused = forward_once({"web", "local", "--bind-host", "0.0.0.0", "--bind-port", std::to_string(free),
                                       "--target-host", "127.0.0.1", "--target-port", target_port});
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_NE(refused.err.find("non-loopback bind requires explicit approval: 0.0.0.0"), std::string::npos)
        << refused.err;
    EXPECT_EQ(refused.out, "");
}

}  // namespace
