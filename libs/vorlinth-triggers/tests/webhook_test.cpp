// Webhooks posted to a real HTTP and HTTPS server on 127.0.0.1.
#include "vorlinth_triggers/webhook.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "action_fixtures.hpp"
#include "webhook_fixtures.hpp"
#include "test_support/webhook_server.hpp"

namespace vorlinth_triggers {
namespace {

using namespace std::chrono_literals;

// The sends run one after another on this thread, so the server's log keeps the table's order and
// requests[0] belongs to the /status/204 case. Any 2xx tried here comes back as the bare number,
// while 302, 404 and 500 become "HTTP n" errors.
TEST(Webhook, TheAnswersStatusBecomesTheResultAndNoRedirectIsFollowed) {
    test_support::WebhookServer w;
    const WebhookLimits limits;
    const struct {
        std::string path;
        std::expected<std::uint16_t, std::string> result;
    } cases[] = {
        {"/status/204", std::uint16_t{204}},
        {"/status/200", std::uint16_t{200}},
        {"/status/404", std::unexpected(std::string("HTTP 404"))},
        {"/status/500", std::unexpected(std::string("HTTP 500"))},
        {"/redirect", std::unexpected(std::string("HTTP 302"))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(send_trigger_webhook(w.url(c.path), "{\"a\":1}", limits), c.result) << c.path;
    const auto requests = testing::logged_requests(w);
    // Five cases must leave five log entries; following /redirect back to this server would add a
    // sixth. Stopping here on a mismatch also keeps requests[0] from being read out of an empty
    // list.
    ASSERT_EQ(requests.size(), 5u) << "the redirect was not followed";
    EXPECT_EQ(requests[0]["agent"], "VORLINTH/0.3.15");
    EXPECT_EQ(requests[0]["type"], "application/json");
    EXPECT_EQ(requests[0]["body"], "{\"a\":1}");
}

TEST(Webhook, ASilentServerEndsAtTheTimeLimit) {
    test_support::WebhookServer w;
    WebhookLimits limits;
    limits.time_limit = 1s;
    const auto result = send_trigger_webhook(w.url("/silent"), "{}", limits);
    // Has to stop the test on success, because error() may not be called on a result that holds a
    // value.
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().find("timed out"), std::string::npos) << result.error();
}

TEST(Webhook, TheAddressesAccepted) {
    const std::string base = "https://example.test/";
    const struct {
        std::string address;
        std::optional<std::string> accepted;
    } cases[] = {
        {base + std::string(2000 - base.size(), 'a'), base + std::string(2000 - base.size(), 'a')},
        {base + std::string(2001 - base.size(), 'a'), std::nullopt},
        {" \t http://host/x \n", "http://host/x"},
        {"\u3000http://host/x\u00a0", "http://host/x"},
        {"HTTPS://host/x", std::nullopt},
        {"Http://host/x", std::nullopt},
        {"ftp://host/x", std::nullopt},
        {"http://", "http://"},
        {"host/x", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(accepted_webhook_address(c.address), c.accepted) << c.address.substr(0, 40);
    // Blanks around a long address do not count against its length.
    EXPECT_TRUE(accepted_webhook_address("  " + cases[0].address + "  "));
}

TEST(Webhook, AFifthInFlightIsBusyAndTheTrimmedAddressIsUsed) {
    test_support::WebhookServer w;
    TriggerState state;
    const auto rule = vorlinth_domain::Uuid::new_v4();
    // A refused address takes no place in flight: the four starts below still succeed on the same
    // state.
    EXPECT_EQ(spawn_trigger_webhook(state, rule, "HTTPS://127.0.0.1/", "{}"), WebhookStart::Refused);
    EXPECT_EQ(webhook_refusal_note(WebhookStart::Refused), "웹훅 주소는 http:// 또는 https:// 로 시작해야 합니다.");
    // Requests to /hold stay unanswered until release(), so all four are still in flight when the
    // fifth is tried.
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(spawn_trigger_webhook(state, rule, "  " + w.url("/hold") + "\t", "{}"), WebhookStart::Started) << i;
    EXPECT_EQ(spawn_trigger_webhook(state, rule, w.url("/status/204"), "{}"), WebhookStart::Busy);
    EXPECT_EQ(webhook_refusal_note(WebhookStart::Busy), "보내는 중인 웹훅이 많아 이번에는 건너뛰었습니다.");
    w.release();
    const auto held = testing::wait_for_messages(state.webhook_completions, 4);
    ASSERT_EQ(held.size(), 4u);
    for (const auto& done : held) {
        EXPECT_EQ(done.rule_id, rule);
        EXPECT_EQ(done.result, std::uint16_t{204});
    }
    // A completion can arrive before its place is given back, so the count must reach zero first,
    // or the next start could still be Busy.
    EXPECT_TRUE(testing::wait_for([&] { return state.runners.webhooks_in_flight->load() == 0; }));
    ASSERT_EQ(spawn_trigger_webhook(state, rule, w.url("/status/204"), "{}"), WebhookStart::Started);
    EXPECT_EQ(testing::wait_for_messages(state.webhook_completions, 1).size(), 1u);
}

TEST(Webhook, HttpsChecksTheServersCertificate) {
    test_support::WebhookServer w(true);
    const std::string url = w.url("/status/204");
    WebhookLimits trusted;
    trusted.ca_file = w.cert_pem();
    EXPECT_EQ(send_trigger_webhook(url, "{}", trusted), std::uint16_t{204});
    // Same address and server, but without the server's certificate as CA file, so the connection
    // must fail.
    const auto unknown = send_trigger_webhook(url, "{}", WebhookLimits{});
    ASSERT_FALSE(unknown) << "a certificate no one vouches for";
    // The one entry is the trusted send; the second failed before its request reached the server's
    // log.
    EXPECT_EQ(testing::logged_requests(w).size(), 1u);
}

}  // namespace
}  // namespace vorlinth_triggers
