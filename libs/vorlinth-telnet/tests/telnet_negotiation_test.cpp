#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorlinth_telnet/telnet_negotiator.hpp"
#include "vorlinth_telnet/telnet_target.hpp"

namespace vorlinth_telnet {
namespace {

std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (const int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

struct Received {
    std::string application;
    std::string replies;
};

Received feed(TelnetNegotiator& negotiator, const std::string& chunk, std::uint16_t width = 80,
              std::uint16_t height = 24) {
    Received out;
    auto result = negotiator.receive(chunk, out.application, out.replies, "xterm-256color", width, height);
    EXPECT_TRUE(result) << result.error().message();
    return out;
}

TEST(TelnetNegotiationTest, OpeningOfferAndWhatItRecords) {
    TelnetNegotiator negotiator;
    EXPECT_EQ(telnet_initial_negotiation(negotiator),
              bytes({255, 251, 0, 255, 251, 3, 255, 251, 24, 255, 251, 31, 255, 253, 0, 255, 253, 1, 255, 253, 3}));
    for (const int option : {0, 3, 24, 31})
        EXPECT_TRUE(negotiator.local_requested().test(option)) << option;
    for (const int option : {0, 1, 3})
        EXPECT_TRUE(negotiator.remote_requested().test(option)) << option;
    EXPECT_EQ(negotiator.local_requested().count(), 4u);
    EXPECT_EQ(negotiator.remote_requested().count(), 3u);
}

// Each request once after the opening offer, and the answer it gets.
TEST(TelnetNegotiationTest, AnswersToEachOptionRequest) {
    const struct {
        std::string request;
        std::string reply;
    } cases[] = {
        {bytes({255, 251, 1}), ""},                    // WILL ECHO: we asked for it
        {bytes({255, 251, 5}), bytes({255, 254, 5})},  // WILL status: refused
        {bytes({255, 251, 24}), bytes({255, 254, 24})},
        {bytes({255, 253, 1}), bytes({255, 252, 1})},  // DO ECHO at our side: refused
        {bytes({255, 253, 32}), bytes({255, 252, 32})},
        {bytes({255, 253, 200}), bytes({255, 252, 200})},
        {bytes({255, 253, 24}), ""},  // DO TERMINAL-TYPE: offered already
        {bytes({255, 253, 31}), bytes({255, 250, 31, 0, 80, 0, 24, 255, 240})},
        {bytes({255, 252, 0}), ""},  // WONT of a requested option: silent
        {bytes({255, 254, 3}), ""},
    };
    for (const auto& c : cases) {
        TelnetNegotiator negotiator;
        telnet_initial_negotiation(negotiator);
        const auto got = feed(negotiator, c.request);
        EXPECT_EQ(got.replies, c.reply) << testing::PrintToString(c.request);
        EXPECT_TRUE(got.application.empty());
    }
}

TEST(TelnetNegotiationTest, UnrequestedOptionsAreAgreedOnceAndWithdrawnWithAnAnswer) {
    TelnetNegotiator negotiator;  // no opening offer: nothing was asked
    EXPECT_EQ(feed(negotiator, bytes({255, 251, 1})).replies, bytes({255, 253, 1}));
    EXPECT_EQ(feed(negotiator, bytes({255, 251, 1})).replies, "");
    EXPECT_EQ(feed(negotiator, bytes({255, 252, 1})).replies, bytes({255, 254, 1}));
    EXPECT_EQ(feed(negotiator, bytes({255, 252, 1})).replies, "");
    EXPECT_EQ(feed(negotiator, bytes({255, 253, 0})).replies, bytes({255, 251, 0}));
    EXPECT_EQ(feed(negotiator, bytes({255, 254, 0})).replies, bytes({255, 252, 0}));
    EXPECT_EQ(feed(negotiator, bytes({255, 253, 31}), 132, 43).replies,
              bytes({255, 251, 31, 255, 250, 31, 0, 132, 0, 43, 255, 240}));
}

TEST(TelnetNegotiationTest, NawsSizeOnlyOnceAndWidth255Doubled) {
    TelnetNegotiator negotiator;
    telnet_initial_negotiation(negotiator);
    EXPECT_EQ(feed(negotiator, bytes({255, 253, 31}), 255, 30).replies,
              bytes({255, 250, 31, 0, 255, 255, 0, 30, 255, 240}));
    EXPECT_EQ(feed(negotiator, bytes({255, 253, 31}), 255, 30).replies, "");
    EXPECT_EQ(telnet_naws_message(80, 24).size(), 9u);
    EXPECT_EQ(telnet_naws_message(0xFFFF, 0xFF00), bytes({255, 250, 31, 255, 255, 255, 255, 255, 255, 0, 255, 240}));
}

TEST(TelnetNegotiationTest, TerminalTypeOnlyAfterItsRequestAndOnlyWhenEnabled) {
    const std::string send_request = bytes({255, 250, 24, 1, 255, 240});
    const std::string answer = bytes({255, 250, 24, 0}) + "xterm-256color" + bytes({255, 240});
    TelnetNegotiator negotiator;
    telnet_initial_negotiation(negotiator);
    EXPECT_EQ(feed(negotiator, send_request).replies, "");  // not enabled yet
    EXPECT_EQ(feed(negotiator, bytes({255, 253, 24})).replies, "");
    EXPECT_EQ(feed(negotiator, bytes({255, 250, 24, 0, 255, 240})).replies, "");  // IS, not SEND
    EXPECT_EQ(feed(negotiator, send_request).replies, answer);
    EXPECT_EQ(feed(negotiator, send_request).replies, answer);
    // A request split across chunks is answered when it completes.
    EXPECT_EQ(feed(negotiator, bytes({255, 250, 24})).replies, "");
    EXPECT_EQ(feed(negotiator, bytes({1, 255})).replies, "");
    EXPECT_EQ(feed(negotiator, bytes({240})).replies, answer);
    // A name holding 0xFF travels doubled.
    std::string application, replies;
    ASSERT_TRUE(negotiator.receive(send_request, application, replies, "a\xff", 80, 24));
    EXPECT_EQ(replies, bytes({255, 250, 24, 0, 'a', 255, 255, 255, 240}));
}

TEST(TelnetNegotiationTest, DataCommandsAndAbandonedSubnegotiations) {
    TelnetNegotiator negotiator;
    // IAC IAC is one 0xFF; NOP (241) and GA (249) vanish; IAC followed by a
    // stray byte inside a subnegotiation drops it.
    const auto got =
        feed(negotiator, "a" + bytes({255, 255}) + "b" + bytes({255, 241, 255, 249}) + "c" +
                             bytes({255, 250, 24, 1, 255, 1}) + "d" + bytes({255, 250, 31, 255, 255, 255, 240}) + "e");
    EXPECT_EQ(got.application,
              "a\xff"
              "bcde");
    EXPECT_EQ(got.replies, "");
    EXPECT_EQ(negotiator.state(), TelnetParseState::Data);
    EXPECT_EQ(escape_telnet_data(""), "");
    EXPECT_EQ(escape_telnet_data(bytes({1, 255, 2, 255})), bytes({1, 255, 255, 2, 255, 255}));
}

TEST(TelnetNegotiationTest, SubnegotiationLimit) {
    std::string accepted = bytes({255, 250, 24}) + std::string(4096, 'x') + bytes({255, 240});
    TelnetNegotiator negotiator;
    std::string application, replies;
    EXPECT_TRUE(negotiator.receive(accepted, application, replies, "vt100", 80, 24));

    // The 4097th byte fails at once; what came before stays, the rest is not read.
    std::string over = "ab" + bytes({255, 250, 24}) + std::string(4096, 'x');
    over += bytes({255, 255}) + "cd";
    application.clear();
    auto result = negotiator.receive(over, application, replies, "vt100", 80, 24);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), TelnetError::subnegotiation_limit());
    EXPECT_EQ(result.error().message(), "Telnet subnegotiation exceeded 4096 bytes");
    EXPECT_EQ(application, "ab");
    EXPECT_EQ(negotiator.state(), TelnetParseState::Data);
    application.clear();
    EXPECT_TRUE(negotiator.receive("z", application, replies, "vt100", 80, 24));
    EXPECT_EQ(application, "z");
}

TEST(TelnetTargetTest, ValidationRulesInOrder) {
    const std::string host_rule = "host must be one non-empty DNS name or IP address";
    const std::string type_rule = "terminal type must contain 1 to 64 printable ASCII characters";
    const struct {
        std::string host;
        std::uint16_t port;
        std::string type;
        std::string failure;  // empty: valid
    } cases[] = {
        {"example.net", 23, "xterm-256color", ""},
        {"::1", 2323, std::string(64, 'v'), ""},
        {std::string(255, 'h'), 1, "x", ""},
        {std::string(256, 'h'), 23, "x", host_rule},
        {" example.net", 23, "x", host_rule},
        {"exa mple", 23, "x", host_rule},
        {"exa\u00a0mple", 23, "x", host_rule},
        {"exa\u0085mple", 23, "x", host_rule},
        {"exa\x01mple", 23, "x", host_rule},
        {"", 0, "", host_rule},
        {"host", 0, "", "port must be between 1 and 65535"},
        {"host", 23, "", type_rule},
        {"host", 23, std::string(65, 'v'), type_rule},
        {"host", 23, "xterm 256", type_rule},
        {"host", 23, "xterm\x7f", type_rule},
    };
    for (const auto& c : cases) {
        TelnetTarget target;
        target.host = c.host;
        target.port = c.port;
        target.terminal_type = c.type;
        const auto result = validate_telnet_target(target);
        if (c.failure.empty()) {
            EXPECT_TRUE(result) << c.host;
        } else {
            ASSERT_FALSE(result) << c.host;
            EXPECT_EQ(result.error().message(), "Telnet target is invalid: " + c.failure) << c.host;
        }
    }
    EXPECT_EQ(validate_terminal_dimension(65535), std::uint16_t{65535});
    EXPECT_EQ(validate_terminal_dimension(0).error().text(), "terminal dimensions must be between 1 and 65535");
    EXPECT_FALSE(validate_terminal_dimension(70000));
    EXPECT_EQ(validate_nonzero_dimensions(80, 0).error().text(), "terminal dimensions must be non-zero");
    EXPECT_TRUE(validate_nonzero_dimensions(1, 1));
}

TEST(TelnetErrorTest, Texts) {
    EXPECT_EQ(TelnetError::connect_timeout().message(), "Telnet connection timed out");
    EXPECT_EQ(TelnetError::cancelled().message(), "Telnet session was cancelled");
    EXPECT_EQ(TelnetError::network(IoError::from_errno(ECONNREFUSED)).message(),
              "Telnet network error: Connection refused (os error 111)");
}

}  // namespace
}  // namespace vorlinth_telnet
