#include "vorlinth_ssh/extras/agent_request_filter.hpp"

#include <gtest/gtest.h>

namespace vs = vorlinth_ssh;

namespace {

std::string u32(std::uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}
std::string frame(std::string body) {
    return u32(std::uint32_t(body.size())) + body;
}
std::string message(std::uint8_t type, std::string payload = {}) {
    return frame(std::string(1, char(type)) + payload);
}
std::string extension(std::string name) {
    return message(27, u32(std::uint32_t(name.size())) + name + "xyz");
}

const std::string failure = message(5);

TEST(ForwardedAgentRequest, OnlyListSignAndSessionBindPass) {
    struct Case {
        std::string body;
        bool allowed;
    };
    const Case cases[] = {
        {std::string(1, char(11)), true},                         // request identities
        {std::string(1, char(13)) + "key+data", true},            // sign
        {extension("session-bind@openssh.com").substr(4), true},  // the session-bind extension
        {extension("session-bind@openssh.co").substr(4), false},
        {extension("query").substr(4), false},
        {std::string(1, char(27)) + u32(1000) + "session-bind@openssh.com", false},  // name overruns the message
        {std::string(1, char(17)), false},                                           // add identity
        {std::string(1, char(18)), false},                                           // remove identity
        {std::string(1, char(19)), false},                                           // remove all
        {std::string(1, char(22)), false},                                           // lock
        {std::string(1, char(23)), false},                                           // unlock
        {std::string(1, char(25)), false},                                           // add constrained
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vs::forwarded_agent_request_allowed(c.body), c.allowed) << int(c.body.empty() ? -1 : c.body[0]);
}

TEST(ForwardedAgentFilter, RefusedRequestsNeverReachTheAgentAndAnswersStayInOrder) {
    vs::ForwardedAgentFilter filter;
    const auto list = message(11);
    const auto add = message(17, "secret key material");
    const auto sign = message(13, "blob");
    // Arrives split at an awkward point.
    const auto all = list + add + sign;
    auto first = filter.from_channel(all.substr(0, 7));
    auto rest = filter.from_channel(all.substr(7));
    EXPECT_EQ(first.to_agent + rest.to_agent, list + sign);
    // The add's failure waits for the list's answer.
    EXPECT_EQ(first.to_channel + rest.to_channel, "");

    const auto identities = message(12, "ids");
    const auto signature = message(14, "sig");
    auto answered = filter.from_agent(identities + signature.substr(0, 3));
    EXPECT_EQ(answered.to_channel, identities + failure);
    EXPECT_EQ(filter.from_agent(signature.substr(3)).to_channel, signature);

    // With nothing pending a refusal is answered at once.
    auto lock = filter.from_channel(message(22, "pw"));
    EXPECT_EQ(lock.to_agent, "");
    EXPECT_EQ(lock.to_channel, failure);
    EXPECT_FALSE(lock.broken);
}

TEST(ForwardedAgentFilter, ProtocolBreachesEndTheRelay) {
    {
        vs::ForwardedAgentFilter filter;
        auto out = filter.from_channel(u32(vs::agent_message_limit + 1) + "x");
        EXPECT_TRUE(out.broken);
        EXPECT_EQ(out.to_agent, "");
        EXPECT_TRUE(filter.from_channel(message(11)).broken);
    }
    {
        vs::ForwardedAgentFilter filter;
        EXPECT_TRUE(filter.from_agent(message(12)).broken);  // an answer nobody asked for
    }
    {
        vs::ForwardedAgentFilter filter;
        EXPECT_TRUE(filter.from_channel(u32(0)).broken);
    }
}

}  // namespace
