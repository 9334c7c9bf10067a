#include "vorlinth_ssh/server_channels/remote_forward.hpp"

#include <arpa/inet.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "../channels/session_fixture.hpp"
#include "login.hpp"
#include "test_support/ports.hpp"
#include "vorlinth_ssh/channels/remote_command.hpp"

namespace vorlinth_ssh {
namespace {

using namespace std::chrono_literals;

// A connection to the forward whose reads give up after 10 s.
int connect_loopback(std::uint16_t port) {
    int fd = test_support::connect_loopback(port);
    if (fd < 0) return -1;
    timeval limit{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    return fd;
}

std::string read_to_end(int fd) {
    std::string all;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        all.append(buffer, static_cast<std::size_t>(n));
    return all;
}

// Sends `request` to 127.0.0.1:port, ends its side, and gives what came back
// (none when the connection was refused).
std::optional<std::string> exchange(std::uint16_t port, const std::string& request) {
    int fd = connect_loopback(port);
    if (fd < 0) return std::nullopt;
    [[maybe_unused]] auto sent = ::write(fd, request.data(), request.size());
    ::shutdown(fd, SHUT_WR);
    auto answer = read_to_end(fd);
    ::close(fd);
    return answer;
}

// The local target of a forward: answers each connection with "pong:" and
// what it read, after the other side has finished sending.
class PongServer {
public:
    PongServer() {
        auto listener = test_support::listen_loopback();
        fd_ = listener.fd;
        port_ = listener.port;
        thread_ = std::thread([this] {
            while (true) {
                int client = ::accept(fd_, nullptr, nullptr);
                if (client < 0) return;
                timeval limit{10, 0};
                ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
                auto got = read_to_end(client);
                {
                    std::lock_guard guard(mutex_);
                    received_.push_back(got);
                }
                const std::string answer = "pong:" + got;
                [[maybe_unused]] auto sent = ::write(client, answer.data(), answer.size());
                ::close(client);
            }
        });
    }
    ~PongServer() {
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    std::uint16_t port() const { return port_; }
    std::vector<std::string> received() const {
        std::lock_guard guard(mutex_);
        return received_;
    }

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> received_;
};

// A future needs a default-constructible value, which a handle is not.
asio::awaitable<std::optional<std::expected<ForwardHandle, SshError>>> boxed_start(Runtime& runtime,
                                                                                   SshCommandHandle handle,
                                                                                   ForwardSpec spec) {
    co_return co_await start_remote_forward(runtime, std::move(handle), std::move(spec));
}

std::expected<ForwardHandle, SshError> start_on(Runtime& runtime, SshCommandHandle handle, ForwardSpec spec) {
    auto started = boxed_start(runtime, std::move(handle), std::move(spec));
    return std::move(*asio::co_spawn(runtime.io(), std::move(started), asio::use_future).get());
}

ForwardSpec remote_spec(std::uint16_t target_port, std::uint16_t bind_port = 0) {
    ForwardSpec spec;
    spec.kind = ForwardKind::Remote;
    spec.bind_host = "127.0.0.1";
    spec.bind_port = bind_port;
    spec.target_host = "127.0.0.1";
    spec.target_port = target_port;
    return spec;
}

std::size_t count(const std::string& text, const std::string& needle) {
    std::size_t found = 0;
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++found;
    return found;
}

// Waits until the forward has no connection in progress.
void settle(const ForwardHandle& forward) {
    for (int i = 0; i < 500 && forward.stats()->active.load() != 0; ++i)
        std::this_thread::sleep_for(10ms);
}

class RemoteForward : public testing::LoggedInSession {
protected:
    std::expected<ForwardHandle, SshError> start(ForwardSpec spec) {
        return start_on(runtime_, handle(), std::move(spec));
    }

    PongServer target_;
};

TEST_F(RemoteForward, ConnectionsOnTheServerReachTheLocalTarget) {
    auto forward = start(remote_spec(target_.port()));
    ASSERT_TRUE(forward) << forward.error().message();
    EXPECT_NE(forward->port(), 0);
    EXPECT_EQ(forward->address(), "127.0.0.1");
    EXPECT_EQ(forward->kind(), ForwardKind::Remote);
    EXPECT_FALSE(forward->is_finished());

    // A connection made on the server by a program there...
    auto remote = wait(run_remote_command(
        handle(), fmt::format("bash -c 'echo x >/dev/tcp/127.0.0.1/{}'", forward->port()), 4096, {}));
    ASSERT_TRUE(remote) << remote.error().message();
    EXPECT_EQ(remote->exit_status, 0u) << remote->stderr_bytes;
    // ...and one from outside to the server's listening port, with the answer
    // going back.
    EXPECT_EQ(exchange(forward->port(), "ping"), "pong:ping");
    // The target answers and hangs up at once: its whole answer still
    // reaches the server's side before the channel closes.
    const std::string big(300000, 'b');
    const auto echoed = exchange(forward->port(), big);
    ASSERT_TRUE(echoed.has_value());
    EXPECT_EQ(echoed->size(), big.size() + 5);

    settle(*forward);
    const auto received = target_.received();
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0], "x\n");
    EXPECT_EQ(received[1], "ping");
    EXPECT_EQ(received[2].size(), big.size());
    const auto stats = forward_error(*forward);
    EXPECT_EQ(stats.connections, 3u);
    EXPECT_EQ(stats.failed, 0u);
    EXPECT_EQ(stats.bytes_sent, 2u + 4u + big.size());
    EXPECT_EQ(stats.bytes_received, 7u + 9u + big.size() + 5);
}

TEST_F(RemoteForward, OneAtATimeAndDroppingTheHandleStopsTheServerListening) {
    auto first = start(remote_spec(target_.port()));
    ASSERT_TRUE(first) << first.error().message();
    const auto port = first->port();

    auto second = start(remote_spec(target_.port()));
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().kind, SshErrorKind::RemoteForwardActive);
    ASSERT_TRUE(sshd_->wait_for_log("rtype tcpip-forward"));
    EXPECT_EQ(count(sshd_->log(), "rtype tcpip-forward "), 1u) << "the refused start must not reach the server";

    // What dropping the handle does: the stop signal, then the wind-down.
    first->stop().cancel();
    auto result = first->wait_for(10s);
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(*result) << result->error().message();
    first = std::unexpected(SshError::of(SshErrorKind::Cancelled));
    EXPECT_TRUE(sshd_->wait_for_log("rtype cancel-tcpip-forward"));
    EXPECT_EQ(exchange(port, "late"), std::nullopt);

    // The session takes a new remote forward, here on a port of its choosing.
    const auto fixed = test_support::free_loopback_port();
    auto again = start(remote_spec(target_.port(), fixed));
    ASSERT_TRUE(again) << again.error().message();
    EXPECT_EQ(again->port(), fixed);
    EXPECT_EQ(exchange(fixed, "again"), "pong:again");
}

TEST_F(RemoteForward, AnUnreachableTargetFailsThatConnectionOnly) {
    const auto closed = test_support::free_loopback_port();
    auto forward = start(remote_spec(closed));
    ASSERT_TRUE(forward) << forward.error().message();
    auto refused = exchange(forward->port(), "nobody");
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(*refused, "");
    settle(*forward);
    auto stats = forward_error(*forward);
    EXPECT_EQ(stats.connections, 1u);
    EXPECT_EQ(stats.failed, 1u);
    ASSERT_TRUE(stats.last_error.has_value());
    EXPECT_FALSE(forward->is_finished());
}

TEST_F(RemoteForward, EndsWithItsSession) {
    auto forward = start(remote_spec(target_.port()));
    ASSERT_TRUE(forward) << forward.error().message();
    hop_->close();
    auto result = forward->wait_for(10s);
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(forward->is_finished());
    // The server is gone, so it could not be asked to cancel.
    EXPECT_FALSE(*result);
}

TEST(RemoteForwardRefused, ServerWithoutTcpForwardingRefusesCleanly) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
    test_support::SshdServer sshd(
        test_support::SshdOptions{"ed25519", {"AllowTcpForwarding no"}, {"AllowTcpForwarding"}, {}, {}});
    Runtime runtime;
    test_support::TempDir dir;
    auto hop = testing::log_in(runtime, dir / "known_hosts", sshd);
    ASSERT_TRUE(hop);
    auto handle = SshCommandHandle::of(*hop, 10s);
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto started = start_on(runtime, handle, remote_spec(9));
        ASSERT_FALSE(started);
        // Refused each time: the failed start left no forward marked running.
        EXPECT_EQ(started.error().kind, SshErrorKind::Connection) << started.error().message();
    }
    hop->close();
}

}  // namespace
}  // namespace vorlinth_ssh
