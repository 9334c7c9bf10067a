/*
 * Connects chains of SSH hops through real sshd servers and compares what the client reports with
 * what the servers logged. A failure in a chain of several hops comes wrapped with the hop's
 * number and host name, and `hop_source` reads the cause inside; a single hop's failure comes
 * bare. The logs are shared by the suite, so a test counts a disconnect line before it acts and
 * then waits for one more. Hops are numbered from 1 in errors, while `server(0)` is the first
 * hop's server.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <set>
#include <sstream>

#include "../connect_support.hpp"
#include "chain_fixture.hpp"
#include "test_support/ports.hpp"
#include "test_support/proxies.hpp"

namespace vs = vorlinth_ssh;
namespace ts = test_support;
using vs::testing::occurrences;
using vs::testing::SilentListener;
using K = vs::SshErrorKind;
using namespace std::chrono_literals;

namespace {

// True when this process holds a TCP socket bound to local port `port`.
bool own_tcp_port(std::uint16_t port) {
    // First collects the inodes of this process's sockets, then looks for one of them in the
    // kernel's table of IPv4 TCP sockets.
    std::set<std::string> inodes;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        // A descriptor can disappear between the listing and the reading of its link, so the error
        // is collected and the entry skipped instead of throwing.
        std::error_code ec;
        auto target = std::filesystem::read_symlink(entry.path(), ec).string();
        // Cuts the 8 characters in front and the closing bracket: "socket:[12345]" has 14
        // characters, and substr(8, 5) leaves "12345".
        if (!ec && target.starts_with("socket:[")) inodes.insert(target.substr(8, target.size() - 9));
    }
    std::ifstream table("/proc/self/net/tcp");
    std::string line;
    // The first line holds the column titles.
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
        fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
        // The local address reads like "0100007F:1F90", with the port in hexadecimal after the
        // colon: 1F90 is 8080.
        const auto hex = local.substr(local.find(':') + 1);
        unsigned value = 0;
        std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
        // The table also lists sockets of other processes, so a matching port counts only together
        // with an inode of ours.
        if (value == port && inodes.contains(inode)) return true;
    }
    return false;
}

const vs::SshError& hop_source(const vs::SshError& error) {
    // The fallback is static, so the returned reference stays valid without a source. With one, it
    // refers into `error`, which has to outlive it.
    static const vs::SshError none = vs::SshError::of(K::Cancelled, "no source");
    return error.hop_source() != nullptr ? *error.hop_source() : none;
}

}  // namespace

class ConnectChain : public vs::testing::ChainServers {};

TEST_F(ConnectChain, ThreeHopsReachTheDestinationThroughTheJumpHostsAndCloseBackToFront) {
    // The destination and the jump hosts get different texts, and neither contains the other, so
    // the two counts do not mix.
    const std::string closed = ":11: session closed";
    const std::string jump_closed = ":11: jump session closed";
    const auto before_dest = occurrences(server(2).log(), closed);
    const auto before_2 = occurrences(server(1).log(), jump_closed);
    const auto before_1 = occurrences(server(0).log(), jump_closed);

    auto session = chain({hop_to(0), hop_to(1), hop_to(2)});
    ASSERT_TRUE(session) << session.error().message();
    // Three hops give two jump sessions; the third is the destination's own session.
    ASSERT_EQ(session->jump_sessions.size(), 2u);
    EXPECT_EQ(session->channel_timeout, connect_timeout);
    EXPECT_TRUE(session->server_identification()->starts_with("SSH-2.0-OpenSSH"));

    // SSH_CONNECTION = "client-address client-port server-address server-port".
    auto seen = run(*session, "echo $SSH_CONNECTION");
    ASSERT_TRUE(seen) << seen.error().message();
    std::istringstream fields(seen->stdout_bytes);
    std::string client, server_address;
    unsigned client_port = 0, server_port = 0;
    fields >> client >> client_port >> server_address >> server_port;
    EXPECT_EQ(server_port, server(2).port()) << seen->stdout_bytes;
    // The destination's peer is hop 2's forwarding, not a socket of ours.
    EXPECT_FALSE(own_tcp_port(static_cast<std::uint16_t>(client_port))) << seen->stdout_bytes;
    // server(1) is hop 2, so its log must show the forwarding that leads to the destination's
    // port.
    EXPECT_NE(
        server(1).log().find("originator 127.0.0.1 port 0, target 127.0.0.1 port " + std::to_string(server(2).port())),
        std::string::npos)
        << server(1).log();

    auto result = wait(vs::close_connection_chain(*session));
    EXPECT_TRUE(result) << result.error().message();
    EXPECT_TRUE(session->jump_sessions.empty());
    // Each disconnect travels through the hops before it, so seeing it at
    // hop n means the hops before n were still up: closing went back to front.
    EXPECT_TRUE(wait_for_count(server(2), closed, before_dest + 1)) << server(2).log();
    EXPECT_TRUE(wait_for_count(server(1), jump_closed, before_2 + 1)) << server(1).log();
    EXPECT_TRUE(wait_for_count(server(0), jump_closed, before_1 + 1)) << server(0).log();
}

TEST_F(ConnectChain, ClosedChainsReleaseTheirSockets) {
    // The first chain of the process opens a few things for good (the
    // runtime's timers, the protocol library's own files); count after it.
    for (int round = 0; round < 2; ++round) {
        const auto descriptors = vs::testing::open_descriptors();
        {
            // The inner scope destroys the session before the descriptors are counted again.
            auto session = chain({hop_to(0), hop_to(1)});
            ASSERT_TRUE(session) << session.error().message();
            EXPECT_TRUE(wait(vs::close_connection_chain(*session)));
        }
        if (round == 1) {
            EXPECT_EQ(vs::testing::open_descriptors(), descriptors);
        }
    }
}

TEST_F(ConnectChain, NineHopsConnectEvenWhereHostsShareAnAddress) {
    std::vector<vs::SshConnectOptions> hops;
    // The limit counts jump hosts and not the destination, so 8 + 1 hops is the longest chain
    // allowed. The index runs 0, 1, 2, 0, 1, 2 and so on, which visits each server three times
    // under new host ids.
    for (std::size_t i = 0; i < vs::MAX_JUMP_HOSTS + 1; ++i)
        hops.push_back(hop_to(i % 3));
    auto session = chain(std::move(hops));
    ASSERT_TRUE(session) << session.error().message();
    EXPECT_EQ(session->jump_sessions.size(), vs::MAX_JUMP_HOSTS);
    auto echoed = run(*session, "echo through");
    ASSERT_TRUE(echoed) << echoed.error().message();
    EXPECT_EQ(echoed->stdout_bytes, "through\n");
    EXPECT_TRUE(wait(vs::close_connection_chain(*session)));
}

TEST_F(ConnectChain, BrokenChainsAreRefusedBeforeAnyConnection) {
    // Every hop in this test points at this listener, so an attempt to connect to any of them
    // would show here.
    SilentListener listener;
    auto to_listener = [&](std::string name) { return hop(std::move(name), listener.port(), "/nonexistent"); };
    std::vector<vs::SshConnectOptions> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back(to_listener("h" + std::to_string(i)));
    // The copy keeps the host's id and changes only the name, so it is a repeat. The other entries
    // share an address and port too, but have ids of their own.
    auto duplicate = ten[1];
    duplicate.host.name = "second copy";
    std::vector<vs::SshConnectOptions> twice{ten[0], ten[1], duplicate};

    auto empty = chain({});
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().kind, K::EmptyConnectionChain);

    auto too_long = chain(ten);
    ASSERT_FALSE(too_long);
    EXPECT_EQ(too_long.error().kind, K::TooManyJumpHosts);
    // Ten hops are nine jump hosts and a destination, one more than the maximum of 8.
    EXPECT_EQ(too_long.error().found, 9u);
    EXPECT_EQ(too_long.error().maximum, 8u);

    auto repeated = chain(twice);
    ASSERT_FALSE(repeated);
    EXPECT_EQ(repeated.error().kind, K::DuplicateChainHost);
    EXPECT_EQ(repeated.error().host, "second copy");

    // One look after the three refusals is enough, because a connection made earlier would still
    // be waiting in the queue.
    EXPECT_FALSE(listener.wait_for_connection(100ms)) << "a refused chain made a connection";
}

TEST_F(ConnectChain, BadKeyAtHop3DisconnectsHop2ThenHop1) {
    // A chain that fails while connecting sends the hops already open this text, which differs
    // from the one for an orderly close.
    const std::string failed = ":11: connection chain failed";
    const auto before_2 = occurrences(server(1).log(), failed);
    const auto before_1 = occurrences(server(0).log(), failed);
    // A host key is a valid private key that no server authorizes.
    auto wrong = hop("destination", server(2).port(), server(0).host_key_path());

    auto session = chain({hop_to(0), hop_to(1), wrong});
    ASSERT_FALSE(session);
    EXPECT_EQ(session.error().kind, K::ChainHop) << session.error().message();
    EXPECT_EQ(session.error().hop, 3u);
    EXPECT_EQ(session.error().host, "destination");
    // The outer error says where the chain broke and the inner one why; the message below joins
    // both.
    EXPECT_EQ(hop_source(session.error()).kind, K::AuthenticationFailed);
    EXPECT_EQ(session.error().message(), "SSH chain failed at hop 3 (destination): authentication failed");
    // Hop 2's disconnect can only reach it while hop 1 still carries it.
    EXPECT_TRUE(wait_for_count(server(1), failed, before_2 + 1)) << server(1).log();
    EXPECT_TRUE(wait_for_count(server(0), failed, before_1 + 1)) << server(0).log();
}

TEST_F(ConnectChain, AJumpHostsFailureNamesItsHopAndADirectConnectionsIsToldAsItIs) {
    // The middle hop fails here, which shows that the number and name belong to the failing hop
    // and not to the destination.
    auto behind = chain({hop_to(0), hop("jump", server(1).port(), server(0).host_key_path()), hop_to(2)});
    ASSERT_FALSE(behind);
    EXPECT_EQ(behind.error().kind, K::ChainHop);
    EXPECT_EQ(behind.error().hop, 2u);
    EXPECT_EQ(behind.error().host, "jump");
    EXPECT_EQ(hop_source(behind.error()).kind, K::AuthenticationFailed);
    EXPECT_EQ(behind.error().message(), "SSH chain failed at hop 2 (jump): authentication failed");

    // With one hop there is no place in a chain to tell, so the error carries no wrapper.
    auto direct = chain({hop("alone", server(0).port(), server(1).host_key_path())});
    ASSERT_FALSE(direct);
    EXPECT_EQ(direct.error().kind, K::AuthenticationFailed);
    EXPECT_EQ(direct.error().message(), "authentication failed");
}

TEST_F(ConnectChain, CancellingWhileHop2ConnectsNamesHop2AndClosesHop1) {
    const std::string failed = ":11: connection chain failed";
    const auto before_1 = occurrences(server(0).log(), failed);
    SilentListener silent;
    vs::CancellationToken cancel;
    std::thread canceller([&] {
        // A connection at the listener means that hop 1 is up and already forwarding, so the
        // cancel falls into hop 2's connecting. If none comes within 10 s the thread ends without
        // a cancel, and the join still returns.
        if (silent.wait_for_connection(10s)) cancel.cancel();
    });
    auto session = chain({hop_to(0), hop("silent", silent.port(), server(0).user_key_path())}, cancel);
    canceller.join();
    ASSERT_FALSE(session);
    EXPECT_EQ(session.error().kind, K::ChainHop) << session.error().message();
    EXPECT_EQ(session.error().hop, 2u);
    EXPECT_EQ(session.error().host, "silent");
    // The cancel keeps its own kind inside the hop's error, so a caller can still tell it from a
    // failure.
    EXPECT_EQ(hop_source(session.error()).kind, K::Cancelled);
    EXPECT_TRUE(wait_for_count(server(0), failed, before_1 + 1)) << server(0).log();
}

TEST_F(ConnectChain, HopThatNeverGreetsTimesOutWithinTheConnectTimeout) {
    constexpr auto limit = 1s;
    struct Case {
        const char* name;
        bool behind_jump_host;
    };
    for (const Case c : {Case{"direct", false}, Case{"behind a jump host", true}}) {
        SilentListener silent;
        std::vector<vs::SshConnectOptions> hops;
        if (c.behind_jump_host) hops.push_back(hop_to(0));
        hops.push_back(hop("silent", silent.port(), server(0).user_key_path()));

        // Written by the watcher thread and read only after its join, so it needs no lock.
        std::optional<std::chrono::steady_clock::time_point> reached;
        std::thread watcher([&] {
            if (silent.wait_for_connection(10s)) reached = std::chrono::steady_clock::now();
        });
        const auto started = std::chrono::steady_clock::now();
        // The 1 s limit replaces the fixture's 10 s and applies to each hop, as the checks below
        // rely on.
        auto session = chain(std::move(hops), {}, limit);
        const auto ended = std::chrono::steady_clock::now();
        watcher.join();
        ASSERT_FALSE(session) << c.name;
        ASSERT_TRUE(reached) << c.name;
        // Behind a jump host the time-out names its hop; a direct
        // connection's comes as it is.
        if (c.behind_jump_host) {
            EXPECT_EQ(session.error().kind, K::ChainHop) << c.name << ": " << session.error().message();
            EXPECT_EQ(session.error().hop, 2u) << c.name;
        }
        const auto& source = c.behind_jump_host ? hop_source(session.error()) : session.error();
        EXPECT_EQ(source.kind, K::Timeout) << c.name << ": " << session.error().message();
        // The time-out itself names the address and port it was connecting to, while the wrapper
        // holds the host's name.
        EXPECT_EQ(source.host, "127.0.0.1") << c.name;
        EXPECT_EQ(source.port, silent.port()) << c.name;
        // The hop's own time started just before its connection reached the
        // listener, so the jump host's connect does not use it up. The upper
        // bound only tells the limit from a hang: a loaded machine under the
        // sanitizers takes seconds to tear the hop down.
        EXPECT_GE(ended - started, limit) << c.name;
        // The watcher may notice the connection a little after the hop's time began, so 500 ms of
        // slack is allowed: one seen 300 ms late still leaves about 700 ms.
        EXPECT_GT(ended - *reached, limit - 500ms) << c.name;
        EXPECT_LT(ended - *reached, limit * 8) << c.name;
    }
}

TEST_F(ConnectChain, ClosingAfterTheDestinationDroppedReportsItAndStillClosesTheJumpHost) {
    const std::string jump_closed = ":11: jump session closed";
    const auto before_1 = occurrences(server(0).log(), jump_closed);
    auto session = chain({hop_to(0), hop_to(1)});
    ASSERT_TRUE(session) << session.error().message();

    // Ends the destination's server-side session process: the connection drops.
    (void)run(*session, "kill -9 $PPID");
    // The client notices the drop some time after the kill, so the test waits for that. A close
    // sent earlier could still find the hop open.
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!session->hop().is_closed() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(session->hop().is_closed());

    auto result = wait(vs::close_connection_chain(*session));
    // The destination's error is reported, but it must not stop the closing: the jump list is
    // emptied and hop 1 still gets its disconnect.
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, K::Connection) << result.error().message();
    EXPECT_TRUE(session->jump_sessions.empty());
    EXPECT_TRUE(wait_for_count(server(0), jump_closed, before_1 + 1)) << server(0).log();
}

TEST_F(ConnectChain, ProxyHandshakeOfAHopBehindAJumpHostRunsInsideTheChannel) {
    if (!ts::MicrosocksProxy::available()) GTEST_SKIP() << "microsocks is not installed";
    ts::MicrosocksProxy proxy;
    // The proxy belongs to hop 2 and not to hop 1, so the way is hop 1, then the proxy, then hop
    // 2's sshd.
    auto proxied = hop_to(1);
    proxied.host.proxy =
        vorlinth_domain::ProxyConfig{vorlinth_domain::ProxyKind::Socks5, "127.0.0.1", proxy.port(), std::nullopt};

    auto session = chain({hop_to(0), proxied});
    ASSERT_TRUE(session) << session.error().message();
    auto echoed = run(*session, "echo proxied");
    ASSERT_TRUE(echoed) << echoed.error().message();
    EXPECT_EQ(echoed->stdout_bytes, "proxied\n");
    // The jump host opened its channel to the proxy, and the proxy went on to hop 2.
    EXPECT_NE(server(0).log().find("target 127.0.0.1 port " + std::to_string(proxy.port())), std::string::npos)
        << server(0).log();
    // The proxy's log must name hop 2's port, which shows that the traffic did not go round the
    // proxy.
    EXPECT_TRUE(proxy.wait_for_log(std::to_string(server(1).port()))) << proxy.log();
    EXPECT_TRUE(wait(vs::close_connection_chain(*session)));
}

TEST_F(ConnectChain, ChannelRefusedByTheJumpHostIsAConnectionFailureOfTheNextHop) {
    // Nothing listens there, so the jump host refuses the channel.
    const auto closed_port = ts::free_loopback_port();
    auto session = chain({hop_to(0), hop("unreachable", closed_port, server(0).user_key_path())});
    ASSERT_FALSE(session);
    // Hop 1 gives the refusal, but the error names hop 2, the one that could not be reached.
    EXPECT_EQ(session.error().hop, 2u) << session.error().message();
    EXPECT_EQ(hop_source(session.error()).kind, K::Connection) << session.error().message();
}
