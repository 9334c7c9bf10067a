#include "vorlinth_ssh/extras/connection_test.hpp"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>
#include <atomic>
#include <fstream>
#include <sstream>

#include "connect_support.hpp"
#include "test_support/process.hpp"
#include "test_support/sshd.hpp"
#include "test_support/temp_dir.hpp"

namespace vs = vorlinth_ssh;
namespace ts = test_support;
using Outcome = vs::HostConnectionTestOutcome;
using K = vs::SshErrorKind;
using namespace std::chrono_literals;

namespace {

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ts::SshdServer::available()) GTEST_SKIP() << "sshd not installed";
    }

    static vs::SshConnectOptions host_of(std::uint16_t port, std::string address = "127.0.0.1",
                                         std::string user = "tester") {
        auto options = vs::testing::target(port, std::move(address));
        options.host.username = std::move(user);
        return options;
    }

    Outcome run(vs::SshConnectOptions host, const std::filesystem::path& key) {
        auto slot = std::make_shared<vs::HostConnectionTestSlot>();
        std::atomic<int> frames = 0;
        asio::co_spawn(runtime_.io(),
                       vs::run_host_connection_test(runtime_, std::move(host), known_hosts_,
                                                    vs::LoginMethod{vs::LoginMethod::PrivateKey{key, std::nullopt}},
                                                    slot, [&frames] { ++frames; }),
                       asio::use_future)
            .get();
        EXPECT_EQ(frames.load(), 1);
        auto outcome = slot->get();
        EXPECT_TRUE(outcome.has_value());
        return outcome.value_or(Outcome{});
    }

    void trust(const ts::SshdServer& sshd) {
        std::ofstream(known_hosts_) << "[127.0.0.1]:" << sshd.port() << " " << sshd.host_public_key() << "\n";
    }

    vs::Runtime runtime_;
    ts::TempDir dir_;
    std::filesystem::path known_hosts_ = dir_ / "known_hosts";
};

TEST_F(ConnectionTest, TrustedHostWithGoodAndWrongKey) {
    ts::SshdServer sshd;
    trust(sshd);
    const auto before = read_file(known_hosts_);

    // The reported time is the test's own, never more than the caller saw.
    const auto elapsed_ms = [](std::chrono::steady_clock::time_point since) {
        return static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count());
    };
    auto started = std::chrono::steady_clock::now();
    auto good = run(host_of(sshd.port(), "127.0.0.1", sshd.user()), sshd.user_key_path());
    EXPECT_EQ(good.kind, Outcome::Kind::Connected);
    EXPECT_LE(good.elapsed_ms, elapsed_ms(started));

    const auto stranger = dir_ / "stranger";
    ASSERT_EQ(ts::run_process({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", stranger.string()}, 10s).exit_code,
              0);
    started = std::chrono::steady_clock::now();
    auto wrong = run(host_of(sshd.port(), "127.0.0.1", sshd.user()), stranger);
    EXPECT_EQ(wrong.kind, Outcome::Kind::ServerResponded);
    EXPECT_LE(wrong.elapsed_ms, elapsed_ms(started));
    EXPECT_EQ(read_file(known_hosts_), before);
}

TEST_F(ConnectionTest, NewAndChangedHostKeysAreReportedAndNeverRecorded) {
    ts::SshdServer sshd;
    std::ofstream(known_hosts_) << "# only a comment\n";
    auto fresh = run(host_of(sshd.port(), "127.0.0.1", sshd.user()), sshd.user_key_path());
    EXPECT_EQ(fresh, Outcome::new_host_key(sshd.host_key_fingerprint()));
    EXPECT_EQ(read_file(known_hosts_), "# only a comment\n");

    trust(sshd);
    const auto before = read_file(known_hosts_);
    sshd.restart(true);
    auto rotated = run(host_of(sshd.port(), "127.0.0.1", sshd.user()), sshd.user_key_path());
    EXPECT_EQ(rotated, Outcome::changed_host_key(sshd.host_key_fingerprint()));
    EXPECT_EQ(read_file(known_hosts_), before);
}

TEST_F(ConnectionTest, UnresolvableNameFails) {
    auto outcome = run(host_of(22, "no-such-host.invalid"), dir_ / "unused");
    EXPECT_EQ(outcome.kind, Outcome::Kind::Failed);
    EXPECT_NE(outcome.message.find("no-such-host.invalid could not be resolved"), std::string::npos) << outcome.message;
}

TEST_F(ConnectionTest, SilentServerTimesOutAfterTheConnectLimit) {
    // Accepts connections in its backlog but never says a word.
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const auto port = ntohs(address.sin_port);

    const auto start = std::chrono::steady_clock::now();
    auto outcome = run(host_of(port), dir_ / "unused");
    const auto took = std::chrono::steady_clock::now() - start;
    ::close(listener);
    EXPECT_EQ(outcome, Outcome::failed("connection to 127.0.0.1:" + std::to_string(port) + " timed out"));
    // The connect limit is 10 s; a loaded machine may take much longer to give up.
    EXPECT_GE(took, 9500ms);
    EXPECT_LT(took, 40s);
}

TEST(ClassifyHostTestResult, SortsFailuresByWhereTheyHappened) {
    vs::HostKeyChallenge fresh{"h", 22, {}, "kh", {}};
    vs::HostKeyChallenge changed = fresh;
    changed.replaces = {"SHA256:old"};
    const auto fresh_fp = vs::host_key_fingerprint(fresh);
    struct Case {
        vs::SshError error;
        Outcome expected;
    };
    const Case cases[] = {
        {vs::SshError::confirmation_required(fresh), Outcome::new_host_key(fresh_fp)},
        {vs::SshError::confirmation_required(changed), Outcome::changed_host_key(fresh_fp)},
        {vs::SshError::chain_hop(1, "jump", vs::SshError::confirmation_required(changed)),
         Outcome::changed_host_key(fresh_fp)},
        {vs::SshError::of(K::AuthenticationFailed), Outcome::server_responded(42)},
        {vs::SshError::authentication_timeout("h", 22), Outcome::server_responded(42)},
        {vs::SshError::timeout("h", 22), Outcome::failed("connection to h:22 timed out")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vs::classify_host_test_result(std::unexpected(c.error), 42), c.expected) << c.error.debug();
    EXPECT_EQ(vs::classify_host_test_result({}, 7), Outcome::connected(7));
}

}  // namespace
