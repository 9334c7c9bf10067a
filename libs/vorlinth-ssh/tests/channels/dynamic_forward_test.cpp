#include <gtest/gtest.h>

#include <sstream>

#include "channels/forward_test_support.hpp"

namespace vorlinth_ssh {
namespace {

using testing::EchoServer;
using testing::eventually;
using testing::FakeOpener;
using testing::RawClient;

// "05 01 00" -> the three bytes.
std::string hex(const std::string& text) {
    std::istringstream in(text);
    std::string bytes;
    unsigned value = 0;
    while (in >> std::hex >> value)
        bytes.push_back(static_cast<char>(value));
    return bytes;
}

std::string port_bytes(std::uint16_t port) {
    return {static_cast<char>(port >> 8), static_cast<char>(port & 0xff)};
}

std::string reply(int code) {
    return hex("05 0" + std::to_string(code) + " 00 01 00 00 00 00 00 00");
}

ForwardSpec dynamic_spec() {
    ForwardSpec spec;
    spec.bind_host = "127.0.0.1";
    spec.kind = ForwardKind::Dynamic;
    return spec;
}

class DynamicForward : public ::testing::Test {
protected:
    Runtime runtime;
    std::shared_ptr<FakeOpener> opener = std::make_shared<FakeOpener>();
};

TEST_F(DynamicForward, ProtocolFailuresGetTheGeneralFailureReplyAndCountAsFailed) {
    const std::string connect_head = hex("05 01 00") + hex("05 01 00");
    struct Case {
        const char* name;
        std::string sent;
        std::string answer;
        std::string error;
    };
    const Case cases[] = {
        {"only user name and password offered", hex("05 01 02"), hex("05 ff") + reply(1),
         "SOCKS5 request failed: the client did not offer no-authentication mode"},
        {"SOCKS4 version byte", hex("04 01 00"), reply(1), "SOCKS5 request failed: invalid greeting"},
        {"no methods", hex("05 00"), reply(1), "SOCKS5 request failed: invalid greeting"},
        {"BIND", hex("05 01 00 05 02 00 01 0a 00 00 01 00 16"), hex("05 00") + reply(1),
         "SOCKS5 request failed: only SOCKS5 CONNECT requests are supported"},
        {"UDP ASSOCIATE", hex("05 01 00 05 03 00 01 0a 00 00 01 00 16"), hex("05 00") + reply(1),
         "SOCKS5 request failed: only SOCKS5 CONNECT requests are supported"},
        {"reserved byte set", hex("05 01 00 05 01 01 01 0a 00 00 01 00 16"), hex("05 00") + reply(1),
         "SOCKS5 request failed: only SOCKS5 CONNECT requests are supported"},
        {"address type 5", connect_head + hex("05"), hex("05 00") + reply(1),
         "SOCKS5 request failed: unsupported address type"},
        {"empty domain", connect_head + hex("03 00"), hex("05 00") + reply(1),
         "SOCKS5 request failed: empty domain name"},
        {"domain not UTF-8", connect_head + hex("03 02 ff fe 00 50"), hex("05 00") + reply(1),
         "SOCKS5 request failed: domain name is not UTF-8"},
        {"255-byte domain", connect_head + hex("03 ff") + std::string(255, 'a') + hex("00 50"), hex("05 00") + reply(1),
         "invalid forwarding rule: SOCKS5 target host is invalid"},
        {"domain with a slash", connect_head + hex("03 03") + "a/b" + hex("00 50"), hex("05 00") + reply(1),
         "invalid forwarding rule: SOCKS5 target host is invalid"},
        {"port zero", connect_head + hex("01 0a 00 00 01 00 00"), hex("05 00") + reply(1),
         "SOCKS5 request failed: target port cannot be zero"},
        {"closed after the greeting head", hex("05 01"), reply(1), "unexpected end of file"},
    };
    auto forward = testing::start(runtime, opener, dynamic_spec());
    ASSERT_TRUE(forward.has_value()) << forward.error().message();
    std::uint64_t failures = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawClient client(forward->port());
        ASSERT_TRUE(client.connected());
        client.send(c.sent);
        client.shutdown_write();
        EXPECT_EQ(client.receive_all(), c.answer);
        ++failures;
        ASSERT_TRUE(eventually([&] { return forward->stats()->failed.load() == failures; }));
        auto last_error = forward->stats()->last_error();
        ASSERT_TRUE(last_error.has_value());
        EXPECT_NE(last_error->find(c.error), std::string::npos) << *last_error;
    }
    EXPECT_TRUE(opener->requests().empty());
    EXPECT_FALSE(forward->is_finished());
}

TEST_F(DynamicForward, RefusedChannelGetsConnectionRefused) {
    opener->refused.insert(9);
    auto forward = testing::start(runtime, opener, dynamic_spec());
    ASSERT_TRUE(forward.has_value());
    RawClient client(forward->port());
    client.send(hex("05 01 00 05 01 00 01 7f 00 00 01 00 09"));
    EXPECT_EQ(client.receive_all(), hex("05 00") + reply(5));
    ASSERT_TRUE(eventually([&] { return forward->stats()->failed.load() == 1; }));
    EXPECT_EQ(forward->stats()->last_error(), testing::channel_failure("channel open refused").message());
}

TEST_F(DynamicForward, SuccessReplyComesBeforeAnyRelayedByteAndTargetIsPassedAsSent) {
    EchoServer target("HELLO");
    auto forward = testing::start(runtime, opener, dynamic_spec());
    ASSERT_TRUE(forward.has_value());
    struct Case {
        std::string address;  // ATYP and address bytes
        std::string host;     // as the channel request must carry it
    };
    const Case cases[] = {
        {hex("01 7f 00 00 01"), "127.0.0.1"},
        {hex("04 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01"), "::1"},
        {hex("04 00 00 00 00 00 00 00 00 00 00 ff ff 7f 00 00 01"), "::ffff:127.0.0.1"},
        {hex("03 0a") + " localhost", " localhost"},
        {hex("03 fd") + std::string(253, 'h'), std::string(253, 'h')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        RawClient client(forward->port());
        // Two methods, no-authentication second.
        client.send(hex("05 02 01 00") + hex("05 01 00") + c.address + port_bytes(target.port()));
        EXPECT_EQ(client.receive(2 + 10 + 5), hex("05 00") + reply(0) + "HELLO");
        client.send("ping");
        EXPECT_EQ(client.receive(4), "ping");
        ASSERT_FALSE(opener->requests().empty());
        const auto request = opener->requests().back();
        EXPECT_EQ(request.host, c.host);
        EXPECT_EQ(request.port, target.port());
        EXPECT_EQ(request.originator_address, "127.0.0.1");
    }
    EXPECT_EQ(forward->stats()->failed.load(), 0u);
}

TEST_F(DynamicForward, IdleNegotiationEndsAtItsLimitAndOnStop) {
    auto forward = testing::start(runtime, opener, dynamic_spec(), {std::chrono::milliseconds(200)});
    ASSERT_TRUE(forward.has_value());
    {
        RawClient idle(forward->port());
        EXPECT_EQ(idle.receive_all(), "");  // closed by the forward, well before the client's own time-out
        ASSERT_TRUE(eventually([&] { return forward->stats()->failed.load() == 1; }));
        EXPECT_NE(forward->stats()->last_error()->find("did not finish the negotiation in time"), std::string::npos);
    }

    auto patient = testing::start(runtime, opener, dynamic_spec(), {std::chrono::hours(1)});
    ASSERT_TRUE(patient.has_value());
    RawClient idle(patient->port());
    idle.send(hex("05 01"));
    ASSERT_TRUE(eventually([&] { return patient->stats()->active.load() == 1; }));
    patient->stop().cancel();
    auto ended = patient->wait_for(std::chrono::seconds(5));
    ASSERT_TRUE(ended.has_value()) << "a stopped forward waited for an idle SOCKS5 client";
    EXPECT_TRUE(ended->has_value());
    EXPECT_EQ(idle.receive_all(), "");
    EXPECT_EQ(patient->stats()->failed.load(), 0u);
    EXPECT_EQ(patient->stats()->active.load(), 0u);
}

}  // namespace
}  // namespace vorlinth_ssh
