/*
 * Connects to sshd through real SOCKS5 and HTTP CONNECT proxies and checks both the sessions that
 * succeed and the error kinds of those that fail. Each test starts its own sshd in SetUp and its
 * own proxy, then builds its options with one helper that always names the target "localhost", so
 * that the proxy has a name to resolve. The first connect in a test uses AcceptNew and stores the
 * host key; the later ones use Strict and are expected to fail at the proxy, before any host key
 * matters.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "connect_support.hpp"
#include "test_support/proxies.hpp"
#include "test_support/sshd.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_ssh/error_summary.hpp"

namespace vs = vorlinth_ssh;
namespace ts = test_support;
using vorlinth_domain::ProxyKind;
using vs::testing::connect;
using vs::testing::target;
using K = vs::SshErrorKind;

namespace {

bool ipv6_loopback_usable() {
    int fd = ::socket(AF_INET6, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_loopback;
    // Creating an IPv6 socket can succeed on a machine that has no ::1 address, so only a bind
    // shows that it is usable. The port stays 0 from the zeroed struct, which lets the system pick
    // a free one and rules out a clash.
    bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

class ConnectThroughProxy : public ::testing::Test {
protected:
    void SetUp() override {
        // All three programs are required for every test here, even though each test uses just one
        // of the proxies.
        if (!ts::SshdServer::available() || !ts::MicrosocksProxy::available() || !ts::TinyproxyServer::available()) {
            GTEST_SKIP() << "sshd or a proxy is missing";
        }
        // The proxy resolves "localhost" itself; it may pick ::1, so sshd listens there too when it can.
        ts::SshdOptions options;
        if (ipv6_loopback_usable()) options.extra_config = {"ListenAddress ::1"};
        sshd_ = std::make_unique<ts::SshdServer>(options);
    }

    vs::SshConnectOptions via(ProxyKind kind, std::uint16_t proxy_port, std::optional<std::string> user,
                              std::optional<std::string> password) {
        auto options = target(sshd_->port(), "localhost");
        // The user name is part of the proxy configuration, while the password travels separately
        // in the connect options as a SecretString. Passing nullopt for both gives a connect
        // without credentials.
        options.host.proxy = vorlinth_domain::ProxyConfig{kind, "127.0.0.1", proxy_port, std::move(user)};
        if (password) options.proxy_password = vs::SecretString(*password);
        return options;
    }

    std::unique_ptr<ts::SshdServer> sshd_;
    vs::Runtime runtime_;
    ts::TempDir dir_;
};

}  // namespace

TEST_F(ConnectThroughProxy, Socks5WithCredentialsSendsTheNameToTheProxy) {
    ts::MicrosocksProxy proxy(ts::ProxyCredentials{"alice", "s3cret"});
    auto session = connect(runtime_, dir_ / "kh", via(ProxyKind::Socks5, proxy.port(), "alice", "s3cret"),
                           vs::HostKeyPolicy::AcceptNew);
    ASSERT_TRUE(session) << session.error().message();
    EXPECT_TRUE((*session)->server_identification()->starts_with("SSH-2.0-"));
    // The proxy logs the target as it was asked for. Had the client resolved the name itself, an
    // address would stand here instead of "localhost".
    EXPECT_TRUE(proxy.wait_for_log("localhost:" + std::to_string(sshd_->port()))) << proxy.log();

    auto wrong = connect(runtime_, dir_ / "kh", via(ProxyKind::Socks5, proxy.port(), "alice", "wrong"),
                         vs::HostKeyPolicy::Strict);
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.error().kind, K::ProxyAuthenticationFailed);

    // Kept for the next connect, which must go to the same port after the proxy has stopped
    // listening there.
    const auto port = proxy.port();
    proxy.stop();
    auto stopped =
        connect(runtime_, dir_ / "kh", via(ProxyKind::Socks5, port, "alice", "s3cret"), vs::HostKeyPolicy::Strict);
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error().kind, K::ProxyConnection);
    // The message names the proxy's address, not the SSH target's, and the reason follows after
    // the last colon.
    EXPECT_TRUE(stopped.error().text.starts_with("could not reach 127.0.0.1:" + std::to_string(port) + ": "))
        << stopped.error().text;
    EXPECT_STREQ(vs::describe_ssh_error(stopped.error()).kind, "proxy");
}

TEST_F(ConnectThroughProxy, HttpConnectWithBasicAuthentication) {
    ts::TinyproxyServer proxy(ts::ProxyCredentials{"bob", "pa55"});
    auto session = connect(runtime_, dir_ / "kh", via(ProxyKind::HttpConnect, proxy.port(), "bob", "pa55"),
                           vs::HostKeyPolicy::AcceptNew);
    ASSERT_TRUE(session) << session.error().message();
    EXPECT_TRUE((*session)->server_identification()->starts_with("SSH-2.0-"));

    // Without credentials the proxy answers 407.
    auto anonymous =
        connect(runtime_, dir_ / "kh", via(ProxyKind::HttpConnect, proxy.port(), std::nullopt, std::nullopt),
                vs::HostKeyPolicy::Strict);
    ASSERT_FALSE(anonymous);
    EXPECT_EQ(anonymous.error().kind, K::ProxyAuthenticationFailed);
    // Refused credentials have a summary kind of their own, apart from the "proxy" kind of a proxy
    // that cannot be reached.
    EXPECT_STREQ(vs::describe_ssh_error(anonymous.error()).kind, "proxyAuthentication");
}
