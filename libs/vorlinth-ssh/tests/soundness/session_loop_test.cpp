#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>
#include <chrono>
#include <future>
#include <thread>

#include "connect_support.hpp"
#include "session_commands.hpp"
#include "session_thread.hpp"
#include "test_support/sshd.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_ssh/auth/user_auth.hpp"

namespace vorlinth_ssh {
namespace {

using namespace std::chrono_literals;
using detail::SessionCommand;
using StepResult = std::optional<std::expected<void, SshError>>;

// The last owner of a session thread can be a command's clean-up, which runs
// on that thread (here: commands still queued when the handshake gives up).
// The loop must go on with state that outlives the owner.
TEST(SessionLoop, ReleasedLastOnItsOwnThreadTheLoopFinishesSafely) {
    for (int round = 0; round < 3; ++round) {
        int pair[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
        auto setup = build_client_config(testing::target(22), "/nonexistent/known_hosts", HostKeyPolicy::Strict,
                                         new_accept_once_flag(HostKeyPolicy::Strict));
        std::promise<void> handshake_ended;
        // The peer stays silent, so the handshake ends at its deadline.
        auto thread = std::make_shared<detail::SessionThread>(
            pair[0], setup, "", detail::Clock::now() + 300ms, CancellationToken(),
            [&](std::expected<detail::HandshakeInfo, SshError>) { handshake_ended.set_value(); });

        std::promise<void> all_done;
        auto last = [&all_done] {
            SessionCommand command;
            command.step = [](ssh_session) -> StepResult { return std::nullopt; };
            command.done = [&all_done](std::expected<void, SshError>) { all_done.set_value(); };
            return command;
        };
        SessionCommand holder;
        holder.step = [](ssh_session) -> StepResult { return std::nullopt; };
        holder.done = [keep = thread](std::expected<void, SshError>) mutable { keep.reset(); };
        thread->submit(std::move(holder));
        thread->submit(last());
        thread.reset();  // the queued command now holds the last reference

        ASSERT_EQ(handshake_ended.get_future().wait_for(20s), std::future_status::ready);
        ASSERT_EQ(all_done.get_future().wait_for(20s), std::future_status::ready);
        ::close(pair[1]);
    }
}

class SessionLoopWithSshd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd not installed";
        sshd_ = std::make_unique<test_support::SshdServer>();
        auto options = testing::target(sshd_->port());
        options.host.username = sshd_->user();
        auto connected = testing::connect(runtime_, dir_ / "kh", options, HostKeyPolicy::AcceptNew);
        ASSERT_TRUE(connected) << connected.error().message();
        hop_ = std::move(*connected);
        LoginMethod login{LoginMethod::PrivateKey{sshd_->user_key_path(), std::nullopt}};
        auto logged_in =
            asio::co_spawn(runtime_.io(), authenticate_with_deadline(*hop_, options, login, 20s, {}), asio::use_future)
                .get();
        ASSERT_TRUE(logged_in) << logged_in.error().message();
    }
    void TearDown() override {
        if (hop_) hop_->close();
    }

    std::unique_ptr<test_support::SshdServer> sshd_;
    Runtime runtime_;
    test_support::TempDir dir_;
    std::unique_ptr<HopSession> hop_;
};

// A writer's wake arrives while a step reads a channel without blocking;
// that read polls the session's whole event context, wake descriptor
// included, and takes the wake. The loop must still pass again at once
// rather than sleep its idle time (a second) with work waiting.
TEST_F(SessionLoopWithSshd, AWakeTakenByAChannelReadInsideAStepIsNotLost) {
    constexpr int rounds = 10;
    auto& thread = hop_->thread();
    struct State {
        ssh_channel channel = nullptr;
        int rounds = 0;
    };
    auto state = std::make_shared<State>();
    SessionCommand command;
    command.event_driven = true;
    command.deadline = detail::Clock::now() + 120s;
    command.operation = "reading a test channel";
    std::chrono::steady_clock::time_point first_wake;
    command.step = [state, &thread, &first_wake](ssh_session session) -> StepResult {
        if (state->channel == nullptr) state->channel = ssh_channel_new(session);
        if (ssh_channel_is_open(state->channel) == 0) {
            const int rc = ssh_channel_open_session(state->channel);
            if (rc == SSH_AGAIN) return std::nullopt;
            if (rc != SSH_OK) return std::unexpected(SshError::of(SshErrorKind::Cancelled));
        }
        if (state->rounds == rounds) {
            ssh_channel_close(state->channel);
            ssh_channel_free(state->channel);
            return std::expected<void, SshError>{};
        }
        if (state->rounds++ == 0) first_wake = std::chrono::steady_clock::now();
        // The writer's wake, then the read that swallows it.
        thread.wake();
        char byte = 0;
        [[maybe_unused]] int n = ssh_channel_read_nonblocking(state->channel, &byte, 1, 0);
        return std::nullopt;
    };
    auto result = asio::co_spawn(runtime_.io(), detail::run_command(thread, std::move(command)), asio::use_future);
    ASSERT_EQ(result.wait_for(60s), std::future_status::ready);
    ASSERT_TRUE(result.get());
    const auto elapsed = std::chrono::steady_clock::now() - first_wake;
    // Each lost wake costs the loop's idle second: ten would take ten seconds.
    EXPECT_LT(elapsed, 5s) << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() << " ms";
}

}  // namespace
}  // namespace vorlinth_ssh
