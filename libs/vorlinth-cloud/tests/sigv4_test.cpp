/*
 * Checks the request signer against fixed answers, from the finished authorization header down to
 * the texts, the signing key and the HMAC behind it. The tests share one input, built by
 * suite_input with a constant request time, so each digest can be compared as a constant. A wrong
 * signature does not tell which step went wrong, so the canonical request and the string to sign
 * are compared on their own as well. Nothing is sent over the network.
 */
#include <gtest/gtest.h>

#include "vorlinth_cloud/aws/sigv4.hpp"

namespace {

using namespace vorlinth_cloud::aws;

// The published Signature Version 4 test suite's credentials and request.
constexpr std::string_view kSuiteKeyId = "AKIDEXAMPLE";
constexpr std::string_view kSuiteSecret = "wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY";

// The request time is a fixed text because both the credential scope and the signature depend on
// it: 20150830T123600Z gives the scope date 20150830.
SigningInput suite_input(Pairs query) {
    SigningInput input;
    input.host = "example.amazonaws.com";
    input.region = "us-east-1";
    input.service = "service";
    input.query = std::move(query);
    input.request_time = "20150830T123600Z";
    return input;
}

// Needs the authorization header to come last in a non-empty list. The search runs from the end
// because Credential= and SignedHeaders= stand before the signature, and the hex digest has no
// equals sign of its own.
std::string signature_of(const Pairs& headers) {
    const std::string& authorization = headers.back().second;
    return authorization.substr(authorization.rfind('=') + 1);
}

TEST(SigV4, MatchesThePublishedSuite) {
    struct Case {
        std::string name;
        Pairs query;
        std::string signature;
    };
    // The second case gives its names in reverse order. The third repeats one name, so the values
    // decide: Value1 goes before value2, since upper-case letters have the smaller byte values.
    const std::vector<Case> cases = {
        {"get-vanilla", {}, "5fa00fa31553b73ebf1942676e86291e8372ff2a2260956d9b8aae1d763fbf31"},
        {"get-vanilla-query-order-key-case",
         {{"Param2", "value2"}, {"Param1", "value1"}},
         "b97d918cfa904a5beff61c982a1b6f458b799221646efd99d3219ec94cdf2500"},
        {"get-vanilla-query-order-key",
         {{"Param1", "value2"}, {"Param1", "Value1"}},
         "eedbc4e291e521cf13422ffca22be7d2eb8146eecf653089df300a15b2382bd1"},
    };
    for (const auto& c : cases) {
        const Pairs headers = sign_sigv4(suite_input(c.query), kSuiteKeyId, kSuiteSecret);
        // An assertion, not an expectation: with fewer headers the indexing below would run past
        // the end.
        ASSERT_EQ(headers.size(), 3u);
        EXPECT_EQ(headers[0], (std::pair<std::string, std::string>{"host", "example.amazonaws.com"}));
        EXPECT_EQ(headers[1], (std::pair<std::string, std::string>{"x-amz-date", "20150830T123600Z"}));
        EXPECT_EQ(headers[2].first, "authorization");
        EXPECT_EQ(headers[2].second, "AWS4-HMAC-SHA256 Credential=AKIDEXAMPLE/20150830/us-east-1/service/aws4_request, "
                                     "SignedHeaders=host;x-amz-date, Signature=" +
                                         c.signature)
            << c.name;
    }
}

TEST(SigV4, TheCanonicalRequestOfTheSuitesVanillaGet) {
    // The empty third line is the empty query and the later blank line ends the headers; the last
    // line is the SHA-256 of an empty body.
    EXPECT_EQ(canonical_request(suite_input({})),
              "GET\n/\n\nhost:example.amazonaws.com\nx-amz-date:20150830T123600Z\n\nhost;x-amz-date\n"
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // The last line is the SHA-256 of the canonical request compared above.
    EXPECT_EQ(string_to_sign(suite_input({})),
              "AWS4-HMAC-SHA256\n20150830T123600Z\n20150830/us-east-1/service/aws4_request\n"
              "bb579772317eb040ac9ed261061d46c1f17a8133879d6129b6e1c25292927e63");
    EXPECT_EQ(hex_lower(sha256({})), kEmptyPayloadHash);
    // The signing key of the suite's documented example (iam, 20150830).
    EXPECT_EQ(hex_lower(sigv4_signing_key(kSuiteSecret, "20150830", "us-east-1", "iam")),
              "c4afb1cc5771d871763a393e44b703571b55cc28424d1a5e86da6ed3c154a4b9");
}

TEST(SigV4, QueryParametersAreSortedAndEncodedAlikeForTheUrlAndTheSignature) {
    EXPECT_EQ(canonical_query_string({{"Version", "2016-11-15"}, {"Action", "DescribeInstances"}, {"MaxResults", "1000"}}),
              "Action=DescribeInstances&MaxResults=1000&Version=2016-11-15");
    EXPECT_EQ(canonical_query_string({{"Version", "2016-11-15"},
                                      {"Action", "DescribeInstances"},
                                      {"MaxResults", "1000"},
                                      {"NextToken", "a/b+c=="}}),
              "Action=DescribeInstances&MaxResults=1000&NextToken=a%2Fb%2Bc%3D%3D&Version=2016-11-15");
    SigningInput input = suite_input({{"NextToken", "a/b+c="}});
    // The line breaks on both sides show that the encoded query fills its whole line, with the
    // equals sign escaped once as %3D.
    EXPECT_NE(canonical_request(input).find("\nNextToken=a%2Fb%2Bc%3D\n"), std::string::npos);
    // Each UTF-8 byte is escaped by itself, so é becomes %C3%A9. A space is %20, not a plus sign,
    // and the asterisk is escaped although some encoders leave it.
    EXPECT_EQ(aws_uri_encode("a b/é~-._*"), "a%20b%2F%C3%A9~-._%2A");
    EXPECT_EQ(canonical_query_string({}), "");
}

TEST(SigV4, ASessionTokenIsASignedHeaderNotAQueryParameter) {
    SigningInput input = suite_input({{"Action", "DescribeRegions"}});
    input.extra_headers = {{"x-amz-security-token", "  tok/en+  with  spaces  "}};
    const Pairs headers = sign_sigv4(input, kSuiteKeyId, kSuiteSecret);
    ASSERT_EQ(headers.size(), 4u);
    EXPECT_EQ(headers[2].first, "x-amz-security-token");
    // The header to send keeps its outer spaces; they are trimmed only in the canonical text
    // checked below.
    EXPECT_EQ(headers[2].second, "  tok/en+  with  spaces  ");
    EXPECT_NE(headers[3].second.find("SignedHeaders=host;x-amz-date;x-amz-security-token,"), std::string::npos);
    const std::string canonical = canonical_request(input);
    EXPECT_NE(canonical.find("\nx-amz-security-token:tok/en+  with  spaces\n"), std::string::npos) << canonical;
    EXPECT_EQ(canonical.find("X-Amz-Security-Token"), std::string::npos);
    // The same request without the token must sign differently, which shows that the signature
    // covers the token.
    EXPECT_NE(signature_of(headers), signature_of(sign_sigv4(suite_input({{"Action", "DescribeRegions"}}),
                                                             kSuiteKeyId, kSuiteSecret)));
}

TEST(SigV4, HmacHashesKeysLongerThanABlockFirst) {
    // RFC 4231 test case 6: a 131-byte key.
    const std::vector<std::uint8_t> key(131, 0xaa);
    const std::string message = "Test Using Larger Than Block-Size Key - Hash Key First";
    EXPECT_EQ(hex_lower(hmac_sha256(key, {reinterpret_cast<const std::uint8_t*>(message.data()), message.size()})),
              "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
}

}  // namespace
