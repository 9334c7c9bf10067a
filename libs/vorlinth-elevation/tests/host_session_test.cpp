#include "vorlinth_elevation/host_session.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <regex>
#include <thread>

#include "frame_end.hpp"
#include "terminal_support.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_ssh/runtime.hpp"

namespace vorlinth_elevation {
namespace {

using vorlinth_local::LocalTerminalError;
using Outcome = std::expected<std::uint32_t, LocalTerminalError>;
using namespace std::chrono_literals;

constexpr std::string_view kToken = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// The host session on one end of a socket pair, the test as the desktop on
// the other.
class HostSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        int ends[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        host_socket_.assign(asio::local::stream_protocol(), ends[0]);
        desktop_.emplace(ends[1]);
        running_ = asio::co_spawn(runtime_.io(), run_elevated_host_session(host_socket_, std::string(kToken)),
                                  asio::use_future);
        auto hello = desktop_->receive();
        ASSERT_TRUE(hello);
        EXPECT_TRUE(hello->is(HelperFrameKind::Hello));
        EXPECT_EQ(testing::text_of(*hello), kToken);
    }

    Outcome result() { return vorlinth_local::testing::result_of(running_); }

    // First, so that the shell is put back only after the runtime has stopped.
    test_support::ScopedEnv shell_{"SHELL", "/bin/sh"};
    vorlinth_ssh::Runtime runtime_;
    HelperSocket host_socket_{runtime_.io()};
    std::optional<testing::FrameEnd> desktop_;
    std::future<Outcome> running_;
};

TEST_F(HostSessionTest, RunsTheShellAndEndsWithItsExitCode) {
    test_support::TempDir dir;
    // 20,000 bytes and more in one burst, then the exit.
    test_support::write_file(dir / "burst",
                             "#!/bin/sh\nstty size\nhead -c 30000 /dev/zero | tr '\\0' x\nprintf END\nexit 5\n");
    std::filesystem::permissions(dir / "burst", std::filesystem::perms::owner_all);
    shell_.set((dir / "burst").string());
    desktop_->send_start(0, 0, R"({"profile":"posix"})");  // raised to 1 by 1
    std::string output;
    auto last = desktop_->collect_output(output);
    ASSERT_TRUE(last);
    ASSERT_TRUE(last->is(HelperFrameKind::Exit)) << testing::text_of(*last);
    EXPECT_EQ(testing::exit_code_of(*last), 5u);
    EXPECT_TRUE(output.starts_with("1 1\r\n")) << output.substr(0, 20);
    EXPECT_EQ(std::count(output.begin(), output.end(), 'x'), 30000);
    EXPECT_TRUE(output.ends_with("END"));
    EXPECT_EQ(result(), 5u);
    // Nothing follows the Exit frame.
    host_socket_.close();
    EXPECT_FALSE(desktop_->receive());
}

TEST_F(HostSessionTest, InputAndSizesComeFromFrames) {
    desktop_->send_start(80, 24, R"({"profile":"posix","shellIntegration":false})");
    desktop_->send(HelperFrameKind::Resize, std::string_view("\x64\x00\x1e", 3));  // too short: ignored
    desktop_->send(HelperFrameKind::Hello, "ignored");
    desktop_->send(HelperFrameKind::Resize, std::string_view("\x64\x00\x1e\x00\x07\x07", 6));
    // The size is applied on the session's own time: ask until it shows.
    std::string output;
    bool resized = false;
    for (int attempt = 0; attempt < 30 && !resized; ++attempt) {
        desktop_->send(HelperFrameKind::Input, "stty size\n");
        while (auto frame = desktop_->receive(1s)) {
            output += testing::text_of(*frame);
            if ((resized = output.find("30 100") != std::string::npos)) break;
        }
    }
    EXPECT_TRUE(resized) << output;
    EXPECT_EQ(output.find("24 80"), std::string::npos) << output;
    desktop_->send(HelperFrameKind::Input, "exit 9\n");
    auto last = desktop_->collect_output(output);
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->is(HelperFrameKind::Exit));
    EXPECT_EQ(testing::exit_code_of(*last), 9u);
    EXPECT_EQ(result(), 9u);
}

TEST_F(HostSessionTest, TheDesktopClosingEndsTheShellAndNothingFollows) {
    desktop_->send_start(80, 24, R"({"profile":"posix"})");
    desktop_->send(HelperFrameKind::Input, "echo shell=$$\n");
    std::string output;
    std::smatch found;
    while (!std::regex_search(output, found, std::regex("shell=([0-9]+)"))) {
        auto frame = desktop_->receive();
        ASSERT_TRUE(frame) << output;
        output += testing::text_of(*frame);
    }
    const std::string pid = found[1];
    desktop_->close();
    auto ended = result();
    ASSERT_FALSE(ended);
    EXPECT_EQ(ended.error().kind(), LocalTerminalError::Kind::Cancelled);
    EXPECT_FALSE(std::filesystem::exists("/proc/" + pid + "/cmdline") &&
                 std::ifstream("/proc/" + pid + "/cmdline").peek() != EOF);
}

TEST_F(HostSessionTest, ALaunchFailureIsSentAsAnErrorFrame) {
    desktop_->send_start(80, 24, R"({"profile":"commandPrompt"})");
    auto frame = desktop_->receive();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->is(HelperFrameKind::Error));
    EXPECT_EQ(testing::text_of(*frame), "Command Prompt is not supported on this platform");
    auto ended = result();
    ASSERT_FALSE(ended);
    EXPECT_EQ(ended.error().kind(), LocalTerminalError::Kind::UnsupportedProfile);
}

// Bad first frames end the session before any shell, and send nothing.
class HostStartTest : public HostSessionTest {};

TEST_F(HostStartTest, NoInputFrameInPlaceOfStart) {
    desktop_->send(HelperFrameKind::Input, "ls\n");
    auto ended = result();
    ASSERT_FALSE(ended);
    EXPECT_EQ(ended.error().message(), "local PTY failed: elevated terminal host: no start");
    host_socket_.close();
    EXPECT_FALSE(desktop_->receive());
}

TEST_F(HostStartTest, BadStartFrames) {
    desktop_->send(HelperFrameKind::Start, std::string_view("\0\0\0", 3));
    EXPECT_EQ(result().error().message(), "local PTY failed: elevated terminal host: no start");
}

TEST_F(HostStartTest, StartWithoutJson) {
    desktop_->send(HelperFrameKind::Start, std::string_view("\0\0\0\0", 4));
    EXPECT_EQ(result().error().message(), "local PTY failed: elevated terminal host: bad start");
}

TEST_F(HostStartTest, StartWithTrailingText) {
    desktop_->send_start(80, 24, R"({"profile":"posix"} x)");
    EXPECT_EQ(result().error().message(), "local PTY failed: elevated terminal host: bad start");
    host_socket_.close();
    EXPECT_FALSE(desktop_->receive());
}

TEST_F(HostStartTest, ClosedBeforeStart) {
    desktop_->close();
    EXPECT_EQ(result().error().message(), "local PTY failed: elevated terminal host: no start");
}

}  // namespace
}  // namespace vorlinth_elevation
