/*
 * Checks the issuer client's rules without a server: the JSON body it sends, how it reads a good
 * reply, how it turns a failed one into an error kind and text, and which settings it refuses when
 * the client is built. The functions are called directly with literal input.
 */
#include <gtest/gtest.h>

#include "vorlinth_ssh/auth/certificate_issuer.hpp"

namespace vorlinth_ssh {
namespace {

using Kind = IssuerErrorKind::Kind;

TEST(IssuerRequestBody, HasSortedKeysAndLeavesOutAnEmptyTtl) {
    // The key loses its surrounding blanks and line end, so a .pub file's text can be passed as it
    // is.
    EXPECT_EQ(issuer_request_body("  ssh-ed25519 AAAA c\n", "alice", "30m"),
              R"({"cert_type":"user","public_key":"ssh-ed25519 AAAA c","ttl":"30m","valid_principals":"alice"})");
    EXPECT_EQ(issuer_request_body("ssh-ed25519 AAAA", "alice", ""),
              R"({"cert_type":"user","public_key":"ssh-ed25519 AAAA","valid_principals":"alice"})");
}

TEST(IssuerResponse, TakesTheTrimmedSignedKeyOfData) {
    EXPECT_EQ(read_issuer_response(R"({"data":{"signed_key":" ssh-ed25519-cert-v01@openssh.com AAAA\n"}})").value(),
              "ssh-ed25519-cert-v01@openssh.com AAAA");
    // In turn: no key, a key that is blank once trimmed, a number, data that is no object, text
    // that is no JSON, and a top-level array.
    for (const char* body : {R"({"data":{}})", R"({"data":{"signed_key":"  "}})", R"({"data":{"signed_key":7}})",
                             R"({"data":"x"})", "not json", R"([1])"}) {
        SCOPED_TRACE(body);
        auto result = read_issuer_response(body);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), IssuerErrorKind::of(Kind::Response));
        EXPECT_EQ(result.error().message(), "issuer response could not be read");
    }
}

TEST(IssuerFailure, IsClassifiedByStatusAndErrorText) {
    struct Case {
        long status;
        std::string body;
        std::string message;
    };
    const std::string long_text(300, 'x');
    const std::vector<Case> cases = {
        {400, R"({"errors":["Unknown ROLE: dev"]})", "issuer mount or role not found"},
        {400, R"({"errors":["no handler for route"]})", "issuer mount or role not found"},
        {400, R"({"errors":["Bad Principal"]})", "issuer rejected the request: Bad Principal"},
        {401, "", "issuer token missing or denied"},
        {403, R"({"errors":["permission denied"]})", "issuer token missing or denied"},
        {404, "", "issuer mount or role not found"},
        {408, "", "issuer timed out"},
        {504, "", "issuer timed out"},
        {422, R"({"errors":["ttl too long"]})", "issuer rejected the request: ttl too long"},
        {500, R"({"errors":["a",7,"b"]})", "HTTP 500: a; b"},
        {500, "<html>oops</html>", "HTTP 500"},
        {503, R"({"errors":["Vault is SEALED"]})", "vault is sealed"},
        {503, R"({"errors":["standby"]})", "HTTP 503: standby"},
        {502, R"({"errors":[")" + long_text + R"("]})", "HTTP 502: " + long_text.substr(0, 200)},
        {502, R"({"errors":["line one\nline\u0085two\u0007"]})",
         "HTTP 502: line oneline"
         "two"},
        {502, R"({"errors":["\u00e9)" + long_text + R"("]})", "HTTP 502: \u00e9" + long_text.substr(0, 199)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body.substr(0, 40));
        EXPECT_EQ(classify_issuer_failure(c.status, c.body).message(), c.message);
    }
    // Compares the kind itself, which the message texts above show only indirectly.
    EXPECT_EQ(classify_issuer_failure(400, R"({"errors":["Bad Principal"]})"),
              IssuerErrorKind::of(Kind::Rejected, "Bad Principal"));
}

TEST(IssuerClient, RefusesPlainAddressesAndEmptyTokensBeforeAnyRequest) {
    SecretString token("s.token");
    struct Case {
        std::string address;
        std::string token;
        std::optional<std::string> ca;
        Kind expected;
    };
    const std::vector<Case> cases = {
        {"http://vault.example:8200", "t", std::nullopt, Kind::Network},
        {"HTTPS://vault.example", "t", std::nullopt, Kind::Network},
        {"https:/", "t", std::nullopt, Kind::Network},
        {"https://vault.example", " \t\n", std::nullopt, Kind::Auth},
        {"https://vault.example", "t", "no certificates here", Kind::TrustRoot},
        {"https://vault.example", "t", "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n",
         Kind::TrustRoot},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address + " / " + c.token);
        auto client = build_issuer_http_client(c.address, "ssh", "dev", "", SecretString(c.token), c.ca);
        ASSERT_FALSE(client);
        EXPECT_EQ(client.error().kind, c.expected);
    }
    // Slashes at the end of the address and around the mount are dropped. The debug text ends in
    // ".." in place of the remaining settings, so the token does not show up in it.
    auto client = build_issuer_http_client("https://vault.example//", "/ssh/", "dev", "5m", token, std::nullopt);
    ASSERT_TRUE(client);
    EXPECT_EQ((*client)->debug(), R"(VaultSigner { address: "https://vault.example", mount: "ssh", role: "dev", .. })");
}

}  // namespace
}  // namespace vorlinth_ssh
