// Webhooks posted to a real HTTP and HTTPS server on 127.0.0.1.
#include "vorlinth_triggers/webhook.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "action_fixtures.hpp"
#include "test_support/https_server.hpp"

namespace vorlinth_triggers {
namespace {

using namespace std::chrono_literals;

// Answers POST /status/<code>, /redirect (302 to /status/204), /hold (204
// once the file "release" exists) and /silent (nothing for a minute), and
// logs each request as one JSON line in "requests.log". With "tls" as its
// last argument it serves HTTPS.
constexpr const char* kWebhookServer = R"(import json, os, ssl, sys, threading, time
from http.server import ThreadingHTTPServer, BaseHTTPRequestHandler
port, key, cert, folder, mode = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5]
lock = threading.Lock()
def wait_for(name, limit):
    end = time.time() + limit
    while not os.path.exists(os.path.join(folder, name)) and time.time() < end:
        time.sleep(0.02)
class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", 0))).decode()
        with lock, open(os.path.join(folder, "requests.log"), "a") as log:
            log.write(json.dumps({"path": self.path, "agent": self.headers.get("User-Agent"),
                                  "type": self.headers.get("Content-Type"), "body": body}) + "\n")
        if self.path == "/redirect":
            self.send_response(302)
            self.send_header("Location", "/status/204")
        elif self.path == "/hold":
            wait_for("release", 120)
            self.send_response(204)
        elif self.path == "/silent":
            wait_for("never", 60)
            return
        else:
            self.send_response(int(self.path.rsplit("/", 1)[1]))
        self.send_header("Content-Length", "0")
        self.end_headers()
    def log_message(self, *args):
        pass
server = ThreadingHTTPServer(("127.0.0.1", port), Handler)
if mode == "tls":
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
server.serve_forever()
)";

struct WebhookServer {
    explicit WebhookServer(std::string mode = "plain") : server(kWebhookServer, {std::move(mode)}) {}
    std::string url(std::string_view path) const {
        return "http://127.0.0.1:" + std::to_string(server.port()) + std::string(path);
    }
    std::vector<nlohmann::json> requests() const {
        std::vector<nlohmann::json> out;
        const auto log = server.folder() / "requests.log";
        if (!std::filesystem::exists(log)) return out;
        std::istringstream lines(test_support::read_file(log));
        for (std::string line; std::getline(lines, line);)
            out.push_back(nlohmann::json::parse(line));
        return out;
    }
    test_support::HttpsServer server;
};

TEST(Webhook, TheAnswersStatusBecomesTheResultAndNoRedirectIsFollowed) {
    WebhookServer w;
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
    const auto requests = w.requests();
    ASSERT_EQ(requests.size(), 5u) << "the redirect was not followed";
    EXPECT_EQ(requests[0]["agent"], "VORLINTH/0.3.15");
    EXPECT_EQ(requests[0]["type"], "application/json");
    EXPECT_EQ(requests[0]["body"], "{\"a\":1}");
}

TEST(Webhook, ASilentServerEndsAtTheTimeLimit) {
    WebhookServer w;
    WebhookLimits limits;
    limits.time_limit = 1s;
    const auto result = send_trigger_webhook(w.url("/silent"), "{}", limits);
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
    WebhookServer w;
    TriggerState state;
    const auto rule = vorlinth_domain::Uuid::new_v4();
    EXPECT_EQ(spawn_trigger_webhook(state, rule, "HTTPS://127.0.0.1/", "{}"), WebhookStart::Refused);
    EXPECT_EQ(webhook_refusal_note(WebhookStart::Refused), "웹훅 주소는 http:// 또는 https:// 로 시작해야 합니다.");
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(spawn_trigger_webhook(state, rule, "  " + w.url("/hold") + "\t", "{}"), WebhookStart::Started) << i;
    EXPECT_EQ(spawn_trigger_webhook(state, rule, w.url("/status/204"), "{}"), WebhookStart::Busy);
    EXPECT_EQ(webhook_refusal_note(WebhookStart::Busy), "보내는 중인 웹훅이 많아 이번에는 건너뛰었습니다.");
    test_support::write_file(w.server.folder() / "release", "");
    const auto held = testing::wait_for_messages(state.webhook_completions, 4);
    ASSERT_EQ(held.size(), 4u);
    for (const auto& done : held) {
        EXPECT_EQ(done.rule_id, rule);
        EXPECT_EQ(done.result, std::uint16_t{204});
    }
    EXPECT_TRUE(testing::wait_for([&] { return state.runners.webhooks_in_flight->load() == 0; }));
    ASSERT_EQ(spawn_trigger_webhook(state, rule, w.url("/status/204"), "{}"), WebhookStart::Started);
    EXPECT_EQ(testing::wait_for_messages(state.webhook_completions, 1).size(), 1u);
}

TEST(Webhook, HttpsChecksTheServersCertificate) {
    WebhookServer w("tls");
    const std::string url = "https://127.0.0.1:" + std::to_string(w.server.port()) + "/status/204";
    WebhookLimits trusted;
    trusted.ca_file = w.server.cert_pem();
    EXPECT_EQ(send_trigger_webhook(url, "{}", trusted), std::uint16_t{204});
    const auto unknown = send_trigger_webhook(url, "{}", WebhookLimits{});
    ASSERT_FALSE(unknown) << "a certificate no one vouches for";
    EXPECT_EQ(w.requests().size(), 1u);
}

}  // namespace
}  // namespace vorlinth_triggers
