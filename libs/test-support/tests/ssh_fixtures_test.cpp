/*
 * Runs the sshd and proxy fixtures for real and checks them from outside: sshd by logging in with
 * the ssh client, the proxies by probing their ports. ssh_true makes one login and leaves the host
 * key in the known-hosts file it is given, so two calls with the same file show whether the key
 * changed between them. Tests whose programs are not installed are skipped.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "test_support/ports.hpp"
#include "test_support/process.hpp"
#include "test_support/proxies.hpp"
#include "test_support/sshd.hpp"

namespace ts = test_support;
using namespace std::chrono_literals;

namespace {

// Success means the whole path worked: connection, host key, login and remote command. /dev/null
// as configuration keeps the machine's ssh settings out, and BatchMode makes ssh fail rather than
// wait for a password.
ts::ProcessResult ssh_true(const ts::SshdServer& sshd, const std::filesystem::path& known_hosts,
                           const std::vector<std::string>& extra = {}) {
    // ssh keeps the first value of an option, so the caller's come first.
    std::vector<std::string> argv{"ssh", "-F", "/dev/null"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    argv.insert(argv.end(), {"-o", "BatchMode=yes", "-o", "StrictHostKeyChecking=no", "-o",
                             "UserKnownHostsFile=" + known_hosts.string(), "-i", sshd.user_key_path().string(), "-p",
                             std::to_string(sshd.port())});
    argv.insert(argv.end(), {sshd.user() + "@127.0.0.1", "echo ok"});
    return ts::run_process(argv, 20s);
}

}  // namespace

TEST(SshdServer, LogsInWithItsUserKeyAndRotatesItsHostKeyOnRestart) {
    if (!ts::SshdServer::available()) GTEST_SKIP() << "sshd not installed";
    ts::SshdServer sshd;
    // The file kh does not exist yet, so this login accepts the unknown host key and records it
    // for the strict check below.
    auto first = ssh_true(sshd, sshd.dir() / "kh");
    ASSERT_TRUE(first.ok()) << first.err;
    EXPECT_EQ(first.out, "ok\n");
    EXPECT_TRUE(sshd.wait_for_log("Accepted publickey"));

    const auto old_fingerprint = sshd.host_key_fingerprint();
    EXPECT_TRUE(old_fingerprint.starts_with("SHA256:"));
    const auto port = sshd.port();
    sshd.restart(true);
    // The port has to stay the same, since known-hosts entries for other ports would not match and
    // the refusal below would prove nothing about the key.
    EXPECT_EQ(sshd.port(), port);
    EXPECT_NE(sshd.host_key_fingerprint(), old_fingerprint);
    // The recorded key no longer matches, so strict checking refuses.
    auto second = ssh_true(sshd, sshd.dir() / "kh", {"-o", "StrictHostKeyChecking=yes"});
    EXPECT_FALSE(second.ok());
}

// Another process took the port while sshd was stopped: sshd cannot bind it,
// and the banner there is not sshd's. The server moves to a free port.
TEST(SshdServer, MovesToAnotherPortWhenItsOwnWasTaken) {
    if (!ts::SshdServer::available()) GTEST_SKIP() << "sshd not installed";
    ts::SshdServer sshd;
    const auto port = sshd.port();
    sshd.stop();
    // Listens between stop and restart, while the port is free, and holds it until the end of the
    // test.
    const auto taken = ts::listen_loopback(port);
    ASSERT_GE(taken.fd, 0);
    sshd.restart();
    EXPECT_NE(sshd.port(), port);
    auto result = ssh_true(sshd, sshd.dir() / "kh");
    EXPECT_TRUE(result.ok()) << result.err;
    ::close(taken.fd);
}

TEST(SshdServer, TakesConfigurationOverrides) {
    if (!ts::SshdServer::available()) GTEST_SKIP() << "sshd not installed";
    ts::SshdOptions options;
    options.replace = {"LogLevel"};
    // The server offers only this key exchange and the client below only another, so the two share
    // none and the connection fails before any login.
    options.extra_config = {"LogLevel VERBOSE", "KexAlgorithms diffie-hellman-group14-sha256"};
    ts::SshdServer sshd(options);
    auto result = ssh_true(sshd, sshd.dir() / "kh", {"-o", "KexAlgorithms=curve25519-sha256"});
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.err.find("no matching key exchange"), std::string::npos) << result.err;
}

TEST(ProxyFixtures, StartOnLoopbackAndStop) {
    if (!ts::MicrosocksProxy::available() || !ts::TinyproxyServer::available()) GTEST_SKIP() << "proxies missing";
    ts::MicrosocksProxy socks(ts::ProxyCredentials{"u", "p"});
    ts::TinyproxyServer http(ts::ProxyCredentials{"u", "p"});
    EXPECT_TRUE(ts::wait_for_port(socks.port(), 1s));
    EXPECT_TRUE(ts::wait_for_port(http.port(), 1s));
    socks.stop();
    http.stop();
    // Nothing may listen after stop returns, so these waits are expected to run out their 100 ms.
    EXPECT_FALSE(ts::wait_for_port(socks.port(), 100ms));
    EXPECT_FALSE(ts::wait_for_port(http.port(), 100ms));
}
