#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "channels/forward_test_support.hpp"
#include "session_fixture.hpp"
#include "test_support/ports.hpp"
#include "test_support/process.hpp"

namespace vorlinth_ssh {
namespace {

using testing::eventually;
using testing::RawClient;

// The body the HTTP server hands out: 50 MB, an odd size so the last packet
// is a partial one.
constexpr std::size_t payload_bytes = 50 * 1000 * 1000 + 11;

std::string random_bytes(std::size_t count) {
    std::mt19937_64 generator(42);
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i + 8 <= count; i += 8) {
        const auto value = generator();
        std::memcpy(bytes.data() + i, &value, 8);
    }
    return bytes;
}

std::string hex(const std::string& text) {
    std::istringstream in(text);
    std::string bytes;
    unsigned value = 0;
    while (in >> std::hex >> value)
        bytes.push_back(static_cast<char>(value));
    return bytes;
}

// Forwards through a logged-in sshd session to a loopback HTTP server.
class SessionForward : public testing::LoggedInSession {
protected:
    void SetUp() override {
        testing::LoggedInSession::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Debian's own interpreter: a version manager's shim on PATH can take
        // most of a second just to start.
        python_ = std::filesystem::exists("/usr/bin/python3") ? std::filesystem::path("/usr/bin/python3")
                                                              : test_support::find_program("python3");
        if (!python_) GTEST_SKIP() << "python3 is not installed";
        payload_ = random_bytes(payload_bytes);
        test_support::write_file(site_ / "payload.bin", payload_);
        http_port_ = test_support::free_loopback_port();
        http_ = std::make_unique<test_support::ChildProcess>(
            std::vector<std::string>{python_->string(), "-m", "http.server", std::to_string(http_port_), "--bind",
                                     "127.0.0.1", "--directory", site_.path().string()});
        ASSERT_TRUE(test_support::wait_for_port(http_port_));
        opener_ = std::make_shared<SessionChannelOpener>(handle());
    }

    ForwardSpec local_spec(std::uint16_t target_port) const {
        ForwardSpec spec;
        spec.bind_host = "127.0.0.1";
        spec.target_host = "127.0.0.1";
        spec.target_port = target_port;
        return spec;
    }

    std::string get(std::uint16_t forward_port, const std::string& request) {
        RawClient client(forward_port);
        EXPECT_TRUE(client.connected());
        client.send(request);
        return client.receive_all();
    }

    std::optional<std::filesystem::path> python_;
    test_support::TempDir site_;
    std::string payload_;
    std::uint16_t http_port_ = 0;
    std::unique_ptr<test_support::ChildProcess> http_;
    std::shared_ptr<SessionChannelOpener> opener_;
};

// Most of the body goes from the session's thread straight to the client's
// socket, through a copy of its descriptor: every byte still counts, and no
// socket outlives the connection.
TEST_F(SessionForward, LocalForwardDeliversAFileByteIdenticalAndCountsEveryByte) {
    auto forward = testing::start(runtime_, opener_, local_spec(http_port_));
    ASSERT_TRUE(forward.has_value()) << forward.error().message();
    const auto sockets = testing::open_sockets();

    const std::string request = "GET /payload.bin HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
    const std::string response = get(forward->port(), request);
    const auto head_end = response.find("\r\n\r\n");
    ASSERT_NE(head_end, std::string::npos) << "received " << response.size() << " bytes";
    EXPECT_TRUE(response.starts_with("HTTP/1.0 200")) << response.substr(0, head_end);
    const std::string body = response.substr(head_end + 4);
    EXPECT_EQ(body.size(), payload_.size());
    EXPECT_TRUE(body == payload_) << "the body differs from the file";

    ASSERT_TRUE(eventually([&] { return forward->stats()->active.load() == 0; }));
    const auto stats = forward_error(*forward);
    EXPECT_EQ(stats.connections, 1u);
    EXPECT_EQ(stats.failed, 0u);
    EXPECT_EQ(stats.bytes_sent, request.size());
    EXPECT_EQ(stats.bytes_received, response.size());  // head plus body, as the client got them
    EXPECT_FALSE(stats.last_error.has_value());
    EXPECT_TRUE(eventually([&] { return testing::open_sockets() == sockets; })) << testing::describe_open_descriptors();
}

// A client with a tiny receive window takes the relay's chunks a few
// kilobytes at a time, so most writes toward it are partial or find the
// socket full: the rest must follow in order, while the session holds the
// file back.
TEST_F(SessionForward, ASmallReceiveWindowStillGetsTheFileByteIdentical) {
    auto forward = testing::start(runtime_, opener_, local_spec(http_port_));
    ASSERT_TRUE(forward.has_value()) << forward.error().message();

    std::string response;
    {
        RawClient client(forward->port(), 4096);
        ASSERT_TRUE(client.connected());
        client.send("GET /payload.bin HTTP/1.0\r\n\r\n");
        response = client.receive_all();
    }  // its close ends the other direction
    const auto head_end = response.find("\r\n\r\n");
    ASSERT_NE(head_end, std::string::npos) << "received " << response.size() << " bytes";
    EXPECT_EQ(response.size() - head_end - 4, payload_.size());
    EXPECT_TRUE(response.compare(head_end + 4, std::string::npos, payload_) == 0) << "the body differs from the file";
    ASSERT_TRUE(eventually([&] { return forward->stats()->active.load() == 0; }));
    EXPECT_EQ(forward_error(*forward).failed, 0u);
}

// The client goes away in the middle of the body, while the session's
// thread is writing to its socket: that connection ends, what it carried
// still counts, and the next one gets the whole file.
TEST_F(SessionForward, AClientThatHangsUpMidDownloadEndsOnlyItsOwnConnection) {
    auto forward = testing::start(runtime_, opener_, local_spec(http_port_));
    ASSERT_TRUE(forward.has_value()) << forward.error().message();
    const std::string request = "GET /payload.bin HTTP/1.0\r\n\r\n";
    std::size_t taken = 0;
    {
        RawClient client(forward->port());
        ASSERT_TRUE(client.connected());
        client.send(request);
        taken = client.receive(4 * 1024 * 1024).size();
    }  // closed with the rest unread: a reset
    ASSERT_EQ(taken, 4u * 1024 * 1024);
    ASSERT_TRUE(eventually([&] { return forward->stats()->active.load() == 0; }));
    EXPECT_GE(forward->stats()->bytes_received.load(), taken);
    EXPECT_LT(forward->stats()->bytes_received.load(), payload_.size());

    const std::string response = get(forward->port(), request);
    const auto head_end = response.find("\r\n\r\n");
    ASSERT_NE(head_end, std::string::npos) << "received " << response.size() << " bytes";
    EXPECT_TRUE(response.compare(head_end + 4, std::string::npos, payload_) == 0) << "the body differs from the file";
    ASSERT_TRUE(eventually([&] { return forward->stats()->active.load() == 0; }));
    EXPECT_EQ(forward->stats()->connections.load(), 2u);
}

TEST_F(SessionForward, SeveralConnectionsShareTheSessionWithoutMixingTheirBytes) {
    auto forward = testing::start(runtime_, opener_, local_spec(http_port_));
    ASSERT_TRUE(forward.has_value()) << forward.error().message();
    const std::string request = "GET /payload.bin HTTP/1.0\r\n\r\n";
    std::vector<std::string> responses(3);
    std::vector<std::thread> clients;
    for (auto& response : responses)
        clients.emplace_back([&, port = forward->port()] { response = get(port, request); });
    for (auto& client : clients)
        client.join();
    for (const auto& response : responses) {
        const auto head_end = response.find("\r\n\r\n");
        ASSERT_NE(head_end, std::string::npos);
        EXPECT_TRUE(response.compare(head_end + 4, std::string::npos, payload_) == 0)
            << "received " << response.size() << " bytes";
    }
    ASSERT_TRUE(eventually([&] { return forward->stats()->active.load() == 0; }));
    EXPECT_EQ(forward->stats()->connections.load(), 3u);
    EXPECT_EQ(forward->stats()->failed.load(), 0u);
}

TEST_F(SessionForward, AClosedTargetPortCountsAFailureAndTheListenerKeepsWorking) {
    const auto closed_port = test_support::free_loopback_port();
    auto forward = testing::start(runtime_, opener_, local_spec(closed_port));
    ASSERT_TRUE(forward.has_value()) << forward.error().message();
    EXPECT_EQ(get(forward->port(), "GET / HTTP/1.0\r\n\r\n"), "");
    ASSERT_TRUE(eventually([&] { return forward->stats()->failed.load() == 1; }));
    const auto stats = forward_error(*forward);
    EXPECT_EQ(stats.connections, 1u);
    ASSERT_TRUE(stats.last_error.has_value());
    EXPECT_NE(stats.last_error->find("refused"), std::string::npos) << *stats.last_error;
    EXPECT_FALSE(forward->is_finished());

    // The same listener serves once something listens on the target port.
    test_support::ChildProcess late_server({python_->string(), "-m", "http.server", std::to_string(closed_port),
                                            "--bind", "127.0.0.1", "--directory", site_.path().string()});
    ASSERT_TRUE(test_support::wait_for_port(closed_port));
    const auto response = get(forward->port(), "HEAD /payload.bin HTTP/1.0\r\n\r\n");
    EXPECT_TRUE(response.starts_with("HTTP/1.0 200")) << response;
    ASSERT_TRUE(eventually([&] { return forward->stats()->active.load() == 0; }));
    EXPECT_EQ(forward->stats()->connections.load(), 2u);
    EXPECT_EQ(forward->stats()->failed.load(), 1u);
}

TEST_F(SessionForward, DynamicForwardServesCurlAndRefusedTargetsGetTheRefusedReply) {
    const auto curl = test_support::find_program("curl");
    if (!curl) GTEST_SKIP() << "curl is not installed";
    ForwardSpec spec;
    spec.bind_host = "127.0.0.1";
    spec.kind = ForwardKind::Dynamic;
    auto forward = testing::start(runtime_, opener_, spec);
    ASSERT_TRUE(forward.has_value()) << forward.error().message();

    // curl names the target by host name; sshd resolves it.
    const auto fetched = site_ / "fetched.bin";
    auto result = test_support::run_process({curl->string(), "-sS", "--max-time", "30", "--socks5-hostname",
                                             "127.0.0.1:" + std::to_string(forward->port()), "-o", fetched.string(),
                                             "http://localhost:" + std::to_string(http_port_) + "/payload.bin"});
    ASSERT_TRUE(result.ok()) << result.err;
    EXPECT_TRUE(test_support::read_file(fetched) == payload_);

    const auto closed_port = test_support::free_loopback_port();
    RawClient client(forward->port());
    client.send(hex("05 01 00"));
    EXPECT_EQ(client.receive(2), hex("05 00"));
    client.send(hex("05 01 00 01 7f 00 00 01") +
                std::string{static_cast<char>(closed_port >> 8), static_cast<char>(closed_port & 0xff)});
    EXPECT_EQ(client.receive_all(), hex("05 05 00 01 00 00 00 00 00 00"));

    ASSERT_TRUE(eventually([&] { return forward->stats()->active.load() == 0; }));
    const auto stats = forward_error(*forward);
    EXPECT_EQ(stats.connections, 2u);
    EXPECT_EQ(stats.failed, 1u);
    EXPECT_GT(stats.bytes_received, payload_.size());  // the body plus the HTTP head
}

}  // namespace
}  // namespace vorlinth_ssh
