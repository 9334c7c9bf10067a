#include "session_thread.hpp"

#include <arpa/inet.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <future>
#include <thread>

#include "connect_support.hpp"
#include "session_commands.hpp"
#include "support/loopback_relay.hpp"
#include "test_support/ports.hpp"
#include "test_support/process.hpp"
#include "test_support/sshd.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_ssh/auth/user_auth.hpp"
#include "vorlinth_ssh/channels/remote_command.hpp"
#include "vorlinth_ssh/error_summary.hpp"

namespace vs = vorlinth_ssh;
namespace ts = test_support;
using vs::testing::target;
using K = vs::SshErrorKind;
using namespace std::chrono_literals;

namespace {

class SessionThread : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ts::SshdServer::available()) GTEST_SKIP() << "sshd not installed";
        sshd_ = std::make_unique<ts::SshdServer>();
    }

    std::expected<void, vs::SshError> run(vs::HopSession& session, vs::detail::SessionCommand command) {
        return asio::co_spawn(runtime_.io(), vs::detail::run_command(session.thread(), std::move(command)),
                              asio::use_future)
            .get();
    }

    // A session thread on `fd`, handshaken and logged in with the fixture's
    // key, straight through libssh.
    std::shared_ptr<vs::detail::SessionThread> logged_in_thread(int fd, const vs::ClientSetup& setup) {
        std::promise<bool> handshake;
        auto thread = std::make_shared<vs::detail::SessionThread>(
            fd, setup, "", std::nullopt, vs::CancellationToken(),
            [&handshake](std::expected<vs::detail::HandshakeInfo, vs::SshError> result) {
                handshake.set_value(result.has_value());
            });
        if (!handshake.get_future().get()) return nullptr;
        ssh_key key = nullptr;
        if (ssh_pki_import_privkey_file(sshd_->user_key_path().c_str(), nullptr, nullptr, nullptr, &key) != SSH_OK)
            return nullptr;
        vs::detail::SessionCommand login;
        const std::string user = sshd_->user();
        login.step = [key, user](ssh_session s) -> std::optional<std::expected<void, vs::SshError>> {
            int rc = ssh_userauth_publickey(s, user.c_str(), key);
            if (rc == SSH_AUTH_AGAIN) return std::nullopt;
            if (rc == SSH_AUTH_SUCCESS) return std::expected<void, vs::SshError>{};
            return std::unexpected(vs::SshError::of(K::AuthenticationFailed));
        };
        auto logged_in =
            asio::co_spawn(runtime_.io(), vs::detail::run_command(*thread, std::move(login)), asio::use_future);
        auto login_result = logged_in.get();
        ssh_key_free(key);
        if (!login_result) return nullptr;
        return thread;
    }

    std::unique_ptr<ts::SshdServer> sshd_;
    vs::Runtime runtime_;
    ts::TempDir dir_;
};

// Whether the session loop's thread sleeps in its poll (not merely between
// two steps of a pass); none where the kernel does not tell where a thread
// waits.
std::optional<bool> hop_thread_sleeps_in_poll() {
    DIR* tasks = ::opendir("/proc/self/task");
    std::optional<bool> sleeping = false;
    while (const dirent* task = ::readdir(tasks)) {
        const std::string at = std::string("/proc/self/task/") + task->d_name;
        std::string name;
        std::getline(std::ifstream(at + "/comm"), name);
        if (name != "vorlinth-hop") continue;
        std::string wchan;
        std::getline(std::ifstream(at + "/wchan"), wchan);
        std::string stat;
        std::getline(std::ifstream(at + "/stat"), stat);
        const auto state = stat.find(") ");
        const bool asleep = state != std::string::npos && stat[state + 2] == 'S';
        // A thread on a processor waits nowhere ("0"): only a sleeping one's
        // "0" means the kernel does not tell.
        sleeping = asleep && wchan == "do_sys_poll";
        if (asleep && (wchan.empty() || wchan == "0")) sleeping.reset();
    }
    ::closedir(tasks);
    return sleeping;
}

}  // namespace

TEST_F(SessionThread, CommandsFinishFailAtTheirDeadlineOrWhenCancelled) {
    auto session = vs::testing::connect(runtime_, dir_ / "kh", target(sshd_->port()), vs::HostKeyPolicy::AcceptNew);
    ASSERT_TRUE(session) << session.error().message();
    auto& hop = **session;

    // A command that needs several passes of the loop.
    int passes = 0;
    vs::detail::SessionCommand three_steps;
    three_steps.step = [&passes](ssh_session s) -> std::optional<std::expected<void, vs::SshError>> {
        if (ssh_send_ignore(s, "x") != SSH_OK) return std::unexpected(vs::SshError::of(K::Cancelled));
        if (++passes < 3) return std::nullopt;
        return std::expected<void, vs::SshError>{};
    };
    EXPECT_TRUE(run(hop, std::move(three_steps)));
    EXPECT_EQ(passes, 3);

    auto never = [] {
        vs::detail::SessionCommand command;
        command.step = [](ssh_session) -> std::optional<std::expected<void, vs::SshError>> { return std::nullopt; };
        command.operation = "opening a test channel";
        return command;
    };
    auto late = never();
    late.deadline = std::chrono::steady_clock::now() + 200ms;
    auto timed_out = run(hop, std::move(late));
    ASSERT_FALSE(timed_out);
    EXPECT_EQ(timed_out.error().message(), "SSH channel operation timed out while opening a test channel");

    vs::CancellationToken token;
    auto waiting = never();
    waiting.cancel = token;
    auto pending =
        asio::co_spawn(runtime_.io(), vs::detail::run_command(hop.thread(), std::move(waiting)), asio::use_future);
    EXPECT_EQ(pending.wait_for(100ms), std::future_status::timeout);
    token.cancel();
    ASSERT_EQ(pending.wait_for(20s), std::future_status::ready);
    EXPECT_EQ(pending.get().error().kind, K::Cancelled);

    // The session outlives its commands; once closed it takes no more.
    EXPECT_FALSE(hop.is_closed());
    hop.close();
    auto after = run(hop, never());
    ASSERT_FALSE(after);
    EXPECT_EQ(after.error().kind, K::Cancelled);
}

// An event-driven command with a token is not stepped on a timer: the loop
// sleeps until the cancel wakes it.
TEST_F(SessionThread, ACancelWakesTheLoopThatSleepsOnAnEventDrivenCommand) {
    auto session = vs::testing::connect(runtime_, dir_ / "kh", target(sshd_->port()), vs::HostKeyPolicy::AcceptNew);
    ASSERT_TRUE(session) << session.error().message();
    auto steps = std::make_shared<std::atomic<int>>(0);
    vs::CancellationToken token;
    vs::detail::SessionCommand waiting;
    waiting.event_driven = true;
    waiting.cancel = token;
    waiting.step = [steps](ssh_session) -> std::optional<std::expected<void, vs::SshError>> {
        ++*steps;
        return std::nullopt;
    };
    auto pending = asio::co_spawn(runtime_.io(), vs::detail::run_command((*session)->thread(), std::move(waiting)),
                                  asio::use_future);
    // Stepped every few milliseconds, it would have run dozens of times.
    std::this_thread::sleep_for(400ms);
    EXPECT_LE(steps->load(), 4);
    token.cancel();
    ASSERT_EQ(pending.wait_for(20s), std::future_status::ready);
    EXPECT_EQ(pending.get().error().kind, K::Cancelled);
}

// The server re-keys every few kilobytes: each exchange is recorded, the
// unchanged host key passes, and the traffic goes on.
TEST_F(SessionThread, ReKeysWithTheSameHostKeyKeepTheSessionAndAreCounted) {
    ts::SshdOptions options;
    options.extra_config = {"RekeyLimit 32K"};
    ts::SshdServer sshd(options);
    auto connect_options = target(sshd.port());
    connect_options.host.username = sshd.user();
    auto session = vs::testing::connect(runtime_, dir_ / "kh", connect_options, vs::HostKeyPolicy::AcceptNew);
    ASSERT_TRUE(session) << session.error().message();
    auto& hop = **session;
    ASSERT_EQ((*session)->security()->exchanges, 1u);
    vs::LoginMethod login{vs::LoginMethod::PrivateKey{sshd.user_key_path(), std::nullopt}};
    auto logged_in =
        asio::co_spawn(runtime_.io(), vs::authenticate_session(hop, sshd.user(), login, vs::AgentEndpoints{}),
                       asio::use_future)
            .get();
    ASSERT_TRUE(logged_in) << logged_in.error().message();

    const auto handle = vs::SshCommandHandle::of(hop, 20s);
    for (int round = 0; round < 2; ++round) {
        auto output =
            asio::co_spawn(runtime_.io(),
                           vs::run_remote_command(handle, "head -c 300000 /dev/zero", 1 << 20, vs::CancellationToken()),
                           asio::use_future)
                .get();
        ASSERT_TRUE(output) << output.error().message();
        EXPECT_EQ(output->stdout_bytes.size(), 300000u);
    }
    EXPECT_FALSE(hop.is_closed());
    EXPECT_GE(hop.security()->exchanges, 3u);
}

// A close asked for before the loop has polled the socket since the
// handshake's last packet (libssh only queues a packet then, and a disconnect
// drops its queue) still reaches the server with its reason.
TEST_F(SessionThread, ACloseRightAfterTheHandshakeStillSendsItsReason) {
    auto options = target(sshd_->port());
    auto setup = vs::build_client_config(options, dir_ / "kh", vs::HostKeyPolicy::AcceptNew,
                                         vs::new_accept_once_flag(vs::HostKeyPolicy::AcceptNew));
    std::promise<bool> handshake;
    // The close is asked for on the session thread before its loop starts.
    vs::detail::SessionLoop* loop = nullptr;
    std::promise<void> ready;
    auto ready_future = ready.get_future();
    auto thread = std::make_shared<vs::detail::SessionThread>(
        test_support::connect_loopback(sshd_->port()), setup, "", std::nullopt, vs::CancellationToken(),
        [&](std::expected<vs::detail::HandshakeInfo, vs::SshError> result) {
            ready_future.wait();
            loop->request_close("session closed");
            handshake.set_value(result.has_value());
        });
    loop = &thread->loop();
    ready.set_value();
    ASSERT_TRUE(handshake.get_future().get());
    thread->close("session closed");
    EXPECT_TRUE(sshd_->wait_for_log(":11: session closed", 15s)) << sshd_->log();
}

TEST_F(SessionThread, UnansweredKeepAlivesEndTheSession) {
    if (!ts::find_program("socat")) GTEST_SKIP() << "socat missing";
    const auto relay_port = ts::free_loopback_port();
    ts::ChildProcess relay({"socat", "TCP-LISTEN:" + std::to_string(relay_port) + ",bind=127.0.0.1,reuseaddr,fork",
                            "TCP:127.0.0.1:" + std::to_string(sshd_->port())});
    ASSERT_TRUE(ts::wait_for_banner(relay_port, "SSH-2.0"));

    auto options = target(relay_port);
    auto setup = vs::build_client_config(options, dir_ / "kh", vs::HostKeyPolicy::AcceptNew,
                                         vs::new_accept_once_flag(vs::HostKeyPolicy::AcceptNew));
    setup.config.keepalive_interval = 200ms;
    auto thread = logged_in_thread(test_support::connect_loopback(relay_port), setup);
    ASSERT_TRUE(thread);
    thread->enable_keepalives();

    // While the server answers, keep-alives never pile up: more of them than
    // may go unanswered reach the server, and the session stays.
    const auto keepalives_seen = [&] {
        const std::string log = sshd_->log();
        std::size_t count = 0;
        for (auto at = log.find("rtype keepalive@openssh.com"); at != std::string::npos;
             at = log.find("rtype keepalive@openssh.com", at + 1))
            ++count;
        return count;
    };
    const std::size_t enough = setup.config.keepalive_max_unanswered + 2;
    for (int i = 0; i < 3000 && keepalives_seen() < enough && !thread->finished(); ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_GE(keepalives_seen(), enough) << sshd_->log();
    EXPECT_FALSE(thread->finished()) << (thread->end_error() ? thread->end_error()->debug() : "");

    // Freeze the relay: nothing gets through any more.
    ::kill(-relay.pid(), SIGSTOP);
    for (int i = 0; i < 800 && !thread->finished(); ++i)
        std::this_thread::sleep_for(10ms);
    ::kill(-relay.pid(), SIGCONT);
    ASSERT_TRUE(thread->finished());
    auto ended = thread->end_error();
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->kind, K::Connection);
    EXPECT_STREQ(vs::describe_ssh_error(*ended).kind, "timeout");
}

// sshd leaves Nagle's algorithm on for a session without a terminal: what it
// sends last waits for the acknowledgement of what went before, which this
// side's kernel would hold back up to 40 ms. Once the loop sleeps, all it
// took in is acknowledged (here the last of the login's replies).
TEST_F(SessionThread, InputTakenIsAcknowledgedBeforeTheLoopSleeps) {
    vs::testing::LoopbackRelay relay(sshd_->port());
    auto setup = vs::build_client_config(target(relay.port()), dir_ / "kh", vs::HostKeyPolicy::AcceptNew,
                                         vs::new_accept_once_flag(vs::HostKeyPolicy::AcceptNew));
    auto thread = logged_in_thread(test_support::connect_loopback(relay.port()), setup);
    ASSERT_TRUE(thread);
    auto sleeping = hop_thread_sleeps_in_poll();
    for (int i = 0; i < 10000 && sleeping == false; ++i) {
        std::this_thread::sleep_for(1ms);
        sleeping = hop_thread_sleeps_in_poll();
    }
    if (!sleeping) GTEST_SKIP() << "the kernel does not tell where a thread waits";
    ASSERT_TRUE(*sleeping);
    EXPECT_EQ(relay.unacknowledged(), 0u);
}
