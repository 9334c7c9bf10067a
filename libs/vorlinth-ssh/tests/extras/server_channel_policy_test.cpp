#include "vorlinth_ssh/extras/server_channel_policy.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace vs = vorlinth_ssh;
using Action = vs::ServerChannelDecision::Action;
using R = vs::ChannelOpenFailure;

namespace {

struct ServerChannels : ::testing::Test {
    std::shared_ptr<vs::AgentForwardingSlot> slot = std::make_shared<vs::AgentForwardingSlot>();
    std::shared_ptr<vs::RunningRemoteForwards> forwards = std::make_shared<vs::RunningRemoteForwards>();
    std::shared_ptr<vs::ChannelPermits> permits = vs::ChannelPermits::create();
    vs::ServerChannelPolicy policy{slot, forwards, permits};
};

TEST_F(ServerChannels, ChannelsTheClientNeverAskedForAreRefused) {
    slot->set(vorlinth_domain::SshAgentBackend::OpenSsh);
    struct Case {
        const char* type;
        R reason;
    };
    const Case cases[] = {
        {"session", R::AdministrativelyProhibited},
        {"x11", R::AdministrativelyProhibited},
        {"direct-tcpip", R::AdministrativelyProhibited},
        {"direct-streamlocal@openssh.com", R::AdministrativelyProhibited},
        {"forwarded-streamlocal@openssh.com", R::AdministrativelyProhibited},
        {"made-up@example.com", R::UnknownChannelType},
        {"", R::UnknownChannelType},
    };
    for (const auto& c : cases) {
        auto decision = policy.decide(c.type);
        EXPECT_EQ(decision.action, Action::Refuse) << c.type;
        EXPECT_EQ(decision.reason, c.reason) << c.type;
    }
    EXPECT_EQ(permits->available(), 4);
    EXPECT_STREQ(vs::channel_open_failure_description(R::UnknownChannelType), "Unknown channel type");
    EXPECT_STREQ(vs::channel_open_failure_description(R::ResourceShortage), "Resource shortage");
}

TEST_F(ServerChannels, ForwardedTcpipNeedsARunningRemoteForward) {
    EXPECT_EQ(policy.decide("forwarded-tcpip", "127.0.0.1", 8080).action, Action::Refuse);
    forwards->add("127.0.0.1", 8080);
    EXPECT_EQ(policy.decide("forwarded-tcpip", "127.0.0.1", 8080).action, Action::Accept);
    EXPECT_EQ(policy.decide("forwarded-tcpip", "127.0.0.1", 8081).action, Action::Refuse);
    EXPECT_EQ(policy.decide("forwarded-tcpip", "0.0.0.0", 8080).action, Action::Refuse);
    auto full = policy.decide("forwarded-tcpip", "127.0.0.1", 8080, false);
    EXPECT_EQ(full.action, Action::Refuse);
    EXPECT_EQ(full.reason, R::ResourceShortage);
    forwards->remove("127.0.0.1", 8080);
    EXPECT_EQ(policy.decide("forwarded-tcpip", "127.0.0.1", 8080).reason, R::AdministrativelyProhibited);
}

TEST_F(ServerChannels, AgentChannelsNeedForwardingOnAndAFreeRelaySlot) {
    auto off = policy.decide("auth-agent@openssh.com");
    EXPECT_EQ(off.action, Action::Refuse);
    EXPECT_EQ(off.reason, R::AdministrativelyProhibited);
    EXPECT_EQ(permits->available(), 4);

    slot->set(vorlinth_domain::SshAgentBackend::Auto);
    std::vector<vs::ServerChannelDecision> running;
    for (int i = 0; i < 4; ++i) {
        running.push_back(policy.decide("auth-agent@openssh.com"));
        ASSERT_EQ(running.back().action, Action::ConnectAgent);
        EXPECT_EQ(running.back().backend, vorlinth_domain::SshAgentBackend::Auto);
    }
    auto fifth = policy.decide("auth-agent@openssh.com");
    EXPECT_EQ(fifth.action, Action::Refuse);
    EXPECT_EQ(fifth.reason, R::ResourceShortage);

    // A relay ending on another thread frees its slot.
    std::thread([permit = std::move(running.front().permit)]() mutable { permit.reset(); }).join();
    EXPECT_EQ(policy.decide("auth-agent@openssh.com").action, Action::ConnectAgent);
}

}  // namespace
