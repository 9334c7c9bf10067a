#include <gtest/gtest.h>

#include <random>

#include "channels/forward_test_support.hpp"
#include "test_support/ports.hpp"

namespace vorlinth_ssh {
namespace {

using testing::EchoServer;
using testing::eventually;
using testing::FakeOpener;
using testing::RawClient;

ForwardSpec local_spec(std::uint16_t target_port, std::string bind_host = "127.0.0.1") {
    ForwardSpec spec;
    spec.bind_host = std::move(bind_host);
    spec.target_host = "127.0.0.1";
    spec.target_port = target_port;
    return spec;
}

std::string random_bytes(std::size_t count) {
    std::mt19937 generator(7);
    std::string bytes(count, '\0');
    for (auto& b : bytes)
        b = static_cast<char>(generator());
    return bytes;
}

class LocalForward : public ::testing::Test {
protected:
    Runtime runtime;
    std::shared_ptr<FakeOpener> opener = std::make_shared<FakeOpener>();
};

TEST_F(LocalForward, RelaysBothWaysByteIdenticalAndCountsTheBytes) {
    EchoServer target("greeting\n");
    auto forward = testing::start(runtime, opener, local_spec(target.port()));
    ASSERT_TRUE(forward.has_value()) << forward.error().message();
    EXPECT_EQ(forward->address(), "127.0.0.1");
    EXPECT_NE(forward->port(), 0);

    const std::string payload = random_bytes(4 * 1024 * 1024 + 17);
    RawClient client(forward->port());
    std::thread sender([&] {
        client.send(payload);
        client.shutdown_write();  // passed on as EOF; the echo server then ends
    });
    const std::string echoed = client.receive_all();
    sender.join();
    EXPECT_TRUE(echoed == "greeting\n" + payload) << "received " << echoed.size() << " bytes";

    ASSERT_TRUE(eventually([&] { return forward->stats()->active.load() == 0; }));
    const auto stats = forward_error(*forward);
    EXPECT_EQ(stats.connections, 1u);
    EXPECT_EQ(stats.failed, 0u);
    EXPECT_EQ(stats.bytes_sent, payload.size());
    EXPECT_EQ(stats.bytes_received, payload.size() + 9);
    EXPECT_FALSE(stats.last_error.has_value());
    ASSERT_EQ(opener->requests().size(), 1u);
    EXPECT_EQ(opener->requests()[0].originator_address, "127.0.0.1");
}

TEST_F(LocalForward, FailedTargetCountsAFailureWhileTheListenerKeepsWorking) {
    const auto target_port = test_support::free_loopback_port();
    auto forward = testing::start(runtime, opener, local_spec(target_port));
    ASSERT_TRUE(forward.has_value());
    {
        RawClient client(forward->port());
        EXPECT_EQ(client.receive_all(), "");
    }
    ASSERT_TRUE(eventually([&] { return forward->stats()->failed.load() == 1; }));
    const auto first_error = forward->stats()->last_error();
    ASSERT_TRUE(first_error.has_value());

    EchoServer target("up\n", target_port);
    RawClient client(forward->port());
    EXPECT_EQ(client.receive(3), "up\n");
    client.shutdown_write();
    EXPECT_EQ(client.receive_all(), "");
    ASSERT_TRUE(eventually([&] { return forward->stats()->active.load() == 0; }));
    const auto stats = forward_error(*forward);
    EXPECT_EQ(stats.connections, 2u);
    EXPECT_EQ(stats.failed, 1u);
    EXPECT_EQ(stats.bytes_received, 3u);
    EXPECT_EQ(stats.last_error, first_error);  // a success does not clear it
    EXPECT_FALSE(forward->is_finished());
}

TEST_F(LocalForward, BindRules) {
    auto unsafe = testing::start(runtime, opener, local_spec(80, "0.0.0.0"));
    ASSERT_FALSE(unsafe.has_value());
    EXPECT_EQ(unsafe.error().kind, SshErrorKind::UnsafeForwardBind);

    auto spec = local_spec(80, "0.0.0.0");
    spec.allow_non_loopback = true;
    auto approved = testing::start(runtime, opener, spec);
    ASSERT_TRUE(approved.has_value()) << approved.error().message();
    EXPECT_EQ(approved->address(), "0.0.0.0");

    auto by_name = testing::start(runtime, opener, local_spec(80, "LOCALHOST"));
    ASSERT_TRUE(by_name.has_value()) << by_name.error().message();
    EXPECT_TRUE(by_name->address() == "127.0.0.1" || by_name->address() == "::1") << by_name->address();

    auto taken = local_spec(80, "127.0.0.1");
    taken.bind_port = approved->port();
    auto busy = testing::start(runtime, opener, taken);
    ASSERT_FALSE(busy.has_value());
    EXPECT_EQ(busy.error().kind, SshErrorKind::Io);
}

TEST_F(LocalForward, StopEndsATransferAtOnceCountingWhatItCarried) {
    EchoServer target;
    auto forward = testing::start(runtime, opener, local_spec(target.port()));
    ASSERT_TRUE(forward.has_value());
    RawClient client(forward->port());
    client.send("abc");
    EXPECT_EQ(client.receive(3), "abc");

    forward->stop().cancel();
    auto ended = forward->wait_for(std::chrono::seconds(5));
    ASSERT_TRUE(ended.has_value());
    EXPECT_TRUE(ended->has_value());
    EXPECT_EQ(client.receive_all(), "");
    const auto stats = forward_error(*forward);
    EXPECT_EQ(stats.connections, 1u);
    EXPECT_EQ(stats.active, 0u);
    EXPECT_EQ(stats.failed, 0u);
    EXPECT_EQ(stats.bytes_sent, 3u);
    EXPECT_EQ(stats.bytes_received, 3u);
    EXPECT_FALSE(RawClient(forward->port()).connected());  // the listener is closed
}

// A connection that fails after carrying bytes counts as failed and still
// counts the bytes that reached either side.
TEST_F(LocalForward, AFailedConnectionCountsWhatItCarried) {
    EchoServer target("hello\n");
    auto forward = testing::start(runtime, opener, local_spec(target.port()));
    ASSERT_TRUE(forward.has_value());
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(forward->port());
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::send(fd, "ping", 4, MSG_NOSIGNAL), 4);
        std::string got;
        char buffer[64];
        while (got.size() < 10) {
            const auto n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            got.append(buffer, static_cast<std::size_t>(n));
        }
        EXPECT_EQ(got, "hello\nping");
        // A reset rather than an orderly end: the relay's next read fails.
        const linger reset{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        ::close(fd);
    }
    ASSERT_TRUE(eventually([&] { return forward->stats()->active.load() == 0; }));
    const auto stats = forward_error(*forward);
    EXPECT_EQ(stats.failed, 1u);
    EXPECT_TRUE(stats.last_error.has_value());
    EXPECT_EQ(stats.bytes_sent, 4u);
    EXPECT_EQ(stats.bytes_received, 10u);
}

TEST_F(LocalForward, DroppingTheHandleStopsTheForward) {
    auto forward = testing::start(runtime, opener, local_spec(80));
    ASSERT_TRUE(forward.has_value());
    const auto port = forward->port();
    { auto dropped = std::move(*forward); }
    EXPECT_TRUE(eventually([&] { return !RawClient(port).connected(); }));
}

}  // namespace
}  // namespace vorlinth_ssh
