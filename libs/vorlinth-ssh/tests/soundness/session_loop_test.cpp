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

}  // namespace
}  // namespace vorlinth_ssh
