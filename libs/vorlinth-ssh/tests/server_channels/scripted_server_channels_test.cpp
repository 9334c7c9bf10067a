/*
 * Lets a scripted SSH server open channels towards a connected client session and checks which of
 * them the client accepts. The first test registers nothing and expects refusals; the later ones
 * first add a remote forward or enable agent forwarding on the same hop, then open channels that
 * match and channels that must not pass. Accepted channels end in a recording sink or in a relay
 * to an agent process. Delivery and the release of a relay slot may lag behind the server's view,
 * so the tests poll for them with a bound.
 */
#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>
#include <mutex>
#include <thread>

#include "../auth/agent_fixture.hpp"
#include "connect_support.hpp"
#include "server_channels/server_channel_hub.hpp"
#include "session_thread.hpp"
#include "support/scripted_session.hpp"
#include "support/scripted_ssh_server.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_ssh/auth/user_auth.hpp"
#include "vorlinth_ssh/server_channels/agent_forwarding.hpp"

namespace vorlinth_ssh {
namespace {

using namespace std::chrono_literals;
using testing::ChannelOpenOutcome;
using testing::ScriptedSshServer;
using testing::ServerChannelRequest;
using testing::ServerChannelType;

using testing::RecordingSink;

std::string agent_message(std::string body) {
    const auto length = static_cast<std::uint32_t>(body.size());
    // Big-endian length of the body alone, without these four bytes: a one-byte body 0x0b becomes
    // 00 00 00 01 0b.
    std::string framed{char(length >> 24), char(length >> 16), char(length >> 8), char(length)};
    return framed + body;
}

class ScriptedServerChannels : public testing::ScriptedSessionTest {
protected:
    testing::ChannelOpenResult open(ServerChannelType type, std::string address = "127.0.0.1", std::uint16_t port = 0) {
        ServerChannelRequest request;
        request.type = type;
        request.connected_address = std::move(address);
        request.connected_port = port;
        return server_.open_channel(request);
    }
};

TEST_F(ScriptedServerChannels, ChannelsTheClientNeverAskedForAreRefused) {
    for (auto type : {ServerChannelType::Session, ServerChannelType::X11, ServerChannelType::ForwardedTcpip,
                      ServerChannelType::AuthAgent}) {
        // The next test has this address and port accepted once a forward is added, so the refusal
        // here comes from the missing registration, not from the values.
        auto opened = open(type, "127.0.0.1", 8022);
        EXPECT_EQ(opened.outcome, ChannelOpenOutcome::Refused) << static_cast<int>(type) << " " << opened.text;
    }
    // The session carries on after every refusal.
    EXPECT_FALSE(hop_->is_closed());
}

TEST_F(ScriptedServerChannels, ForwardedConnectionsNeedTheirForwardsAddressAndPort) {
    auto sink = std::make_shared<RecordingSink>();
    auto hub = hop_->thread().server_channels();
    hub->set_thread_ref(hop_->thread_ref());
    ASSERT_TRUE(hub->add_remote_forward("127.0.0.1", 8022, sink));

    EXPECT_EQ(open(ServerChannelType::ForwardedTcpip, "127.0.0.2", 8022).outcome, ChannelOpenOutcome::Refused);
    // The address has to match as registered: a name for the same loopback interface is not
    // enough.
    EXPECT_EQ(open(ServerChannelType::ForwardedTcpip, "localhost", 8022).outcome, ChannelOpenOutcome::Refused);
    EXPECT_EQ(open(ServerChannelType::ForwardedTcpip, "127.0.0.1", 8023).outcome, ChannelOpenOutcome::Refused);
    auto matching = open(ServerChannelType::ForwardedTcpip, "127.0.0.1", 8022);
    ASSERT_EQ(matching.outcome, ChannelOpenOutcome::Accepted) << matching.text;
    // Handed on right after the acceptance went out.
    for (int i = 0; i < 200 && sink->count() == 0; ++i)
        std::this_thread::sleep_for(10ms);
    {
        std::lock_guard guard(sink->mutex);
        // Exactly one entry also shows that the three refused opens never reached the sink. The
        // assertion must stop the test here, since the lines below index the first entry.
        ASSERT_EQ(sink->delivered.size(), 1u);
        EXPECT_EQ(sink->delivered[0].connected_address, "127.0.0.1");
        EXPECT_EQ(sink->delivered[0].connected_port, 8022u);
    }

    hub->remove_remote_forward("127.0.0.1", 8022);
    // The same pair that was accepted above, so only the removal can explain the refusal.
    EXPECT_EQ(open(ServerChannelType::ForwardedTcpip, "127.0.0.1", 8022).outcome, ChannelOpenOutcome::Refused);
}

TEST_F(ScriptedServerChannels, AgentChannelsPassOnlyWhatTheFilterAllowsFourAtATime) {
    testing::SshAgentProcess agent;
    enable_agent_forwarding(*hop_, runtime_, SshAgentBackend::OpenSsh, AgentEndpoints{agent.socket(), std::nullopt});

    std::vector<std::shared_ptr<testing::ScriptedChannel>> held;
    for (int i = 0; i < 4; ++i) {
        auto opened = open(ServerChannelType::AuthAgent);
        ASSERT_EQ(opened.outcome, ChannelOpenOutcome::Accepted) << i << " " << opened.text;
        held.push_back(opened.channel);
    }
    // All four relays are still open here, so the fifth open finds no free slot.
    EXPECT_EQ(open(ServerChannelType::AuthAgent).outcome, ChannelOpenOutcome::Refused);

    // Each relay reaches the agent: listing passes, adding a key is answered
    // with a failure the agent never sees.
    const std::string list = agent_message("\x0b");
    const std::string add = agent_message(std::string("\x11", 1) + "not really a key");
    for (auto& channel : held) {
        // Both messages go out in one write, so the relay has to split them by their length
        // prefixes and answer in order: the refused add first, then the listing.
        ASSERT_TRUE(channel->write(add + list));
        EXPECT_EQ(channel->read(5), agent_message("\x05"));
        // Four length bytes, one type byte and a four-byte key count make nine.
        auto answer = channel->read(9);
        ASSERT_EQ(answer.size(), 9u);
        EXPECT_EQ(answer[4], '\x0c');                       // identities answer
        EXPECT_EQ(answer.substr(5), std::string(4, '\0'));  // no keys: nothing was added
    }

    // The program on the server is done with one relay: its end reaches the
    // agent, the relay ends and closes the channel, and the slot serves the
    // next agent channel.
    held[0]->send_eof();
    ASSERT_TRUE(held[0]->wait_peer_closed());
    bool accepted = false;
    // The close can be visible before the slot is free, so a refusal is retried up to 50 times, 20
    // ms apart, about one second in all.
    for (int attempt = 0; attempt < 50 && !accepted; ++attempt) {
        auto opened = open(ServerChannelType::AuthAgent);
        accepted = opened.outcome == ChannelOpenOutcome::Accepted;
        if (!accepted) std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(accepted);
}

}  // namespace
}  // namespace vorlinth_ssh
