#include <fstream>
#include <sstream>

#include "login.hpp"
#include "test_support/process.hpp"
#include "vorlinth_ssh/channels/remote_command.hpp"

namespace vorlinth_ssh {
namespace {

using namespace std::chrono_literals;

std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// OpenSSH's sshd announces all its host keys ("hostkeys-00@openssh.com")
// right after a login; the client records none of them.
TEST(HostKeysAnnouncement, LeavesKnownHostsAsItWas) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
    test_support::TempDir keys;
    const auto extra = keys / "extra_host_key";
    ASSERT_TRUE(test_support::run_process({"ssh-keygen", "-q", "-t", "ecdsa", "-N", "", "-f", extra.string()}).ok());
    test_support::SshdServer sshd(test_support::SshdOptions{"ed25519", {"HostKey " + extra.string()}, {}, {}, {}});

    Runtime runtime;
    test_support::TempDir dir;
    const auto known_hosts = dir / "known_hosts";
    auto options = testing::target(sshd.port());
    options.host.username = sshd.user();
    auto connected = testing::connect(runtime, known_hosts, options, HostKeyPolicy::AcceptNew);
    ASSERT_TRUE(connected) << connected.error().message();
    const std::string recorded = contents(known_hosts);
    ASSERT_FALSE(recorded.empty());

    LoginMethod login{LoginMethod::PrivateKey{sshd.user_key_path(), std::nullopt}};
    auto logged_in =
        asio::co_spawn(runtime.io(), authenticate_session(**connected, sshd.user(), login, AgentEndpoints{}),
                       asio::use_future)
            .get();
    ASSERT_TRUE(logged_in) << logged_in.error().message();
    // A command after the login: the announcement came before its answer.
    auto ran =
        asio::co_spawn(runtime.io(), run_remote_command(SshCommandHandle::of(**connected, 10s), "true", 4096, {}),
                       asio::use_future)
            .get();
    ASSERT_TRUE(ran) << ran.error().message();

    EXPECT_EQ(contents(known_hosts), recorded);
    EXPECT_EQ(recorded.find("ecdsa"), std::string::npos);
    EXPECT_FALSE((*connected)->is_closed());
    (*connected)->close();
}

}  // namespace
}  // namespace vorlinth_ssh
