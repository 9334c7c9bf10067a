/*
 * Starts connect attempts against a loopback port that accepts TCP but never speaks, and checks
 * that a cancel or a deadline ends an attempt stuck in a handshake. The attempts run as coroutines
 * on a Runtime and are watched through futures, so several can hang at once while the test thread
 * picks the one to end. Descriptor counts taken before and after show that ended attempts leave no
 * socket open. The last test uses a real sshd to check that ending one established session leaves
 * another running.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>

#include "connect_support.hpp"
#include "test_support/ports.hpp"
#include "test_support/process.hpp"
#include "test_support/sshd.hpp"
#include "test_support/temp_dir.hpp"

namespace vs = vorlinth_ssh;
namespace ts = test_support;
using vs::testing::target;
using K = vs::SshErrorKind;
using namespace std::chrono_literals;

namespace {

// A TCP port that completes connections (through the listen backlog) but
// never says anything: a connect to it waits in the SSH handshake.
class SilentServer {
public:
    SilentServer() {
        auto listener = test_support::listen_loopback();
        fd_ = listener.fd;
        port_ = listener.port;
    }
    ~SilentServer() { ::close(fd_); }
    std::uint16_t port() const { return port_; }

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

std::future<vs::testing::ConnectResult> start(vs::Runtime& runtime, const std::filesystem::path& known_hosts,
                                              vs::SshConnectOptions options, vs::ConnectControl control) {
    // Returns at once; the future becomes ready when connect_host finishes. The callers keep their
    // own ConnectControl and cancel through it later, so its copies must share one cancel state.
    return asio::co_spawn(runtime.io(),
                          vs::connect_host(runtime, known_hosts, std::move(options), nullptr, vs::HostKeyPolicy::Strict,
                                           std::move(control)),
                          asio::use_future);
}

// The runtime creates its reactor's descriptors on first use; count after that.
std::size_t descriptors_after_warm_up(vs::Runtime& runtime) {
    // Nothing listens on this port, so the attempt fails quickly, yet it has already made the
    // runtime set up its descriptors.
    auto closed = target(ts::free_loopback_port());
    EXPECT_FALSE(vs::testing::connect(runtime, "/nonexistent/kh", closed, vs::HostKeyPolicy::Strict));
    return vs::testing::open_descriptors();
}

}  // namespace

TEST(ConnectControl, AttemptsOnOneRuntimeAreCancelledIndependentlyAndCloseTheirSockets) {
    vs::Runtime runtime;
    ts::TempDir dir;
    SilentServer silent;
    // A "proxy" that never answers holds its attempt in the proxy handshake.
    auto proxied = target(22, "example.invalid");
    proxied.host.proxy =
        vorlinth_domain::ProxyConfig{vorlinth_domain::ProxyKind::Socks5, "127.0.0.1", silent.port(), std::nullopt};
    // Taken after the silent listener is open, so that descriptor is in both counts and cancels
    // out.
    const auto baseline = descriptors_after_warm_up(runtime);

    vs::ConnectControl first, second, third;
    auto in_handshake = start(runtime, dir / "kh", target(silent.port()), first);
    auto also_in_handshake = start(runtime, dir / "kh", target(silent.port()), second);
    auto in_proxy = start(runtime, dir / "kh", proxied, third);
    // Still pending after 200ms: the attempt really hangs in the handshake and did not fail early,
    // which would make the cancel below prove nothing.
    EXPECT_EQ(in_handshake.wait_for(200ms), std::future_status::timeout);

    first.cancel.cancel();
    ASSERT_EQ(in_handshake.wait_for(20s), std::future_status::ready);
    auto cancelled = in_handshake.get();
    ASSERT_FALSE(cancelled);
    EXPECT_EQ(cancelled.error().kind, K::Cancelled);
    EXPECT_EQ(also_in_handshake.wait_for(100ms), std::future_status::timeout);

    third.cancel.cancel();
    ASSERT_EQ(in_proxy.wait_for(20s), std::future_status::ready);
    EXPECT_EQ(in_proxy.get().error().kind, K::Cancelled);
    // The second attempt is checked after each foreign cancel, once for a neighbour in the SSH
    // handshake and once for one in the proxy handshake.
    EXPECT_EQ(also_in_handshake.wait_for(100ms), std::future_status::timeout);

    second.cancel.cancel();
    ASSERT_EQ(also_in_handshake.wait_for(20s), std::future_status::ready);
    EXPECT_EQ(also_in_handshake.get().error().kind, K::Cancelled);
    // Comparable only now that all three attempts have ended, since a pending one holds a socket.
    // The server's side adds nothing to the count: its connections are never accepted, so they
    // have no descriptor in this process.
    EXPECT_EQ(vs::testing::open_descriptors(), baseline);
}

TEST(ConnectControl, DeadlineEndsAStalledHandshakeWithATimeout) {
    vs::Runtime runtime;
    ts::TempDir dir;
    SilentServer silent;
    const auto baseline = descriptors_after_warm_up(runtime);
    vs::ConnectControl control;
    const auto began = std::chrono::steady_clock::now();
    // Counted from the same instant as `took`, so a timeout that does not fire early gives at
    // least 300ms.
    control.deadline = began + 300ms;
    auto result = start(runtime, dir / "kh", target(silent.port()), control).get();
    const auto took = std::chrono::steady_clock::now() - began;
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message(), "connection to 127.0.0.1:" + std::to_string(silent.port()) + " timed out");
    // Without the deadline the handshake would never end; a loaded machine is slow to unwind it.
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, 10s);
    EXPECT_EQ(vs::testing::open_descriptors(), baseline);
}

TEST(ConnectControl, EstablishedSessionsEndIndependently) {
    if (!ts::SshdServer::available()) GTEST_SKIP() << "sshd not installed";
    ts::SshdServer sshd;
    vs::Runtime runtime;
    ts::TempDir dir;
    auto first = vs::testing::connect(runtime, dir / "kh", target(sshd.port()), vs::HostKeyPolicy::AcceptNew);
    ASSERT_TRUE(first) << first.error().message();
    // The second goes through a relay whose process group the test can kill, cutting the connection.
    if (!ts::find_program("socat")) GTEST_SKIP() << "socat missing";
    const auto relay_port = ts::free_loopback_port();
    // With `fork` each connection gets its own child. The banner check below uses up one
    // connection, and the relay must still serve the real session after it.
    ts::ChildProcess relay({"socat", "TCP-LISTEN:" + std::to_string(relay_port) + ",bind=127.0.0.1,reuseaddr,fork",
                            "TCP:127.0.0.1:" + std::to_string(sshd.port())});
    // The banner comes from sshd through the relay, so seeing it proves that both halves of the
    // path work.
    ASSERT_TRUE(ts::wait_for_banner(relay_port, "SSH-2.0"));
    auto relayed = target(sshd.port());
    relayed.host.port = relay_port;
    auto second = vs::testing::connect(runtime, dir / "kh2", relayed, vs::HostKeyPolicy::AcceptNew);
    ASSERT_TRUE(second) << second.error().message();

    (*first)->cancel_token().cancel();
    // Cancelling requests the end and the runtime carries it out later, so poll: 2000 rounds of
    // 10ms, about 20s at most.
    for (int i = 0; i < 2000 && !(*first)->is_closed(); ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_TRUE((*first)->is_closed());
    EXPECT_FALSE((*second)->is_closed());
    // A session that is still running has no end error; the one checked further down appears only
    // after the relay is gone.
    EXPECT_FALSE((*second)->end_error());

    // The server hangs up on the other one: it ends on its own, with the reason.
    relay.stop();
    for (int i = 0; i < 2000 && !(*second)->is_closed(); ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE((*second)->is_closed());
    ASSERT_TRUE((*second)->end_error());
    EXPECT_EQ((*second)->end_error()->kind, K::Connection);
}
