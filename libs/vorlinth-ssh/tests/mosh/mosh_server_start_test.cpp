/*
 * Starts mosh-server over a logged-in SSH session, first with the installed program and then with
 * a shell script that takes its place. The real run checks that the library's command yields a
 * usable port and key, and ends the detached servers itself. The script records its arguments in a
 * file, which lets a test see each attempt, including the second one made with another locale. The
 * script must come first on the remote PATH before a start, so its fixture restarts the SSH server
 * and logs in again.
 */
#include "vorlinth_ssh/mosh/mosh_server_start.hpp"

#include <signal.h>

#include <fstream>
#include <regex>

#include "channels/session_fixture.hpp"
#include "test_support/ports.hpp"
#include "test_support/process.hpp"
#include "test_support/scoped_env.hpp"
#include "vorlinth_ssh/channels/remote_command.hpp"

namespace vorlinth_ssh {
namespace {

class MoshServerStart : public testing::LoggedInSession {
protected:
    std::expected<MoshBootstrap, SshError> start(std::optional<std::uint16_t> port) {
        return wait(start_mosh_server(handle(), port, CancellationToken{}));
    }
    // Uses the same output cap as the bootstrap parser, so output captured here in one stream is
    // never longer than the parser accepts.
    std::expected<RemoteCommandOutput, SshError> run(std::string command) {
        return wait(run_remote_command(handle(), std::move(command), kMoshBootstrapOutputLimit, CancellationToken{}));
    }
    // Ends a server this test started, by its pid.
    static void end_server(const std::string& pid_text) {
        // The conversion stops at the first character that is not a digit, so the newline after a
        // pid printed by pgrep does no harm.
        const pid_t pid = static_cast<pid_t>(std::stol(pid_text));
        // kill treats 0 and negative numbers as process groups, and 1 is the init process, so such
        // a value must not reach it. A failure here returns from this helper only; the calling
        // test goes on.
        ASSERT_GT(pid, 1);
        EXPECT_EQ(::kill(pid, SIGTERM), 0);
    }
};

TEST_F(MoshServerStart, RealServerAnnouncesAPortAndKey) {
    if (!test_support::find_program("mosh-server")) GTEST_SKIP() << "mosh-server is not installed";
    // The command the library sends, run by hand for the pid in its banner.
    const auto port = test_support::free_loopback_port();
    auto ran = run(mosh_server_command(kMoshServerLocale, port));
    ASSERT_TRUE(ran) << ran.error().message();
    ASSERT_EQ(ran->exit_status, 0u) << ran->stderr_bytes;
    // The startup line and the pid banner may arrive on different streams, so both are joined
    // before searching.
    const std::string output = ran->stdout_bytes + ran->stderr_bytes;
    std::smatch pid;
    ASSERT_TRUE(std::regex_search(output, pid, std::regex(R"(mosh-server detached, pid = (\d+))"))) << output;
    // The server has detached and outlives its command, so it is ended before the checks that
    // could leave the test early.
    end_server(pid[1].str());
    auto parsed = parse_mosh_bootstrap(output);
    ASSERT_TRUE(parsed) << parsed.error().message();
    EXPECT_EQ(parsed->port, port);

    // Through the library; the server is found by its own command line.
    const auto second = static_cast<std::uint16_t>(port == 65535 ? 65534 : port + 1);
    // The second port is a neighbour of the first; 65535 steps down to 65534 because adding one
    // would wrap to 0.
    auto started = start(second);
    ASSERT_TRUE(started) << started.error().message();
    EXPECT_EQ(started->port, second);
    EXPECT_EQ(started->key.view().size(), 22u);
    // With -f and -x the whole command line must match, so the shell that runs this longer pgrep
    // command is not listed. With -o only the oldest match is printed, which gives a single pid.
    auto listed = run("pgrep -o -f -x '" + mosh_server_command(kMoshServerLocale, second) + "'");
    ASSERT_TRUE(listed && !listed->stdout_bytes.empty());
    end_server(listed->stdout_bytes);

    auto refused = start(0);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, SshErrorKind::InvalidMoshBootstrap);
}

// A stand-in mosh-server first on the remote PATH: it lacks en_US.UTF-8 and
// records each command line it gets.
class MoshServerStandIn : public MoshServerStart {
protected:
    void SetUp() override {
        const auto bin = scripts_.path();
        // The order inside the script matters: it records the call before it can fail, then exits
        // 7 if the fail file exists, then rejects the default locale on stderr with status 1. Any
        // other locale gets a startup line with port 60123.
        std::ofstream(bin / "mosh-server") << "#!/bin/sh\n"
                                              "echo \"$*\" >> '"
                                           << (bin / "calls").string()
                                           << "'\n"
                                              "[ -e '"
                                           << (bin / "fail").string()
                                           << "' ] && exit 7\n"
                                              "case \"$*\" in *LANG=en_US.UTF-8*)\n"
                                              "  echo \"The locale requested by LANG=en_US.UTF-8 isn't available "
                                              "here.\" >&2; exit 1;;\n"
                                              "esac\n"
                                              "echo 'MOSH CONNECT 60123 op/02dZmbIXX+u/BBSYd+w'\n";
        // A stream creates the file without execute permission, and the remote shell would pass
        // over it when looking up the command.
        std::filesystem::permissions(bin / "mosh-server", std::filesystem::perms::owner_all);
        MoshServerStart::SetUp();
        // A skip or fatal failure in the base set-up returns only from that function, so it has to
        // be checked here before the session is used.
        if (IsSkipped() || HasFatalFailure()) return;
        // The fixture logs in to a plain server; log in again once it runs
        // with the stand-in on its PATH.
        hop_->close();
        hop_.reset();
        test_support::SshdOptions with_path;
        with_path.shell_environment = {"PATH=" + bin.string() + ":/usr/bin:/bin"};
        sshd_->restart(false, with_path);
        auto options = testing::target(sshd_->port());
        options.host.username = sshd_->user();
        auto connected = testing::connect(runtime_, dir_ / "known_hosts", options, HostKeyPolicy::AcceptNew);
        ASSERT_TRUE(connected) << connected.error().message();
        hop_ = std::move(*connected);
        LoginMethod login{LoginMethod::PrivateKey{sshd_->user_key_path(), std::nullopt}};
        auto logged_in = wait(authenticate_session(*hop_, sshd_->user(), login, AgentEndpoints{}));
        ASSERT_TRUE(logged_in) << logged_in.error().message();
        // Never start the real server in its place.
        auto found = run("command -v mosh-server");
        ASSERT_TRUE(found && found->stdout_bytes == (bin / "mosh-server").string() + "\n");
    }

    // Gives one line per start of the script, in order, or an empty string if it has not run.
    std::string calls() const {
        std::ifstream in(scripts_.path() / "calls");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    test_support::TempDir scripts_;
};

TEST_F(MoshServerStandIn, MissingLocaleIsRetriedOnceWithTheClientsLocale) {
    test_support::ScopedEnv lc_all("LC_ALL", "C.UTF-8");
    auto started = start(std::nullopt);
    lc_all.set(std::nullopt);
    ASSERT_TRUE(started) << started.error().message();
    EXPECT_EQ(started->port, 60123);
    // Exactly two lines: the first attempt with the default locale, the second with the one taken
    // from LC_ALL. A further retry would add a third.
    EXPECT_EQ(calls(), "new -s -c 256 -l LANG=en_US.UTF-8\nnew -s -c 256 -l LANG=C.UTF-8\n");

    // An empty file is enough, as the script tests only that it exists. It now exits before its
    // locale message, and status 7 shows up in the error.
    std::ofstream(scripts_.path() / "fail") << "";
    auto failed = start(std::nullopt);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message(), "mosh-server failed to start (remote exit status Some(7))");
}

}  // namespace
}  // namespace vorlinth_ssh
