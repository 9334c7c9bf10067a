/*
 * Checks how EC2 Query API replies become instance records, region lists and CloudError values,
 * using literal XML and no network. A successful body goes to parse_ec2_instances or
 * parse_ec2_regions, which give either a value or UnreadableReply. A failed one takes two steps:
 * parse_ec2_error extracts an optional code and message, then classify_ec2_error weighs them with
 * the HTTP status. The last test covers the request side, where a region name becomes part of a
 * host name and a time becomes a compact UTC stamp. The tests share no state, so their order does
 * not matter.
 */
#include <gtest/gtest.h>

#include "aws/ec2_xml.hpp"
#include "cloud_test_print.hpp"
#include "vorlinth_cloud/aws/ec2.hpp"

namespace {

using namespace vorlinth_cloud;
using namespace vorlinth_cloud::aws;

TEST(Ec2Instances, AnInstanceItemFillsTheRecord) {
    const std::string body = R"(<?xml version="1.0" encoding="UTF-8"?>
<ec2:DescribeInstancesResponse xmlns:ec2="http://ec2.amazonaws.com/doc/2016-11-15/">
  <ec2:requestId>r-1</ec2:requestId>
  <ec2:reservationSet>
    <ec2:item>
      <ec2:reservationId>r-0a</ec2:reservationId>
      <ec2:ownerId>123456789012</ec2:ownerId>
      <ec2:instancesSet>
        <ec2:item>
          <ec2:instanceId> i-0abc </ec2:instanceId>
          <ec2:instanceState><ec2:code>16</ec2:code><ec2:name>running</ec2:name></ec2:instanceState>
          <ec2:dnsName>ec2-1-2-3-4.compute.amazonaws.com</ec2:dnsName>
          <ec2:ipAddress>1.2.3.4</ec2:ipAddress>
          <ec2:privateIpAddress>10.0.0.5</ec2:privateIpAddress>
          <ec2:platformDetails>Linux/UNIX</ec2:platformDetails>
          <ec2:networkInterfaceSet><ec2:item><ec2:privateIpAddress>10.9.9.9</ec2:privateIpAddress>
            <ec2:instanceId>i-deep</ec2:instanceId></ec2:item></ec2:networkInterfaceSet>
          <ec2:tagSet>
            <ec2:item><ec2:key>Name</ec2:key><ec2:value>web &amp; api</ec2:value></ec2:item>
            <ec2:item><ec2:key>env</ec2:key><ec2:value>prod</ec2:value></ec2:item>
            <ec2:item><ec2:key></ec2:key><ec2:value>dropped</ec2:value></ec2:item>
          </ec2:tagSet>
        </ec2:item>
        <ec2:item><ec2:instanceState><ec2:name>stopped</ec2:name></ec2:instanceState></ec2:item>
        <ec2:item><ec2:instanceId/><ec2:tagSet><ec2:item><ec2:key>Name</ec2:key><ec2:value/></ec2:item></ec2:tagSet></ec2:item>
        <ec2:item><ec2:instanceId>i-empty-name</ec2:instanceId>
          <ec2:tagSet><ec2:item><ec2:key>Name</ec2:key><ec2:value/></ec2:item></ec2:tagSet></ec2:item>
      </ec2:instancesSet>
    </ec2:item>
    <ec2:item>
      <ec2:instancesSet><ec2:item><ec2:instanceId>i-late-owner</ec2:instanceId></ec2:item></ec2:instancesSet>
      <ec2:ownerId>999</ec2:ownerId>
    </ec2:item>
  </ec2:reservationSet>
  <ec2:nextToken>next/page+1=</ec2:nextToken>
</ec2:DescribeInstancesResponse>)";
    auto page = parse_ec2_instances(body, "eu-west-1");
    ASSERT_TRUE(page) << page.error().debug();
    // Five instance items go in and three records come out: the item without an instanceId and the
    // one with an empty instanceId are dropped. The check is an ASSERT because the indexing below
    // would run past the end of a shorter vector.
    ASSERT_EQ(page->instances.size(), 3u);
    const CloudInstance& web = page->instances[0];
    // The owner id belongs to the reservation, so the parser has to carry it down into the
    // instances that follow it.
    EXPECT_EQ(web.account, "123456789012");
    // The region is the caller's second argument; nothing in the reply supplies it.
    EXPECT_EQ(web.region, "eu-west-1");
    // The spaces around the id in the reply are trimmed.
    EXPECT_EQ(web.instance_id, "i-0abc");
    EXPECT_EQ(web.state, "running");
    EXPECT_EQ(web.public_dns, "ec2-1-2-3-4.compute.amazonaws.com");
    EXPECT_EQ(web.public_ip, "1.2.3.4");
    EXPECT_EQ(web.private_ip, "10.0.0.5");
    EXPECT_EQ(web.platform, "Linux/UNIX");
    // Tags keep their reply order, and the third one is dropped because its key is empty. The name
    // checked next is the value of the tag keyed Name.
    EXPECT_EQ(web.tags, (std::vector<std::pair<std::string, std::string>>{{"Name", "web & api"}, {"env", "prod"}}));
    EXPECT_EQ(web.name, "web & api");
    EXPECT_EQ(page->instances[1].name, "");  // a Name tag with an empty value is a present, empty name
    EXPECT_TRUE(page->instances[1].name.has_value());
    // An instance with no known owner is still kept, and the previous reservation's 123456789012
    // must not leak into it.
    EXPECT_EQ(page->instances[2].instance_id, "i-late-owner");
    EXPECT_EQ(page->instances[2].account, "");  // its owner came after its instances
    EXPECT_FALSE(page->instances[2].name);
    EXPECT_EQ(page->next_token, "next/page+1=");
}

// The refused bodies cover an empty reply, a wrong root, an unclosed or mismatched tag, a byte
// that is not valid UTF-8, a second root element and plain text. All of them must fail as a whole,
// with no partial page.
TEST(Ec2Instances, AReplyThatIsNotTheExpectedDocumentIsUnreadable) {
    const std::vector<std::string> refused = {
        "",
        "<html><body>oops</body></html>",
        "<DescribeRegionsResponse/>",
        "<DescribeInstancesResponse><reservationSet>",
        "<DescribeInstancesResponse></Other>",
        "<DescribeInstancesResponse>\xff</DescribeInstancesResponse>",
        "<DescribeInstancesResponse/><second/>",
        "not xml at all",
    };
    // error() may only be asked of a failed result, so a body that wrongly parses is mapped to
    // Cancelled, which can never equal the expected UnreadableReply. The test then fails with the
    // body printed.
    for (const auto& body : refused)
        EXPECT_EQ(parse_ec2_instances(body, "r") ? CloudError(CloudError::Cancelled{}) : parse_ec2_instances(body, "r").error(),
                  CloudError(CloudError::UnreadableReply{}))
            << body;
    // A well-formed reply with no reservations is a valid empty page. Its blank nextToken has to
    // read as absent, because a caller that pages while a token is present would otherwise ask
    // again.
    auto empty = parse_ec2_instances("<DescribeInstancesResponse><nextToken>  </nextToken></DescribeInstancesResponse>", "r");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->instances.empty());
    EXPECT_FALSE(empty->next_token);
}

// Entities declared in the DOCTYPE must never expand, since nested ones such as big can grow a
// small body enormously. References that cannot be resolved vanish from the text without failing
// the parse.
TEST(Ec2Xml, OnlyThePredefinedEntitiesAndCharacterReferencesAreResolved) {
    const std::string body = R"(<?xml version="1.0"?>
<!DOCTYPE r [ <!ENTITY boom "EXPANDED"> <!ENTITY big "&boom;&boom;&boom;"> ]>
<!-- a comment --><?pi skipped?>
<Response><Errors><Error><Code>A&lt;&gt;&amp;&quot;&apos;&#65;&#x42;&#x1F600;&boom;&big;&#0;&#xD800;&#99999999;Z</Code>
<Message><![CDATA[<kept &amp; raw>]]></Message></Error></Errors></Response>)";
    auto error = parse_ec2_error(body);
    ASSERT_TRUE(error);
    // The five named entities come first, then &#65; gives A, &#x42; gives B and &#x1F600; gives
    // four UTF-8 bytes. Then boom, big, the null character, the surrogate D800 and the number
    // beyond Unicode's range all yield nothing, leaving the final Z.
    EXPECT_EQ(error->code, "A<>&\"'AB\xF0\x9F\x98\x80Z");
    // CDATA is literal text, so its &amp; stays as five characters.
    EXPECT_EQ(error->message, "<kept &amp; raw>");
    // An ampersand that starts no reference is kept as it is.
    EXPECT_EQ(detail::resolve_xml_references("a&b"), "a&b");
}

TEST(Ec2Errors, TheFirstCodeAndMessageUnderErrorAreRead) {
    auto error = parse_ec2_error(
        "<Response><Errors><Error><Code>AuthFailure</Code><Message>AWS was not able to validate</Message></Error>"
        "<Error><Code>Second</Code><Message>later</Message></Error></Errors><RequestID>x</RequestID></Response>");
    // The comparison is between an optional and a plain Ec2Error, so an empty result fails here
    // without being dereferenced.
    EXPECT_EQ(error, (Ec2Error{"AuthFailure", "AWS was not able to validate"}));
    // Neither the root's name nor the order of Code and Message matters; being under Error does.
    EXPECT_EQ(parse_ec2_error("<ErrorResponse><Error><Message>m</Message><Code>C</Code></Error></ErrorResponse>"),
              (Ec2Error{"C", "m"}));
    EXPECT_FALSE(parse_ec2_error("<Response><Code>NotUnderError</Code></Response>"));
    EXPECT_FALSE(parse_ec2_error("<html>Service Unavailable</html>"));
    // The Code is complete, but the root is never closed, so the whole document is rejected.
    EXPECT_FALSE(parse_ec2_error("<Response><Error><Code>Open</Code></Error>"));
}

// A known code decides before the status does: 401 gives InvalidCredentials for AuthFailure but
// PermissionDenied for OptInRequired. The status alone counts when there is no parsed error. Codes
// match case-sensitively, so authfailure falls through to Provider.
TEST(Ec2Errors, AreClassifiedByCode) {
    struct Case {
        std::uint16_t status;
        std::optional<Ec2Error> error;
        CloudError expected;
    };
    // Longer than the 300 characters that a Provider error keeps, so the last case shows the cut.
    const std::string long_message(500, 'm');
    const std::vector<Case> cases = {
        {403, std::nullopt, CloudError::PermissionDenied{""}},
        {401, std::nullopt, CloudError::PermissionDenied{""}},
        {500, std::nullopt, CloudError::UnreadableReply{}},
        {503, std::nullopt, CloudError::UnreadableReply{}},
        {400, Ec2Error{"Throttling", ""}, CloudError::Throttled{}},
        {400, Ec2Error{"ThrottlingException", ""}, CloudError::Throttled{}},
        {503, Ec2Error{"RequestLimitExceeded", ""}, CloudError::Throttled{}},
        {401, Ec2Error{"AuthFailure", "x"}, CloudError::InvalidCredentials{"AuthFailure"}},
        {400, Ec2Error{"IncompleteSignature", ""}, CloudError::InvalidCredentials{"IncompleteSignature"}},
        {403, Ec2Error{"InvalidClientTokenId", ""}, CloudError::InvalidCredentials{"InvalidClientTokenId"}},
        {403, Ec2Error{"SignatureDoesNotMatch", ""}, CloudError::InvalidCredentials{"SignatureDoesNotMatch"}},
        {403, Ec2Error{"AccessDenied", ""}, CloudError::PermissionDenied{"AccessDenied"}},
        {401, Ec2Error{"OptInRequired", ""}, CloudError::PermissionDenied{"OptInRequired"}},
        {403, Ec2Error{"UnauthorizedOperation", ""}, CloudError::PermissionDenied{"UnauthorizedOperation"}},
        {400, Ec2Error{"ExpiredToken", ""}, CloudError::CredentialsExpired{}},
        {400, Ec2Error{"RequestExpired", ""}, CloudError::CredentialsExpired{}},
        {400, Ec2Error{"authfailure", "case"}, CloudError::Provider{"authfailure", "case"}},
        {400, Ec2Error{"InvalidParameterValue", long_message}, CloudError::Provider{"InvalidParameterValue",
                                                                                    long_message.substr(0, 300)}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(classify_ec2_error(c.status, c.error), c.expected) << c.status << (c.error ? " " + c.error->code : "");
}

// Repeats are kept, so a caller that needs distinct regions must remove them itself. The empty
// name is skipped, and the item under other is ignored because it is not inside regionInfo.
TEST(Ec2Regions, RegionNamesInReplyOrderWithRepeats) {
    auto regions = parse_ec2_regions(
        "<DescribeRegionsResponse><regionInfo><item><regionName>eu-west-1</regionName><regionEndpoint>x"
        "</regionEndpoint></item><item><regionName>us-east-1</regionName></item><item><regionName>eu-west-1"
        "</regionName></item><item><regionName></regionName></item></regionInfo><other><item><regionName>no"
        "</regionName></item></other></DescribeRegionsResponse>");
    ASSERT_TRUE(regions);
    EXPECT_EQ(*regions, (std::vector<std::string>{"eu-west-1", "us-east-1", "eu-west-1"}));
    // Unlike an instance page, a region list with no names is an error, so a successful result has
    // at least one region.
    EXPECT_EQ(parse_ec2_regions("<DescribeRegionsResponse><regionInfo/></DescribeRegionsResponse>").error(),
              CloudError(CloudError::UnreadableReply{}));
    EXPECT_EQ(parse_ec2_regions("<x>").error(), CloudError(CloudError::UnreadableReply{}));
}

// The region is pasted into the host name, so characters such as '/', '@', ':' or '#' could direct
// the request to another host. Upper case, underscores, the empty string and 65 characters are
// refused too.
TEST(Ec2Endpoint, RegionsAreCheckedBeforeTheyBecomeHostNames) {
    EXPECT_EQ(ec2_endpoint_host("ap-northeast-2", "amazonaws.com"), "ec2.ap-northeast-2.amazonaws.com");
    for (std::string_view good : {"us-east-1", "a", "cn-north-1", "us-gov-west-1"})
        EXPECT_TRUE(is_valid_aws_region(good)) << good;
    for (const std::string& bad : std::vector<std::string>{"", "eu-west-1 # main", "x.evil.test/", "a@b", "a:1",
                                                           "EU-WEST-1", "eu_west_1", std::string(65, 'a')})
        EXPECT_FALSE(is_valid_aws_region(bad)) << bad;
    // The extra 900 ms are dropped, not rounded up, so the seconds stay at 00.
    EXPECT_EQ(aws_request_time(std::chrono::system_clock::time_point(std::chrono::seconds(1440938160)) +
                               std::chrono::milliseconds(900)),
              "20150830T123600Z");
}

}  // namespace
