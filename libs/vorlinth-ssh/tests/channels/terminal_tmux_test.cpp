#include <thread>

#include "terminal_fixture.hpp"

namespace vorlinth_ssh {
namespace {

using namespace std::chrono_literals;
using vorlinth_domain::SshSessionMode;

// tmux sessions that the server side starts live under the test's own folder
// (TMUX_TMPDIR reaches the shell through an accepted "env" request), so the
// tests never meet a tmux server of the machine's user.
class TmuxTerminal : public testing::TerminalTest {
protected:
    test_support::SshdOptions sshd_options() const override { return with_config("AcceptEnv TMUX_TMPDIR"); }

    void SetUp() override {
        if (!test_support::find_program("tmux")) GTEST_SKIP() << "tmux is not installed";
        testing::TerminalTest::SetUp();
    }

    void TearDown() override {
        tmux({"kill-server"});
        testing::TerminalTest::TearDown();
    }

    test_support::ProcessResult tmux(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), "tmux");
        test_support::ProcessOptions options;
        options.env["TMUX_TMPDIR"] = dir_.path().string();
        return test_support::run_process(arguments, 10s, options);
    }

    // The lines of `tmux ls` once `done` holds for them (bounded polling).
    std::string sessions_when(const std::function<bool(const std::string&)>& done) const {
        std::string listed;
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < deadline) {
            listed = tmux({"ls", "-F", "#{session_name} #{session_attached}"}).out;
            if (done(listed)) break;
            std::this_thread::sleep_for(10ms);
        }
        return listed;
    }

    Settings tmux_settings(SshSessionMode mode) const {
        Settings settings;
        settings.mode = std::move(mode);
        settings.environment = {{"TMUX_TMPDIR", dir_.path().string()}};
        return settings;
    }
};

TEST_F(TmuxTerminal, CreatesTheNamedSessionAndAttachesToItAgain) {
    struct Case {
        SshSessionMode mode;
        std::string session;
        int rounds;
    };
    // Re-attaching does not depend on the name; one name shows it.
    const Case cases[] = {
        {SshSessionMode{SshSessionMode::Tmux{}}, "vorlinth-" + host_id_.simple(), 2},
        {SshSessionMode{SshSessionMode::Tmux{"work_1"}}, "work_1", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.session);
        ASSERT_EQ(c.session.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_-"), std::string::npos);
        for (int round = 1; round <= c.rounds; ++round) {
            SCOPED_TRACE(round == 1 ? "creates" : "re-attaches");
            auto pending = start(tmux_settings(c.mode));
            const auto attached = c.session + " 1\n";
            EXPECT_EQ(sessions_when([&](const std::string& s) { return s == attached; }), attached);
            // Detaching from inside ends the attach command with status 0.
            type("tmux detach\n");
            auto result = finish(pending);
            ASSERT_TRUE(result) << result.error().message();
            EXPECT_EQ(*result, 0u);
            const auto detached = c.session + " 0\n";
            EXPECT_EQ(sessions_when([&](const std::string& s) { return s == detached; }), detached);
        }
        tmux({"kill-server"});
    }
}

class TmuxProbe : public testing::TerminalTest {
protected:
    // Each case starts its own server.
    void SetUp() override {
        if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
    }
};

TEST_F(TmuxProbe, AServerWithoutWorkingTmuxIsRefusedBeforeAnyTerminalOpens) {
    struct Case {
        std::string forced;
        SshErrorKind expected;
    };
    const Case cases[] = {
        {"exit 127", SshErrorKind::TmuxUnavailable},
        // A probe that ends without an exit status.
        {"kill -9 $$", SshErrorKind::TmuxUnavailable},
        {"head -c 5000 /dev/zero", SshErrorKind::RemoteCommandOutputLimit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.forced);
        start_server(with_config("ForceCommand " + c.forced));
        Settings settings;
        settings.mode = SshSessionMode{SshSessionMode::Tmux{}};
        auto pending = start(std::move(settings));
        auto result = finish(pending);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().kind, c.expected) << result.error().message();
        // Only the probe's channel was opened.
        EXPECT_EQ(sshd_->log().find("req pty-req"), std::string::npos);
    }
}

}  // namespace
}  // namespace vorlinth_ssh
