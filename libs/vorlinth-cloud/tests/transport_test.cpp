/*
 * Runs the provider calls against a scripted local server and checks both ends: the result the
 * caller gets and the requests the server recorded. A test scripts replies under a name, calls the
 * address the fake gives for that name, then reads the requests back by the same name. Retry
 * pauses go through the context's replaceable sleep, and its clock can be replaced too, so waits
 * and deadlines are tested without real delays. The tests also cover how replies become errors,
 * header and form encoding, the body limit and the refusal of plain HTTP.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "provider_fake.hpp"
#include "test_support/ports.hpp"
#include "cloud_test_print.hpp"
#include "vorlinth_cloud/call_context.hpp"

namespace {

using namespace vorlinth_cloud;
using vorlinth_cloud_tests::ProviderFake;
using nlohmann::json;
using std::chrono::milliseconds;

// A fake server, its client and a run's context whose waits are recorded
// instead of slept.
class ProviderTransport : public ::testing::Test {
protected:
    ProviderFake fake;
    // Must stay below fake: members are initialised in declaration order, and this one is made
    // from it.
    ProviderClient client = fake.client();
    // Calls see a change made while they run, so a test can cancel from inside a wait.
    std::atomic<bool> cancel{false};
    std::vector<milliseconds> waits;

    // The context's sleep writes into this fixture, so a context must not outlive its test. The
    // deadline is an hour away and plays no part unless a test replaces it.
    CloudCallContext context() {
        CloudCallContext c(client, "tok-123", cancel, std::chrono::steady_clock::now() + std::chrono::hours(1));
        c.sleep = [this](milliseconds wait) { waits.push_back(wait); };
        c.endpoints.azure_resource_manager = fake.base();
        return c;
    }
};

using AuthorizedGet = std::expected<std::string, CloudError> (*)(const CloudCallContext&, std::string_view);

TEST_F(ProviderTransport, SixThrottledRepliesGiveThrottledAfterTheFiveWaits) {
    for (const auto& [name, get] : {std::pair<std::string, AuthorizedGet>{"digitalocean", &digitalocean_get},
                                    std::pair<std::string, AuthorizedGet>{"azure", &azure_arm_get}}) {
        // Both providers share this list; without the reset the second pass would compare ten
        // waits with five.
        waits.clear();
        // This single scripted reply answers all six attempts.
        fake.script(name, json::array({{{"status", 429}, {"body", R"({"id":"too_many_requests"})"}}}));
        auto got = get(context(), fake.url(name, "/v2/droplets"));
        ASSERT_FALSE(got.has_value()) << name;
        EXPECT_EQ(got.error(), CloudError(CloudError::Throttled{})) << got.error().debug();
        // The wait doubles each time and none follows the last attempt, so six requests have five
        // waits, 15.5 seconds in all.
        EXPECT_EQ(waits, (std::vector<milliseconds>{milliseconds(500), milliseconds(1000), milliseconds(2000),
                                                    milliseconds(4000), milliseconds(8000)}));
        const auto requests = fake.requests(name);
        ASSERT_EQ(requests.size(), 6u) << name;
        // Retries must carry the token and the user agent too, not just the first attempt.
        for (const auto& r : requests) {
            EXPECT_EQ(r.header("authorization"), "Bearer tok-123");
            EXPECT_EQ(r.header("user-agent"), "VORLINTH cloud-sync");
        }
        if (name == "digitalocean") {
            EXPECT_EQ(requests[0].header("accept"), "application/json");
        }
    }
}

TEST_F(ProviderTransport, SixUnavailableRepliesWithoutAnIdAreUnreadable) {
    fake.script("busy", json::array({{{"status", 503}, {"body", R"({"message":"try later"})"}}}));
    auto got = digitalocean_get(context(), fake.url("busy"));
    ASSERT_FALSE(got);
    // A 503 is retried like a 429, but once the attempts are used up its body decides the error.
    // This one has a message and no id, so the result is not Throttled.
    EXPECT_EQ(got.error(), CloudError(CloudError::UnreadableReply{}));
    EXPECT_EQ(waits.size(), 5u);
    EXPECT_EQ(fake.requests("busy").size(), 6u);
}

TEST_F(ProviderTransport, AThrottledRequestThatThenSucceedsGivesTheBody) {
    fake.script("later", json::array({{{"status", 503}}, {{"status", 429}}, {{"status", 200}, {"body", "[1,2]"}}}));
    auto got = azure_arm_get(context(), fake.url("later"));
    ASSERT_TRUE(got) << got.error().debug();
    EXPECT_EQ(*got, "[1,2]");
    // The two statuses share one sequence of waits: 500 ms after the 503, 1000 ms after the 429,
    // and then the 200 ends the retries.
    EXPECT_EQ(waits, (std::vector<milliseconds>{milliseconds(500), milliseconds(1000)}));
}

TEST_F(ProviderTransport, AnyStatusButTwoHundredIsAFailedReply) {
    // A 202 counts as a failure although it is in the success range, and its id and message are
    // passed on as a provider error.
    fake.script("accepted", json::array({{{"status", 202}, {"body", R"({"id":"gone","message":"m"})"}}}));
    fake.script("nocontent", json::array({{{"status", 204}}}));
    fake.script("moved", json::array({{{"status", 301}, {"headers", {{"Location", "/elsewhere"}}}}}));
    fake.script("broken", json::array({{{"status", 500}, {"body", R"({"id":"server_error","message":"oops"})"}}}));
    fake.script("refused", json::array({{{"status", 401}, {"body", "<html>no</html>"}}}));
    EXPECT_EQ(digitalocean_get(context(), fake.url("accepted")).error(),
              CloudError(CloudError::Provider{"gone", "m"}));
    EXPECT_EQ(azure_arm_get(context(), fake.url("nocontent")).error(), CloudError(CloudError::UnreadableReply{}));
    EXPECT_EQ(digitalocean_get(context(), fake.url("moved")).error(), CloudError(CloudError::UnreadableReply{}));
    EXPECT_EQ(digitalocean_get(context(), fake.url("broken")).error(),
              CloudError(CloudError::Provider{"server_error", "oops"}));
    // The 401 alone decides this error; the body is HTML and gives no id to read.
    EXPECT_EQ(digitalocean_get(context(), fake.url("refused")).error(),
              CloudError(CloudError::InvalidCredentials{""}));
    // None of these statuses is retried, not even the 500.
    EXPECT_TRUE(waits.empty());
    EXPECT_TRUE(fake.requests("elsewhere").empty());  // redirects are not followed
}

TEST_F(ProviderTransport, APassedDeadlineOrASetFlagSendsNothing) {
    CloudCallContext late = context();
    late.deadline = std::chrono::steady_clock::now() - milliseconds(1);
    fake.script("late", json::array({{{"status", 200}}}));
    EXPECT_EQ(digitalocean_get(late, fake.url("late")).error(), CloudError(CloudError::TimedOut{}));
    CloudCallContext exactly = context();
    const auto moment = std::chrono::steady_clock::now();
    // The clock stands still exactly on the deadline, which shows that reaching it already counts
    // as passed.
    exactly.deadline = moment;
    exactly.now = [moment] { return moment; };
    EXPECT_EQ(azure_arm_get(exactly, fake.url("late")).error(), CloudError(CloudError::TimedOut{}));
    cancel = true;
    // This context has an hour left, so the flag alone stops the call.
    EXPECT_EQ(azure_arm_get(context(), fake.url("late")).error(), CloudError(CloudError::Cancelled{}));
    EXPECT_TRUE(fake.requests("late").empty());
}

TEST_F(ProviderTransport, AFlagSetDuringTheWaitIsNoticedBeforeTheNextAttempt) {
    fake.script("wait", json::array({{{"status", 429}}}));
    CloudCallContext c = context();
    // The flag is set after the first reply, inside the wait. One wait and one request then show
    // that it is read again before a second attempt.
    c.sleep = [this](milliseconds wait) {
        waits.push_back(wait);
        cancel = true;
    };
    EXPECT_EQ(digitalocean_get(c, fake.url("wait")).error(), CloudError(CloudError::Cancelled{}));
    EXPECT_EQ(waits.size(), 1u);
    EXPECT_EQ(fake.requests("wait").size(), 1u);
    // The deadline is read from the injected clock after each wait too.
    cancel = false;
    auto now = std::chrono::steady_clock::now();
    CloudCallContext timed = context();
    timed.deadline = now + std::chrono::seconds(60);
    timed.now = [&now] { return now; };
    // Sleeping only moves the captured clock. The first wait of 500 ms becomes 100 seconds, beyond
    // the 60-second deadline, so no second request goes out.
    timed.sleep = [&now](milliseconds wait) { now += wait * 200; };
    fake.script("clock", json::array({{{"status", 503}}}));
    EXPECT_EQ(azure_arm_get(timed, fake.url("clock")).error(), CloudError(CloudError::TimedOut{}));
    EXPECT_EQ(fake.requests("clock").size(), 1u);
}

TEST_F(ProviderTransport, OnlyTheExactHeaderHostIsLeftOut) {
    fake.script("hosts", json::array({{{"status", 200}}}));
    // The lower-case spelling is dropped and the server sees the host and port of the URL; the
    // capitalised one in the next call replaces them.
    ASSERT_TRUE(provider_get(client, fake.url("hosts"), {{"host", "evil.test"}, {"x-one", "1"}}));
    ASSERT_TRUE(provider_get(client, fake.url("hosts"), {{"Host", "named.test"}, {"x-two", ""}}));
    const auto requests = fake.requests("hosts");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].header("host"), "127.0.0.1:" + std::to_string(fake.server().port()));
    EXPECT_EQ(requests[0].header("x-one"), "1");
    EXPECT_EQ(requests[1].header("host"), "named.test");
    EXPECT_EQ(requests[1].header("x-two"), "");
}

TEST_F(ProviderTransport, AHeaderThatCouldAddAnotherIsRefusedUnsent) {
    fake.script("inject", json::array({{{"status", 200}}}));
    // In turn: a line break that would start a second header, a space in a name, an empty name,
    // and a NUL in a value. The last string needs its explicit length of 3, as a plain literal
    // would end at the NUL.
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"authorization", "Bearer a\r\nx-evil: 1"}, {"bad name", "v"}, {"", "v"}, {"x", std::string("a\0b", 3)}}) {
        auto got = provider_get(client, fake.url("inject"), {{name, value}});
        ASSERT_FALSE(got);
        // The error names the request stage: the call fails before the server sees anything.
        EXPECT_EQ(got.error(), CloudError(CloudError::Network{"request"}));
    }
    EXPECT_TRUE(fake.requests("inject").empty());
}

TEST_F(ProviderTransport, TheFormBodyIsPercentEncodedByteByByte) {
    fake.script("form", json::array({{{"status", 200}, {"body", "ok"}}}));
    auto got = provider_post_form(client, fake.url("form", "/token"),
                                  {{"a key", "x/y~z-_.+"}, {"k", "é&="}, {"empty", ""}});
    ASSERT_TRUE(got) << got.error().debug();
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, "ok");
    const auto requests = fake.requests("form");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    // The pairs keep the order given and an empty value keeps its equals sign. Escaping & and =
    // inside a value stops it from splitting into further pairs, and a literal plus becomes %2B
    // because form readers take a bare plus as a space.
    EXPECT_EQ(requests[0].body, "a%20key=x%2Fy~z-_.%2B&k=%C3%A9%26%3D&empty=");
    EXPECT_EQ(requests[0].header("content-type"), "application/x-www-form-urlencoded");
    // The byte FF cannot occur in UTF-8, so the encoder must work on raw bytes and not on decoded
    // characters.
    EXPECT_EQ(percent_encode("AZaz09-._~ !*'()%\x7f\xff"), "AZaz09-._~%20%21%2A%27%28%29%25%7F%FF");
}

TEST_F(ProviderTransport, ATimeOutBeforeTheHeadersIsTimedOutAndOneDuringTheBodyANetworkFailure) {
    // Long enough for a handshake on a loaded machine, far shorter than the stalls.
    ProviderClient quick = fake.client(milliseconds(5000));
    fake.script("stall", json::array({{{"status", 200}, {"body", "late"}, {"stall_before_headers", 30}}}));
    fake.script("midway", json::array({{{"status", 200}, {"body", std::string(4096, 'b')}, {"stall_mid_body", 30}}}));
    auto stalled = provider_get(quick, fake.url("stall"), {});
    ASSERT_FALSE(stalled);
    EXPECT_EQ(stalled.error(), CloudError(CloudError::TimedOut{}));
    auto midway = provider_get(quick, fake.url("midway"), {});
    ASSERT_FALSE(midway);
    // The same time limit gives another error here because the headers had already arrived; a
    // caller that handles only TimedOut does not catch this case.
    EXPECT_EQ(midway.error(), CloudError(CloudError::Network{"body"}));
}

TEST_F(ProviderTransport, ABodyLargerThanThirtyTwoMebibytesIsANetworkFailure) {
    // The two sizes lie one MiB on either side of the limit. The oversized reply is fetched first
    // so that the second call also tests the client after a failure.
    fake.script("huge", json::array({{{"status", 200}, {"stream_mib", 33}}}));
    fake.script("large", json::array({{{"status", 200}, {"stream_mib", 31}}}));
    auto huge = provider_get(client, fake.url("huge"), {});
    ASSERT_FALSE(huge);
    EXPECT_EQ(huge.error(), CloudError(CloudError::Network{"body"}));
    // The client is usable again afterwards, and a body under the cap is whole.
    auto large = provider_get(client, fake.url("large"), {});
    ASSERT_TRUE(large) << large.error().debug();
    EXPECT_EQ(large->body.size(), 31u * 1024 * 1024);
}

TEST_F(ProviderTransport, NoListenerIsAConnectFailureAndPlainHttpIsNeverSent) {
    // Nothing listens on this port, so the connection itself fails.
    const std::uint16_t port = test_support::free_loopback_port();
    auto refused = provider_get(client, "https://127.0.0.1:" + std::to_string(port) + "/x", {});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), CloudError(CloudError::Network{"connect"}));
    // This uses the fake server's own port, so a request sent in plain text would have somewhere
    // to arrive. The error is from the request stage, not the connect stage.
    auto plain = provider_get(client, "http://127.0.0.1:" + std::to_string(fake.server().port()) + "/plain", {});
    ASSERT_FALSE(plain);
    EXPECT_EQ(plain.error(), CloudError(CloudError::Network{"request"}));
    EXPECT_TRUE(fake.requests("plain").empty());
    // A server whose certificate is not trusted is not talked to.
    auto untrusted = build_provider_client();
    ASSERT_TRUE(untrusted);
    auto unverified = provider_get(*untrusted, fake.url("plain"), {});
    ASSERT_FALSE(unverified);
    EXPECT_EQ(unverified.error(), CloudError(CloudError::Network{"connect"}));
    EXPECT_TRUE(fake.requests("plain").empty());
}

TEST_F(ProviderTransport, TheSubscriptionCheckReadsTheSubscriptionOnceItsIdPasses) {
    // The body is deliberately not JSON: the check passes on the status 200 without needing to
    // parse it.
    fake.script("subscriptions", json::array({{{"status", 200}, {"body", "not even json"}}}));
    CloudCallContext c = context();
    c.subscription = "00000000-1111-2222-3333-444444444444";
    EXPECT_TRUE(check_azure_subscription(c));
    const auto requests = fake.requests("subscriptions");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/subscriptions/00000000-1111-2222-3333-444444444444?api-version=2022-12-01");
    EXPECT_EQ(requests[0].header("authorization"), "Bearer tok-123");
    // The slash, space and question mark could change the path or query the id is placed in. These
    // ids, the empty one and the one of 129 characters are refused before sending, so the request
    // count below stays at one.
    for (const std::string& bad : std::vector<std::string>{"", "a/b", "a b", "x?y", std::string(129, 'a')}) {
        c.subscription = bad;
        EXPECT_EQ(check_azure_subscription(c).error(), CloudError(CloudError::Configuration{"subscription"})) << bad;
    }
    EXPECT_EQ(fake.requests("subscriptions").size(), 1u);
    fake.script("subscriptions", json::array({{{"status", 404},
                                               {"body", R"({"error":{"code":"SubscriptionNotFound","message":"x"}})"}}}));
    c.subscription = "missing-sub";
    // A subscription the provider does not know gives the same error as a malformed id, so callers
    // cannot tell the two apart by it.
    EXPECT_EQ(check_azure_subscription(c).error(), CloudError(CloudError::Configuration{"subscription"}));
}

}  // namespace
