#include <gtest/gtest.h>

#include <atomic>

#include "cloud_test_print.hpp"
#include "ec2_fake.hpp"
#include "vorlinth_cloud/aws/ec2.hpp"

namespace {

using namespace vorlinth_cloud;
using namespace vorlinth_cloud::aws;
using nlohmann::json;
using std::chrono::milliseconds;
using vorlinth_cloud_tests::Ec2Fake;

std::string ec2_instance_xml(const std::string& id) {
    return "<item><instanceId>" + id + "</instanceId><instanceState><name>running</name></instanceState></item>";
}

// One DescribeInstances page: the instances in one reservation, and a token.
std::string ec2_page_xml(const std::vector<std::string>& ids, const std::string& token = "") {
    std::string body = "<DescribeInstancesResponse xmlns=\"http://ec2.amazonaws.com/doc/2016-11-15/\">"
                       "<reservationSet><item><ownerId>111122223333</ownerId><instancesSet>";
    for (const auto& id : ids)
        body += ec2_instance_xml(id);
    body += "</instancesSet></item></reservationSet>";
    if (!token.empty()) body += "<nextToken>" + token + "</nextToken>";
    return body + "</DescribeInstancesResponse>";
}

std::string ec2_error_xml(const std::string& code, const std::string& message = "m") {
    return "<Response><Errors><Error><Code>" + code + "</Code><Message>" + message +
           "</Message></Error></Errors></Response>";
}

std::string ec2_regions_xml(const std::vector<std::string>& names) {
    std::string body = "<DescribeRegionsResponse><regionInfo>";
    for (const auto& name : names)
        body += "<item><regionName>" + name + "</regionName></item>";
    return body + "</regionInfo></DescribeRegionsResponse>";
}

json ec2_reply(int status, const std::string& body) {
    return {{"status", status}, {"body", body}};
}

std::vector<std::string> ec2_ids(const CloudInventory& inventory) {
    std::vector<std::string> ids;
    for (const auto& instance : inventory.instances)
        ids.push_back(instance.region + "/" + instance.instance_id);
    return ids;
}

class Ec2Client : public ::testing::Test {
protected:
    Ec2Fake fake{{"us-east-1", "eu-west-1", "ap-northeast-2"}};
    ProviderClient client = fake.client();
    AwsCredentials credentials = test_credentials(std::string(vorlinth_cloud_tests::kEc2TestSecret));
    std::atomic<bool> cancel{false};
    std::vector<milliseconds> waits;

    static AwsCredentials test_credentials(const std::string& secret) {
        AwsCredentials c;
        c.access_key_id = std::string(vorlinth_cloud_tests::kEc2TestKeyId);
        c.secret_access_key = vorlinth_secrets::SecretBuffer(secret);
        return c;
    }

    Ec2RequestContext context() {
        Ec2RequestContext c(client, credentials, cancel, std::chrono::steady_clock::now() + std::chrono::hours(1));
        c.endpoint_domain = std::string(vorlinth_cloud_tests::kEc2TestDomain);
        c.sleep = [this](milliseconds wait) { waits.push_back(wait); };
        return c;
    }
};

TEST_F(Ec2Client, PagesAreJoinedByNextTokenRegionByRegion) {
    fake.script("us-east-1", "DescribeInstances",
                json::array({ec2_reply(200, ec2_page_xml({"i-1", "i-2"}, "tok/en+1==")),
                             ec2_reply(200, ec2_page_xml({"i-3"}))}));
    fake.script("eu-west-1", "DescribeInstances",
                json::array({ec2_reply(200, ec2_page_xml({"i-4"}, "t2")), ec2_reply(200, ec2_page_xml({"i-5"}))}));
    auto listed = list_ec2_instances(context(), {"us-east-1", "eu-west-1"}, false, "ap-northeast-2");
    ASSERT_TRUE(listed) << listed.error().debug();
    EXPECT_EQ(ec2_ids(*listed), (std::vector<std::string>{"us-east-1/i-1", "us-east-1/i-2", "us-east-1/i-3",
                                                         "eu-west-1/i-4", "eu-west-1/i-5"}));
    EXPECT_EQ(listed->scanned_regions, (std::vector<std::string>{"us-east-1", "eu-west-1"}));
    EXPECT_EQ(listed->instances[0].account, "111122223333");
    const auto requests = fake.requests("us-east-1");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].raw_query, "Action=DescribeInstances&MaxResults=1000&Version=2016-11-15");
    EXPECT_EQ(requests[1].raw_query,
              "Action=DescribeInstances&MaxResults=1000&NextToken=tok%2Fen%2B1%3D%3D&Version=2016-11-15");
    EXPECT_EQ(requests[1].param("NextToken"), "tok/en+1==");
    EXPECT_NE(requests[0].authorization.find("SignedHeaders=host;x-amz-date,"), std::string::npos);
    EXPECT_TRUE(fake.requests("ap-northeast-2").empty());
}

TEST_F(Ec2Client, ARepeatedOrEmptyTokenEndsTheRegion) {
    fake.script("us-east-1", "DescribeInstances",
                json::array({ec2_reply(200, ec2_page_xml({"i-1"}, "same")), ec2_reply(200, ec2_page_xml({"i-2"}, "same")),
                             ec2_reply(200, ec2_page_xml({"i-never"}))}));
    fake.script("eu-west-1", "DescribeInstances",
                json::array({ec2_reply(200, ec2_page_xml({"i-3"}, "  ")), ec2_reply(200, ec2_page_xml({"i-never"}))}));
    auto listed = list_ec2_instances(context(), {"us-east-1", "eu-west-1"}, false, "us-east-1");
    ASSERT_TRUE(listed) << listed.error().debug();
    EXPECT_EQ(ec2_ids(*listed), (std::vector<std::string>{"us-east-1/i-1", "us-east-1/i-2", "eu-west-1/i-3"}));
    EXPECT_EQ(fake.requests("us-east-1").size(), 2u);
    EXPECT_EQ(fake.requests("eu-west-1").size(), 1u);
}

TEST_F(Ec2Client, AllRegionsListsTheDescribedRegionsAndARepeatedRegionTwice) {
    fake.script("ap-northeast-2", "DescribeRegions",
                json::array({ec2_reply(200, ec2_regions_xml({"eu-west-1", "us-east-1"}))}));
    fake.script("eu-west-1", "DescribeInstances", json::array({ec2_reply(200, ec2_page_xml({"i-eu"}))}));
    fake.script("us-east-1", "DescribeInstances", json::array({ec2_reply(200, ec2_page_xml({"i-us"}))}));
    auto all = list_ec2_instances(context(), {"ap-northeast-2"}, true, "ap-northeast-2");
    ASSERT_TRUE(all) << all.error().debug();
    EXPECT_EQ(all->scanned_regions, (std::vector<std::string>{"eu-west-1", "us-east-1"}));
    EXPECT_EQ(ec2_ids(*all), (std::vector<std::string>{"eu-west-1/i-eu", "us-east-1/i-us"}));
    const auto described = fake.requests("ap-northeast-2");
    ASSERT_EQ(described.size(), 1u);  // only DescribeRegions went to the base region
    EXPECT_EQ(described[0].raw_query, "Action=DescribeRegions&Version=2016-11-15");
    auto twice = list_ec2_instances(context(), {"eu-west-1", "eu-west-1"}, false, "us-east-1");
    ASSERT_TRUE(twice);
    EXPECT_EQ(ec2_ids(*twice), (std::vector<std::string>{"eu-west-1/i-eu", "eu-west-1/i-eu"}));
    auto base = list_ec2_instances(context(), {}, false, "us-east-1");
    ASSERT_TRUE(base);
    EXPECT_EQ(base->scanned_regions, (std::vector<std::string>{"us-east-1"}));
}

TEST_F(Ec2Client, ThrottlingIsRetriedFiveTimesWithJitteredWaits) {
    fake.script("us-east-1", "DescribeInstances", json::array({ec2_reply(400, ec2_error_xml("RequestLimitExceeded"))}));
    auto throttled = list_ec2_instances(context(), {}, false, "us-east-1");
    ASSERT_FALSE(throttled);
    EXPECT_EQ(throttled.error(), CloudError(CloudError::Throttled{}));
    EXPECT_EQ(fake.requests("us-east-1").size(), 6u);
    ASSERT_EQ(waits.size(), 5u);
    const std::vector<int> bases{500, 1000, 2000, 4000, 8000};
    for (std::size_t i = 0; i < waits.size(); ++i) {
        EXPECT_GE(waits[i].count(), bases[i]);
        EXPECT_LT(waits[i].count(), bases[i] + 250);
    }
    waits.clear();
    fake.script("eu-west-1", "DescribeInstances", json::array({ec2_reply(503, "<html>busy</html>")}));
    EXPECT_EQ(list_ec2_instances(context(), {"eu-west-1"}, false, "us-east-1").error(),
              CloudError(CloudError::UnreadableReply{}));
    EXPECT_EQ(fake.requests("eu-west-1").size(), 6u);
    EXPECT_EQ(waits.size(), 5u);
}

TEST_F(Ec2Client, FailedRepliesMapToTheirErrors) {
    struct Case {
        int status;
        std::string body;
        CloudError expected;
    };
    const std::vector<Case> cases = {
        {401, ec2_error_xml("AuthFailure"), CloudError::InvalidCredentials{"AuthFailure"}},
        {403, ec2_error_xml("UnauthorizedOperation"), CloudError::PermissionDenied{"UnauthorizedOperation"}},
        {401, ec2_error_xml("OptInRequired"), CloudError::PermissionDenied{"OptInRequired"}},
        {400, ec2_error_xml("RequestExpired"), CloudError::CredentialsExpired{}},
        {403, "<html>Forbidden</html>", CloudError::PermissionDenied{""}},
        {500, "<html>Internal</html>", CloudError::UnreadableReply{}},
        {400, ec2_error_xml("InvalidParameterValue", std::string(500, 'x')),
         CloudError::Provider{"InvalidParameterValue", std::string(300, 'x')}},
        {200, "<DescribeRegionsResponse/>", CloudError::UnreadableReply{}},
    };
    for (const auto& c : cases) {
        fake.script("us-east-1", "DescribeInstances", json::array({ec2_reply(c.status, c.body)}));
        auto got = list_ec2_instances(context(), {}, false, "us-east-1");
        ASSERT_FALSE(got) << c.status;
        EXPECT_EQ(got.error(), c.expected) << c.status << " " << c.body.substr(0, 80);
    }
    EXPECT_TRUE(waits.empty());
}

TEST_F(Ec2Client, TheFakeRejectsAWrongSignatureAndTakesASessionToken) {
    AwsCredentials wrong = test_credentials("not the secret");
    Ec2RequestContext c = context();
    c.credentials = &wrong;
    EXPECT_EQ(list_ec2_instances(c, {}, false, "us-east-1").error(),
              CloudError(CloudError::InvalidCredentials{"SignatureDoesNotMatch"}));
    credentials.session_token = vorlinth_secrets::SecretBuffer("session/token+=");
    fake.script("eu-west-1", "DescribeInstances", json::array({ec2_reply(200, ec2_page_xml({"i-1"}))}));
    auto listed = list_ec2_instances(context(), {"eu-west-1"}, false, "us-east-1");
    ASSERT_TRUE(listed) << listed.error().debug();
    const auto requests = fake.requests("eu-west-1");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].token, "session/token+=");
    EXPECT_EQ(requests[0].param("X-Amz-Security-Token"), std::nullopt);
    EXPECT_NE(requests[0].authorization.find("SignedHeaders=host;x-amz-date;x-amz-security-token,"),
              std::string::npos);
}

TEST_F(Ec2Client, TheTenThousandAndFirstInstanceEndsTheListing) {
    json pages = json::array();
    for (int p = 0; p < 10; ++p) {
        std::vector<std::string> ids;
        for (int i = 0; i < 1000; ++i)
            ids.push_back("i-" + std::to_string(p) + "-" + std::to_string(i));
        pages.push_back(ec2_reply(200, ec2_page_xml(ids, p < 9 ? "p" + std::to_string(p + 1) : "")));
    }
    fake.script("us-east-1", "DescribeInstances", pages);
    auto exactly = list_ec2_instances(context(), {"us-east-1"}, false, "us-east-1");
    ASSERT_TRUE(exactly) << exactly.error().debug();
    EXPECT_EQ(exactly->instances.size(), 10'000u);
    fake.script("eu-west-1", "DescribeInstances", json::array({ec2_reply(200, ec2_page_xml({"i-one-more"}))}));
    // The same ten pages again from the start, then one instance in another region.
    fake.script("ap-northeast-2", "DescribeInstances", pages);
    auto over = list_ec2_instances(context(), {"ap-northeast-2", "eu-west-1"}, false, "us-east-1");
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error(), CloudError(CloudError::TooManyInstances{}));
}

TEST_F(Ec2Client, CancellationIsNoticedAfterARetrySleepAndBeforeTheFirstAttempt) {
    fake.script("us-east-1", "DescribeInstances", json::array({ec2_reply(503, "")}));
    Ec2RequestContext c = context();
    c.sleep = [this](milliseconds wait) {
        waits.push_back(wait);
        cancel = true;
    };
    EXPECT_EQ(list_ec2_instances(c, {}, false, "us-east-1").error(), CloudError(CloudError::Cancelled{}));
    EXPECT_EQ(fake.requests("us-east-1").size(), 1u);
    EXPECT_EQ(waits.size(), 1u);
    EXPECT_EQ(list_ec2_instances(context(), {"eu-west-1"}, false, "us-east-1").error(),
              CloudError(CloudError::Cancelled{}));
    cancel = false;
    Ec2RequestContext late = context();
    late.deadline = std::chrono::steady_clock::now() - milliseconds(1);
    EXPECT_EQ(list_ec2_instances(late, {"eu-west-1"}, false, "us-east-1").error(), CloudError(CloudError::TimedOut{}));
    EXPECT_TRUE(fake.requests("eu-west-1").empty());
}

TEST_F(Ec2Client, ARegionThatIsNoRegionNameSendsNothing) {
    for (const std::string& region : std::vector<std::string>{"eu-west-1 # main", "x.evil.test/", "a@b", "h:1"}) {
        EXPECT_EQ(list_ec2_instances(context(), {}, false, region).error(), CloudError(CloudError::Configuration{region}));
        EXPECT_EQ(list_ec2_instances(context(), {region}, false, "us-east-1").error(),
                  CloudError(CloudError::Configuration{region}));
    }
    EXPECT_EQ(fake.logged_files(), 0u);
    // Nor does a region name from a DescribeRegions reply.
    fake.script("us-east-1", "DescribeRegions", json::array({ec2_reply(200, ec2_regions_xml({"x.evil.test/"}))}));
    EXPECT_EQ(list_ec2_instances(context(), {}, true, "us-east-1").error(),
              CloudError(CloudError::Configuration{"x.evil.test/"}));
    EXPECT_EQ(fake.requests("us-east-1").size(), 1u);
    EXPECT_EQ(fake.logged_files(), 1u);
}

}  // namespace
