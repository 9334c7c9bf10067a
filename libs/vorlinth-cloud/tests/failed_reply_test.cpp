/*
 * Checks how failed DigitalOcean and Azure replies are mapped to CloudError, along with the
 * identifier check and the error texts. Each reader takes an HTTP status and a raw body, pulls out
 * a code and message if the JSON can be read, and picks an error kind from the two together. The
 * cases sit in tables of status, body and expected error, so a new rule usually needs just a new
 * row. No test keeps state or makes a request.
 */
#include <gtest/gtest.h>

#include "cloud_test_print.hpp"
#include "vorlinth_cloud/call_context.hpp"

namespace {

using namespace vorlinth_cloud;

// One row of either provider's table; the body is raw text so that malformed JSON can be listed
// beside valid replies.
struct FailedReplyCase {
    std::uint16_t status;
    std::string body;
    CloudError expected;
};

// 401, 403 and 429 settle the kind by themselves, and the id merely fills in the detail. For the
// other statuses here a string id gives Provider, even at 204, and a missing or null id gives
// UnreadableReply. A nested id is not picked up: the last row yields top, not deep.
TEST(DigitalOceanFailedReply, IsJudgedByStatusThenId) {
    const std::vector<FailedReplyCase> cases = {
        {401, "not json", CloudError::InvalidCredentials{""}},
        {401, R"({"id":"unauthorized","message":"Unable to authenticate you"})",
         CloudError::InvalidCredentials{"unauthorized"}},
        {403, R"({"id":"forbidden"})", CloudError::PermissionDenied{"forbidden"}},
        {429, "", CloudError::Throttled{}},
        {503, R"({"message":"no id"})", CloudError::UnreadableReply{}},
        {500, R"({"id":"server_error","message":"Server was unable to give you a response."})",
         CloudError::Provider{"server_error", "Server was unable to give you a response."}},
        {204, R"({"id":"x"})", CloudError::Provider{"x", ""}},
        {404, R"({"id":null,"message":"m"})", CloudError::UnreadableReply{}},
        // A body that cannot be read counts as empty: a wrong type, a
        // repeated key, trailing text, another shape.
        {401, R"({"id":5})", CloudError::InvalidCredentials{""}},
        {500, R"({"id":"a","id":"b"})", CloudError::UnreadableReply{}},
        {500, R"({"id":"a"} x)", CloudError::UnreadableReply{}},
        {500, R"(["id"])", CloudError::UnreadableReply{}},
        {500, R"({"other":{"id":"deep"},"id":"top"})", CloudError::Provider{"top", ""}},
    };
    // The status and body are printed on failure because a table row has no name of its own.
    for (const auto& c : cases)
        EXPECT_EQ(read_digitalocean_failure(c.status, c.body), c.expected) << c.status << " " << c.body;
}

// Builds Azure's nested error object. The arguments are inserted without JSON escaping, so a quote
// or backslash in them would make the body unreadable and change what a row tests.
std::string azure_body(std::string_view code, std::string_view message) {
    return std::string(R"({"error":{"code":")") + std::string(code) + R"(","message":")" + std::string(message) +
           R"("}})";
}

// Expiry is tested before the status: ExpiredAuthenticationToken wins even at 200 or 500, and
// InvalidAuthenticationToken counts as expired when its message contains the word in any letter
// case. The subscription codes depend on the status, as SubscriptionNotFound is a Configuration
// error at 404 but a plain Provider error at 400. A repeated key, inside error or at the top,
// makes the body unreadable.
TEST(AzureFailedReply, IsJudgedByCodeAndStatusInTheirOrder) {
    const std::vector<FailedReplyCase> cases = {
        {401, azure_body("InvalidAuthenticationToken", "The access token has EXPIRED."),
         CloudError::CredentialsExpired{}},
        {401, azure_body("InvalidAuthenticationToken", "The signature is bad."),
         CloudError::InvalidCredentials{"InvalidAuthenticationToken"}},
        {401, "", CloudError::InvalidCredentials{""}},
        {400, azure_body("InvalidAuthenticationTokenTenant", "wrong tenant"),
         CloudError::InvalidCredentials{"InvalidAuthenticationTokenTenant"}},
        {400, azure_body("InvalidAuthenticationToken", "Token Expired"), CloudError::CredentialsExpired{}},
        {400, azure_body("ExpiredAuthenticationToken", ""), CloudError::CredentialsExpired{}},
        {500, azure_body("ExpiredAuthenticationToken", "whatever"), CloudError::CredentialsExpired{}},
        {200, azure_body("ExpiredAuthenticationToken", ""), CloudError::CredentialsExpired{}},
        {403, azure_body("SomethingElse", "no"), CloudError::PermissionDenied{"SomethingElse"}},
        {400, azure_body("AuthorizationFailed", "no"), CloudError::PermissionDenied{"AuthorizationFailed"}},
        {400, azure_body("InvalidSubscriptionId", "bad"), CloudError::Configuration{"subscription"}},
        {404, azure_body("InvalidSubscriptionId", "bad"), CloudError::Configuration{"subscription"}},
        {404, azure_body("SubscriptionNotFound", "gone"), CloudError::Configuration{"subscription"}},
        {400, azure_body("SubscriptionNotFound", "gone"), CloudError::Provider{"SubscriptionNotFound", "gone"}},
        {400, azure_body("invalidsubscriptionid", "case"), CloudError::Provider{"invalidsubscriptionid", "case"}},
        {429, azure_body("TooManyRequests", ""), CloudError::Throttled{}},
        {500, "<html>", CloudError::UnreadableReply{}},
        {500, R"({"error":null})", CloudError::UnreadableReply{}},
        {500, R"({"code":"TopLevel"})", CloudError::UnreadableReply{}},
        {500, R"({"error":{"code":"A","code":"B"}})", CloudError::UnreadableReply{}},
        {500, R"({"error":{"code":"A"},"error":{"code":"B"}})", CloudError::UnreadableReply{}},
        {409, azure_body("Conflict", "busy"), CloudError::Provider{"Conflict", "busy"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read_azure_failure(c.status, c.body), c.expected) << c.status << " " << c.body;
}

// Cutting by bytes could split a multi-byte character and leave invalid UTF-8 in the message.
TEST(ProviderFailedReply, TheMessageIsCutToThreeHundredCharactersNotBytes) {
    std::string wide;
    // Each of these characters takes three bytes in UTF-8, so the string is 300 characters but 900
    // bytes long.
    for (int i = 0; i < 300; ++i)
        wide += "가";
    const std::string ascii(301, 'm');
    EXPECT_EQ(read_digitalocean_failure(500, R"({"id":"e","message":")" + ascii + "\"}"),
              CloudError(CloudError::Provider{"e", std::string(300, 'm')}));
    // Exactly 300 characters pass untouched; a limit of 300 bytes would leave 100 of them.
    EXPECT_EQ(read_azure_failure(500, azure_body("E", wide)), CloudError(CloudError::Provider{"E", wide}));
    // The 301st character is removed whole.
    EXPECT_EQ(read_azure_failure(500, azure_body("E", wide + "나")), CloudError(CloudError::Provider{"E", wide}));
}

// The length limit is tested on both sides, 128 accepted and 129 refused. Slashes, question marks
// and percent signs must fail because they would change the meaning of a URL the identifier is
// placed in, and letters outside ASCII are refused as well.
TEST(CloudIdentifier, AcceptsOneToAHundredTwentyEightLettersDigitsHyphensAndDots) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"72f988bf-86f1-41af-91ab-2d7cd011db47", true},
        {"contoso.onmicrosoft.com", true},
        {"my-tenant.example-1", true},
        {std::string(128, 'a'), true},
        {"A", true},
        {"", false},
        {std::string(129, 'a'), false},
        {"a/b", false},
        {"a_b", false},
        {"a b", false},
        {"ténant", false},
        {"a?b", false},
        {"a%2Fb", false},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(is_valid_cloud_identifier(text), valid) << text;
}

// The debug form names the case and quotes its fields, while message() is a sentence for people.
// Changing either wording breaks these exact comparisons.
TEST(CloudErrorText, EveryCaseHasAnEnglishMessageAndADebugForm) {
    EXPECT_EQ(CloudError(CloudError::Network{"body"}).debug(), "Network(\"body\")");
    EXPECT_EQ(CloudError(CloudError::Provider{"c", "m"}).debug(), "Provider { code: \"c\", message: \"m\" }");
    EXPECT_EQ(CloudError(CloudError::Provider{"c", "m"}).message(), "the provider answered with error c: m");
    EXPECT_EQ(CloudError(CloudError::Configuration{"tenant"}).message(), "the cloud settings are incomplete: tenant");
    // An empty code leaves out the parentheses altogether, so the text does not end in "()".
    EXPECT_EQ(CloudError(CloudError::InvalidCredentials{""}).message(), "the provider refused the credentials");
    EXPECT_EQ(CloudError(CloudError::InvalidCredentials{"x"}).message(), "the provider refused the credentials (x)");
    // For these kinds the wording is left open, and just an empty message fails.
    for (const CloudError& e : {CloudError(CloudError::CredentialsExpired{}), CloudError(CloudError::Throttled{}),
                                CloudError(CloudError::UnreadableReply{}), CloudError(CloudError::TooManyInstances{}),
                                CloudError(CloudError::TimedOut{}), CloudError(CloudError::Cancelled{}),
                                CloudError(CloudError::PermissionDenied{"p"})})
        EXPECT_FALSE(e.message().empty()) << e.debug();
}

}  // namespace
