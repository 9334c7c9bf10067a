/*
 * Runs a real mosh-client on a pty against a real mosh-server on loopback, and checks the client's
 * whole life: launch, typing, resizing, exit and kill. The fixture starts the server and keeps its
 * pid; a test turns the parsed bootstrap into a launch, starts the client from it and talks
 * through the reader and writer it takes from the process. Whoever sees the server end must reset
 * the pid, as the clean-up signals whatever it still holds.
 */
#include "vorlinth_local/mosh_client_process.hpp"

#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <regex>
#include <string>

#include "terminal_support.hpp"
#include "test_support/ports.hpp"
#include "test_support/process.hpp"
#include "vorlinth_ssh/mosh/mosh_bootstrap.hpp"

namespace vorlinth_local {
namespace {

using namespace std::chrono_literals;
namespace testing_ = vorlinth_local::testing;

// mosh-server started here on loopback with a plain shell, ended by the pid
// it prints; mosh-client is started through the library against it.
class MoshClientProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both programs are needed. A skip here leaves out the test body but not TearDown, which
        // then finds the pid still at -1.
        const auto client = test_support::find_program("mosh-client");
        if (!client || !test_support::find_program("mosh-server")) GTEST_SKIP() << "mosh is not installed";
        client_ = vorlinth_ssh::MoshClient{*client};
    }

    void TearDown() override {
        // The guard matters: kill with -1 would signal every process this user may signal, and
        // with 0 the test's own process group.
        if (server_pid_ > 1) ::kill(server_pid_, SIGTERM);
    }

    // Returns a default bootstrap on failure, since a function with a result cannot use ASSERT;
    // callers stop on port 0 instead.
    vorlinth_ssh::MoshBootstrap start_server() {
        const auto port = std::to_string(test_support::free_loopback_port());
        test_support::ProcessOptions options;
        options.env = {{"PS1", "$ "}};
        auto ran = test_support::run_process({"mosh-server", "new", "-s", "-c", "256", "-i", "127.0.0.1", "-p", port,
                                              "-l", "LANG=C.UTF-8", "--", "/bin/sh"},
                                             30s, options);
        EXPECT_TRUE(ran.ok()) << ran.err;
        std::smatch pid;
        // Searched as one text, so it does not matter which stream carries which line.
        const std::string output = ran.out + ran.err;
        // The pid is stored before the bootstrap is parsed, so a server whose answer does not
        // parse is still ended by TearDown.
        if (std::regex_search(output, pid, std::regex(R"(mosh-server detached, pid = (\d+))")))
            server_pid_ = static_cast<pid_t>(std::stol(pid[1].str()));
        auto bootstrap = vorlinth_ssh::parse_mosh_bootstrap(output);
        EXPECT_TRUE(bootstrap) << output;
        return bootstrap ? std::move(*bootstrap) : vorlinth_ssh::MoshBootstrap{};
    }

    vorlinth_ssh::MoshClient client_;
    pid_t server_pid_ = -1;
};

// stty prints rows before columns, so a client of 91 by 27 shows up as "27 91".
TEST_F(MoshClientProcessTest, ReachesTheShellFollowsResizesAndReportsTheExit) {
    const auto bootstrap = start_server();
    ASSERT_NE(bootstrap.port, 0);
    auto launch =
        vorlinth_ssh::mosh_client_launch(client_, bootstrap, "127.0.0.1", vorlinth_ssh::MoshPrediction::Never, 91, 27);
    ASSERT_TRUE(launch) << launch.error().message();
    auto process = build_mosh_client_command(*launch);
    ASSERT_TRUE(process) << process.error().message();
    auto reader = process->take_reader();
    auto writer = process->take_writer();
    ASSERT_TRUE(reader && writer);
    EXPECT_EQ(process->take_reader().error().message(), "mosh-client PTY failed: PTY reader has already been taken");
    EXPECT_EQ(process->take_writer().error().message(), "mosh-client PTY failed: PTY writer has already been taken");
    // Two layers: the outer result says whether the poll worked, the inner optional stays empty
    // while the client runs.
    auto running = poll_mosh_client_exit(*process);
    ASSERT_TRUE(running);
    EXPECT_EQ(*running, std::nullopt);

    // The echoed command line holds $TERM unexpanded and no size, so both texts looked for can
    // only come from the shell's output.
    testing_::type_text(*writer, "echo \"T=$TERM\"; stty size\n");
    auto seen = testing_::read_until(reader->get(), "27 91");
    EXPECT_NE(seen.find("T=xterm-256color"), std::string::npos) << seen;
    EXPECT_NE(seen.find("27 91"), std::string::npos) << seen;

    ASSERT_TRUE(resize_mosh_client_pty(*process, 132, 43));
    // The refused size must leave the pty alone: the next stty still reports 43 132.
    EXPECT_EQ(resize_mosh_client_pty(*process, 0, 43).error().message(),
              "mosh-client configuration is invalid: terminal dimensions must be non-zero");
    testing_::type_text(*writer, "stty size\n");
    seen = testing_::read_until(reader->get(), "43 132");
    EXPECT_NE(seen.find("43 132"), std::string::npos) << seen;

    testing_::type_text(*writer, "exit\n");
    std::optional<std::uint32_t> code;
    // At least 30 seconds (3000 times 10 ms) before giving up; an empty code then fails the
    // comparison with 0.
    for (int i = 0; i < 3000 && !code; ++i) {
        auto polled = poll_mosh_client_exit(*process);
        ASSERT_TRUE(polled);
        code = *polled;
        if (!code) std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(code, 0u);
    server_pid_ = -1;  // the server ends with its shell
}

// Whether the process has ended (gone, or a zombie nobody reaped yet).
bool process_ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    // The program name stands in parentheses and may itself hold spaces or parentheses, so the
    // last ") " is taken. In "812 (mosh-server) Z" it is at 16, and the state letter at 18.
    const auto state = line.rfind(") ");
    return state != std::string::npos && line.size() > state + 2 && line[state + 2] == 'Z';
}

// The client is asked to end first, so it tells the server, which ends too.
TEST_F(MoshClientProcessTest, KillEndsTheClientAndItsServer) {
    const auto bootstrap = start_server();
    ASSERT_NE(bootstrap.port, 0);
    // Without a real pid the check at the end would pass for nothing: /proc has no entry for -1,
    // which counts as ended.
    ASSERT_GT(server_pid_, 1);
    auto launch = vorlinth_ssh::mosh_client_launch(client_, bootstrap, "127.0.0.1",
                                                   vorlinth_ssh::MoshPrediction::Adaptive, 80, 24);
    ASSERT_TRUE(launch);
    auto process = build_mosh_client_command(*launch);
    ASSERT_TRUE(process) << process.error().message();
    auto reader = process->take_reader();
    auto writer = process->take_writer();
    ASSERT_TRUE(reader && writer);
    // The session is up once the shell answers through it.
    testing_::type_text(*writer, "echo up-$((6*7))\n");
    const auto seen = testing_::read_until(reader->get(), "up-42");
    ASSERT_NE(seen.find("up-42"), std::string::npos) << seen;

    ASSERT_TRUE(kill_mosh_client(*process));
    auto code = poll_mosh_client_exit(*process);
    ASSERT_TRUE(code);
    EXPECT_TRUE(code->has_value()) << "the client is reaped before kill_mosh_client returns";
    bool server_ended = false;
    // The detached server is not this test's child and cannot be waited for, so /proc is asked for
    // about 20 seconds.
    for (int i = 0; i < 2000 && !server_ended; ++i) {
        server_ended = process_ended(server_pid_);
        if (!server_ended) std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(server_ended) << "mosh-server " << server_pid_ << " still runs";
    // A server that still runs keeps its pid here, so TearDown ends it.
    if (server_ended) server_pid_ = -1;
}

// The launch is filled in by hand, as no server is needed: the missing program must come back as
// an error from the build call itself, not as a client that exits later.
TEST_F(MoshClientProcessTest, AProgramThatCannotStartIsAPtyFailure) {
    vorlinth_ssh::MoshClientLaunch launch;
    launch.program = "/nonexistent/mosh-client";
    launch.columns = 80;
    launch.rows = 24;
    auto process = build_mosh_client_command(launch);
    ASSERT_FALSE(process);
    EXPECT_EQ(process.error().kind, vorlinth_ssh::SshErrorKind::MoshClientPty);
    EXPECT_NE(process.error().message().find("No such file or directory"), std::string::npos)
        << process.error().message();
}

}  // namespace
}  // namespace vorlinth_local
