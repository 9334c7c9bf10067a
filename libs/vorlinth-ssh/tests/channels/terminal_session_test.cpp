#include <signal.h>

#include <fstream>
#include <regex>
#include <thread>

#include "terminal_fixture.hpp"

namespace vorlinth_ssh {
namespace {

using namespace std::chrono_literals;
using vorlinth_domain::EnvironmentVariable;
using vorlinth_domain::SshAgentBackend;

// The requests sshd logged for session channels, in order ("pty-req", "env", ...).
std::vector<std::string> logged_requests(const std::string& log) {
    std::vector<std::string> requests;
    const std::string marker = "session_input_channel_req: session 0 req ";
    for (std::size_t at = log.find(marker); at != std::string::npos; at = log.find(marker, at + 1)) {
        const auto start = at + marker.size();
        requests.push_back(log.substr(start, log.find_first_of(" \r\n", start) - start));
    }
    return requests;
}

std::string file_text(const std::filesystem::path& path) {
    return std::filesystem::exists(path) ? test_support::read_file(path) : std::string();
}

// Polls a file the remote side writes until it holds `expected`.
bool wait_for_file(const std::filesystem::path& path, const std::string& expected) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (file_text(path) == expected) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

// Whether the local process `pid` still runs (a zombie has ended).
bool process_runs(const std::string& pid) {
    std::ifstream in("/proc/" + pid + "/stat");
    std::string stat;
    std::getline(in, stat);
    const auto after_name = stat.rfind(") ");
    return after_name != std::string::npos && stat.size() > after_name + 2 && stat[after_name + 2] != 'Z';
}

using TerminalSession = testing::TerminalTest;

TEST_F(TerminalSession, ShellSeesTheTerminalTypeAndSizeFollowsResizes) {
    auto pending = start({});
    type("echo T=$TERM; stty size\n");
    EXPECT_TRUE(printed_->wait_for("T=xterm-256color")) << printed_->snapshot();
    EXPECT_TRUE(printed_->wait_for("36 120")) << printed_->snapshot();

    // The window change and the typed line travel apart: ask until the
    // shell has the new size.
    resize_->send({100, 30});
    bool resized = false;
    for (int attempt = 0; attempt < 20 && !resized; ++attempt) {
        type("stty size\n");
        resized = printed_->wait_for("30 100", std::chrono::seconds(1));
    }
    EXPECT_TRUE(resized) << printed_->snapshot();

    type("exit 5\n");
    auto result = finish(pending);
    ASSERT_TRUE(result) << result.error().message();
    EXPECT_EQ(*result, 5u);

    EXPECT_EQ(logged_requests(sshd_->log()), (std::vector<std::string>{"pty-req", "shell", "window-change"}));
}

TEST_F(TerminalSession, AcceptedVariablesPassAndARefusedOneStillStartsTheShell) {
    // The default sshd accepts LANG and LC_*; the other name is refused.
    Settings settings;
    settings.environment = {{"LANG", "C.UTF-8"}, {"VORLINTH_REFUSED", "1"}, {"LC_TIME", "C"}};
    // Output arrives in pieces much smaller than the channel's.
    settings.per_write = 7;
    auto pending = start(std::move(settings));
    type("echo \"L=$LANG T=$LC_TIME R=${VORLINTH_REFUSED:-unset}\"; exit 0\n");
    EXPECT_TRUE(printed_->wait_for("L=C.UTF-8 T=C R=unset")) << printed_->snapshot();
    auto result = finish(pending);
    ASSERT_TRUE(result) << result.error().message();
    EXPECT_EQ(*result, 0u);
    EXPECT_EQ(logged_requests(sshd_->log()), (std::vector<std::string>{"pty-req", "env", "env", "env", "shell"}));
}

TEST_F(TerminalSession, AgentForwardingIsRequestedOnlyWhenTheSlotHoldsABackend) {
    hop_->agent_forwarding()->set(SshAgentBackend::OpenSsh);
    auto pending = start({});
    type("exit 0\n");
    auto result = finish(pending);
    ASSERT_TRUE(result) << result.error().message();
    EXPECT_TRUE(sshd_->wait_for_log("req shell"));
    EXPECT_EQ(logged_requests(sshd_->log()),
              (std::vector<std::string>{"auth-agent-req@openssh.com", "pty-req", "shell"}));
}

TEST_F(TerminalSession, OutputKeepsFlowingAfterTheInputEnds) {
    auto pending = start({});
    type("sleep 0.3; echo after-$((40+2)); exit 3\n");
    end_input();
    auto result = finish(pending);
    ASSERT_TRUE(result) << result.error().message();
    EXPECT_EQ(*result, 3u);
    EXPECT_NE(printed_->snapshot().find("after-42"), std::string::npos) << printed_->snapshot();
}

TEST_F(TerminalSession, EscapeByteEndsTheSessionWithoutSendingItsChunk) {
    struct Case {
        bool escape_disabled;
        std::string recorded;
    };
    const std::string chunk(
        "ab\x1d"
        "cd",
        5);
    for (const auto& c : {Case{false, "first"}, Case{true, "first" + chunk}}) {
        SCOPED_TRACE(c.escape_disabled ? "escape disabled" : "escape enabled");
        cancel_ = CancellationToken();
        const auto recording = dir_ / (c.escape_disabled ? "off" : "on");
        Settings settings;
        settings.escape_disabled = c.escape_disabled;
        auto pending = start(std::move(settings));
        // Raw mode hands every byte, 0x1D included, to the recorder at once;
        // the recorder keeps the shell's process id.
        type("stty raw -echo; echo re''ady-$$; exec cat > " + recording.string() + "\n");
        std::smatch found;
        ASSERT_TRUE(printed_->wait_for_match(std::regex("ready-([0-9]+)"), found)) << printed_->snapshot();
        const std::string recorder = found[1];
        type("first");
        ASSERT_TRUE(wait_for_file(recording, "first"));
        type(chunk);
        if (c.escape_disabled) {
            EXPECT_TRUE(wait_for_file(recording, c.recorded)) << file_text(recording);
            cancel_.cancel();
        }
        auto result = finish(pending);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().kind, SshErrorKind::Cancelled) << result.error().message();
        // The recorder ends with the channel; anything of the chunk that was
        // sent has reached the file by then.
        for (int i = 0; i < 3000 && process_runs(recorder); ++i)
            std::this_thread::sleep_for(10ms);
        EXPECT_FALSE(process_runs(recorder));
        EXPECT_EQ(file_text(recording), c.recorded);
    }
}

TEST_F(TerminalSession, LargeInputArrivesWhole) {
    const auto recording = dir_ / "large";
    auto pending = start({});
    type("stty raw -echo; echo re''ady; exec cat > " + recording.string() + "\n");
    ASSERT_TRUE(printed_->wait_for("ready")) << printed_->snapshot();
    std::string large(20000, 'x');
    for (std::size_t i = 0; i < large.size(); i += 97)
        large[i] = static_cast<char>('a' + i % 26);
    type(large);
    EXPECT_TRUE(wait_for_file(recording, large)) << file_text(recording).size();
    cancel_.cancel();
    auto result = finish(pending);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, SshErrorKind::Cancelled);
}

// A shell that prints far more than one piece: the relay reads every piece
// into the one buffer it gives back, and hands it on in partial writes. An
// output that takes bytes at once has them handed to it on the session's
// thread as they arrive; what it leaves goes through the relay's writes,
// still in order.
TEST_F(TerminalSession, LargeOutputArrivesWholeAndInOrder) {
    std::string numbers;
    for (int i = 1; i <= 200000; ++i)
        numbers += std::to_string(i) + "\n";
    struct Case {
        const char* name;
        std::size_t at_once;
    };
    for (const Case c : {Case{"written by the relay", 0}, Case{"taken at once", SIZE_MAX},
                         Case{"some taken at once, the rest written", 7000}}) {
        SCOPED_TRACE(c.name);
        Settings settings;
        settings.per_write = 5000;
        settings.at_once = c.at_once;
        auto pending = start(std::move(settings));
        // No echo and no carriage returns from here on: the output is seq's own.
        type("stty -echo -onlcr; echo be''gin; seq 1 200000; echo e''nd; exit 0\n");
        // Far more than the shell printed would mean old bytes fed in again,
        // without end: the wait stops there too.
        const auto too_much = 2 * numbers.size();
        EXPECT_TRUE(printed_->wait_until([&](const std::string& text) {
            return text.find("end\n") != std::string::npos || text.size() > too_much;
        }));
        const auto printed = printed_->snapshot();
        const auto at = printed.find("begin\n");
        EXPECT_NE(at, std::string::npos);
        EXPECT_TRUE(at != std::string::npos && printed.compare(at + 6, numbers.size() + 4, numbers + "end\n") == 0)
            << printed.size() << " bytes printed";
        if (HasFailure()) cancel_.cancel();
        auto result = finish(pending);
        ASSERT_TRUE(result) << result.error().message();
        EXPECT_EQ(*result, 0u);
        std::lock_guard lock(printed_->mutex);
        EXPECT_EQ(printed_->taken_elsewhere, 0u);
        if (c.at_once == 0) {
            EXPECT_EQ(printed_->taken_at_once, 0u);
        } else {
            EXPECT_GT(printed_->taken_at_once, 0u);
        }
        if (c.at_once == 7000) {
            EXPECT_LT(printed_->taken_at_once, printed_->text.size());
        }
    }
}

TEST_F(TerminalSession, ChannelClosedWithoutExitStatusWaitsBrieflyForTheConnection) {
    auto pending = start({});
    type("echo re''ady\n");
    ASSERT_TRUE(printed_->wait_for("ready")) << printed_->snapshot();
    const auto killed = std::chrono::steady_clock::now();
    type("kill -9 $$\n");
    auto result = finish(pending);
    const auto waited = std::chrono::steady_clock::now() - killed;
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, SshErrorKind::RemoteShellClosed) << result.error().message();
    EXPECT_GE(waited, 900ms);
    EXPECT_LT(waited, 15s);
}

TEST_F(TerminalSession, ALostConnectionIsReportedAsSuch) {
    auto pending = start({});
    // The shell's parent is the server process that carries this connection.
    type("echo PID=$PPID\n");
    // The echoed command line shows "PID=$PPID"; the answer has digits.
    const std::regex answer("PID=([0-9]+)\r");
    std::smatch found;
    ASSERT_TRUE(printed_->wait_for_match(answer, found)) << printed_->snapshot();
    const auto server = static_cast<pid_t>(std::stol(found[1].str()));
    ASSERT_GT(server, 1);
    ASSERT_EQ(::kill(server, SIGKILL), 0);
    auto result = finish(pending);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, SshErrorKind::Connection) << result.error().message();
    // The connection's own failure, not the channel's echo of it.
    ASSERT_NE(result.error().protocol_source(), nullptr);
    EXPECT_EQ(result.error().protocol_source()->error_class, ProtocolErrorClass::Disconnect);
}

TEST_F(TerminalSession, LosingTheSizeSourceLeavesTheSessionRunning) {
    auto pending = start({});
    resize_.reset();
    type("stty size; exit 0\n");
    auto result = finish(pending);
    ASSERT_TRUE(result) << result.error().message();
    EXPECT_EQ(*result, 0u);
    EXPECT_NE(printed_->snapshot().find("36 120"), std::string::npos);
}

// Input that fails on the first read.
class BrokenInput final : public TerminalInput {
public:
    asio::awaitable<std::expected<std::size_t, IoError>> read_some(std::span<std::byte>) override {
        co_return std::unexpected(IoError::custom(std::errc::broken_pipe, "keyboard unplugged"));
    }
};

TEST_F(TerminalSession, InputOrOutputFailureEndsTheSessionWithIo) {
    Settings broken_input;
    broken_input.input = std::make_unique<BrokenInput>();
    auto pending = start(std::move(broken_input));
    auto result = finish(pending);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, SshErrorKind::Io);
    EXPECT_EQ(result.error().message(), "terminal I/O failed: keyboard unplugged");

    Settings refusing_output;
    refusing_output.refuse_output = true;
    pending = start(std::move(refusing_output));
    result = finish(pending);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, SshErrorKind::Io) << result.error().message();
}

class TerminalWithoutPty : public testing::TerminalTest {
protected:
    test_support::SshdOptions sshd_options() const override { return with_config("PermitTTY no"); }
};

TEST_F(TerminalWithoutPty, ARefusedTerminalStillRunsTheShell) {
    auto pending = start({});
    type("echo no-tty-$((2+3)); exit 4\n");
    auto result = finish(pending);
    ASSERT_TRUE(result) << result.error().message();
    EXPECT_EQ(*result, 4u);
    EXPECT_NE(printed_->snapshot().find("no-tty-5"), std::string::npos) << printed_->snapshot();
}

}  // namespace
}  // namespace vorlinth_ssh
