#include <signal.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

#include "../chain/chain_fixture.hpp"
#include "test_support/process.hpp"

namespace vorlinth_ssh {
namespace {

using namespace std::chrono_literals;
using testing::SilentListener;

class FrozenJumpHost : public testing::ChainServers {};

// Hop 1 runs through a relay that freezes once the chain reaches its last
// hop, which never greets: no disconnect sent after the failure can be
// carried any more. The failure still ends within the connect time-out and
// one relay drain bound, however many jump hosts stand behind the frozen one.
TEST_F(FrozenJumpHost, AFailingChainEndsWithinTheConnectTimeOutPlusAFixedMargin) {
    if (!test_support::find_program("socat")) GTEST_SKIP() << "socat missing";
    const auto relay_port = test_support::free_loopback_port();
    test_support::ChildProcess relay({"socat",
                                      "TCP-LISTEN:" + std::to_string(relay_port) + ",bind=127.0.0.1,reuseaddr,fork",
                                      "TCP:127.0.0.1:" + std::to_string(server(0).port())});
    ASSERT_TRUE(test_support::wait_for_banner(relay_port, "SSH-2.0"));
    std::ofstream(known_hosts_path(), std::ios::app)
        << "[127.0.0.1]:" << relay_port << ' ' << server(0).host_public_key() << '\n';

    constexpr auto limit = 4s;
    SilentListener silent;
    std::vector<SshConnectOptions> hops{hop("frozen", relay_port, server(0).user_key_path()), hop_to(1), hop_to(2),
                                        hop("again", server(0).port(), server(0).user_key_path()),
                                        hop("silent", silent.port(), server(0).user_key_path())};
    std::optional<std::chrono::steady_clock::time_point> reached;
    std::thread watcher([&] {
        if (silent.wait_for_connection(60s)) {
            reached = std::chrono::steady_clock::now();
            ::kill(-relay.pid(), SIGSTOP);
        }
    });
    auto session = chain(std::move(hops), {}, limit);
    const auto ended = std::chrono::steady_clock::now();
    watcher.join();
    ::kill(-relay.pid(), SIGCONT);
    ASSERT_FALSE(session);
    ASSERT_TRUE(reached) << session.error().message();
    // The silent destination's time-out, as hop 5 of the chain.
    EXPECT_EQ(session.error().hop, 5u) << session.error().message();
    ASSERT_NE(session.error().hop_source(), nullptr) << session.error().message();
    EXPECT_EQ(session.error().hop_source()->kind, SshErrorKind::Timeout) << session.error().message();
    EXPECT_EQ(session.error().hop_source()->port, silent.port()) << session.error().message();
    // Three jump hosts behind the frozen one each waited the 3 s drain bound
    // before: 4 s + 9 s.
    EXPECT_LT(ended - *reached, limit + 5500ms)
        << std::chrono::duration_cast<std::chrono::milliseconds>(ended - *reached).count() << " ms";
}

}  // namespace
}  // namespace vorlinth_ssh
