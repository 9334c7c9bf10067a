/*
 * Runs whole inventory jobs against local fakes of the provider APIs and checks both the result
 * and the requests that were sent. A test scripts the replies, builds a CloudJobRequest whose
 * environment points at the fake, moves it into run_cloud_inventory and then reads the fake's
 * request log. The clock and the sleep function are replaced through the same environment, so
 * budgets and cancellation are tested without waiting. The log grows over a test, so a second run
 * in the same test has to count on from the first or use another prefix.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "cloud_test_print.hpp"
#include "ec2_fake.hpp"
#include "provider_fake.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_cloud/inventory_job.hpp"

namespace {

using namespace vorlinth_cloud;
using nlohmann::json;
using Clock = std::chrono::steady_clock;
using vorlinth_cloud_tests::Ec2Fake;
using vorlinth_cloud_tests::ProviderFake;

// The nested braces make a JSON object with two keys, because nlohmann::json reads a list of
// string-first pairs as an object.
json job_reply(int status, const std::string& body) {
    return {{"status", status}, {"body", body}};
}

// Runs the job with a sender that records every result it is given.
std::vector<CloudJobResult> job_results(CloudJobRequest request) {
    // The sender holds this vector by reference, which works because it is read only after
    // run_cloud_inventory has returned.
    std::vector<CloudJobResult> sent;
    run_cloud_inventory(std::move(request), [&sent](CloudJobResult result) {
        sent.push_back(std::move(result));
        // True tells the job that the receiver is still there; a later test returns false instead.
        return true;
    });
    return sent;
}

// For tests that expect a single result. Throwing on any other count makes the test fail and keeps
// front() from being called on an empty vector.
CloudJobResult job_result(CloudJobRequest request) {
    auto sent = job_results(std::move(request));
    if (sent.size() != 1) throw std::runtime_error("the job sent " + std::to_string(sent.size()) + " results");
    return std::move(sent.front());
}

// The DigitalOcean and Azure runs against one provider fake: the API under
// "/do", the Resource Manager under "/arm", the identity platform under
// "/login".
class InventoryJob : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so scripts and logged requests do not carry
    // over from one test to the next.
    ProviderFake fake;

    // Gives a request with no secret, subscription or regions; a test adds what it needs before
    // moving the request into the job.
    CloudJobRequest request(CloudProvider provider, Credential credential) const {
        CloudJobRequest r;
        r.provider = provider;
        r.credential = std::move(credential);
        r.environment.endpoints.digitalocean_api = fake.url("do");
        r.environment.endpoints.azure_resource_manager = fake.url("arm");
        r.environment.endpoints.azure_authority = fake.url("login");
        // The client has to trust the fake's own certificate, or its connections would fail.
        r.environment.client.ca_file = fake.server().cert_pem();
        // Any pause the job asks for ends at once, which keeps the tests fast.
        r.environment.sleep = [](std::chrono::milliseconds) {};
        return r;
    }

    // Signing in as a service principal takes the tenant and application ids from the credential
    // and the client secret from the secret field, so all three are filled in here.
    CloudJobRequest azure_request() const {
        CloudJobRequest r = request(CloudProvider::Azure, Credential{Credential::ServicePrincipal{"tenant-1", "app-1"}});
        r.subscription = "sub-1";
        r.secret = vorlinth_secrets::SecretBuffer(std::string_view("client-secret"));
        return r;
    }
};

// A test-only run checks access and lists nothing. For these providers it reports "*" as the
// scanned regions, even though the DigitalOcean request names nyc1.
TEST_F(InventoryJob, DigitalOceanAndAzureTestsGiveNoInstancesAndAllRegions) {
    fake.script("do", json::array({job_reply(200, R"({"account":{"uuid":"acct"}})")}));
    CloudJobRequest digitalocean = request(CloudProvider::DigitalOcean, Credential{Credential::Token{}});
    digitalocean.secret = vorlinth_secrets::SecretBuffer(std::string_view("do-secret"));
    digitalocean.test_only = true;
    digitalocean.regions = {"nyc1"};
    EXPECT_EQ(job_result(std::move(digitalocean)), CloudJobResult(CloudInventory{{}, {"*"}}));
    const auto account = fake.requests("do");
    // One request is enough: reading the account proves that the token works, and no droplet
    // listing follows.
    ASSERT_EQ(account.size(), 1u);
    EXPECT_EQ(account[0].path, "/do/v2/account");
    EXPECT_EQ(account[0].header("authorization"), "Bearer do-secret");

    // Azure needs two steps: the login reply supplies arm-token, which the subscription request
    // must then carry as its bearer token.
    fake.script("login", json::array({job_reply(200, R"({"access_token":"arm-token","token_type":"Bearer"})")}));
    fake.script("arm", json::array({job_reply(200, R"({"subscriptionId":"sub-1"})")}));
    CloudJobRequest azure = azure_request();
    azure.test_only = true;
    EXPECT_EQ(job_result(std::move(azure)), CloudJobResult(CloudInventory{{}, {"*"}}));
    const auto checked = fake.requests("arm");
    ASSERT_EQ(checked.size(), 1u);
    EXPECT_EQ(checked[0].path, "/arm/subscriptions/sub-1?api-version=2022-12-01");
    EXPECT_EQ(checked[0].header("authorization"), "Bearer arm-token");
    ASSERT_EQ(fake.requests("login").size(), 1u);
    // The client secret goes to the login endpoint in the form body, while the Resource Manager
    // saw just the token.
    EXPECT_NE(fake.requests("login")[0].body.find("client_secret=client-secret"), std::string::npos);
}

// The job does not reject a missing secret itself. It sends the header with nothing after "Bearer
// ", and the provider's 401 decides the outcome.
TEST_F(InventoryJob, AMissingSecretIsSentAsAnEmptyTokenAndItsRefusalIsTheResult) {
    fake.script("do", json::array({job_reply(401, R"({"id":"unauthorized","message":"Unable to authenticate you"})")}));
    auto refused = job_result(request(CloudProvider::DigitalOcean, Credential{Credential::Token{}}));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), CloudError(CloudError::InvalidCredentials{"unauthorized"}));
    EXPECT_EQ(fake.requests("do").at(0).header("authorization"), "Bearer ");
}

TEST_F(InventoryJob, TheAzureListingBudgetStartsOnceTheTokenHasCome) {
    // The clock jumps 100 s once the token request has been answered, as if
    // the sign-in had taken that long; a budget counted from the start of
    // the run would have run out before the first listing.
    const Clock::time_point start = Clock::now();
    fake.script("login", json::array({job_reply(200, R"({"access_token":"arm-token"})")}));
    fake.script("arm", json::array({job_reply(200, R"({"value":[{"id":"/vm/1","location":"koreacentral"}]})"),
                                    job_reply(200, R"({"value":[]})")}));
    CloudJobRequest azure = azure_request();
    // The time depends on the request log: 0 s while no login request is recorded, 100 s from then
    // on. It stays at 100 s during the listing, so a budget that starts after the token uses up
    // nothing.
    azure.environment.now = [this, start] {
        return start + (fake.requests("login").empty() ? std::chrono::seconds(0) : std::chrono::seconds(100));
    };
    auto listed = job_result(std::move(azure));
    ASSERT_TRUE(listed) << listed.error().debug();
    ASSERT_EQ(listed->instances.size(), 1u);
    EXPECT_EQ(listed->instances[0].region, "koreacentral");
    // This count is the baseline for the second run, whose requests go into the same log.
    EXPECT_EQ(fake.requests("arm").size(), 4u);

    // 60 s after the token, no further request starts.
    fake.script("login", json::array({job_reply(200, R"({"access_token":"arm-token"})")}));
    CloudJobRequest late = azure_request();
    int calls = 0;
    // Every reading of the clock is 60 s after the one before: 0, 60, 120 and so on. Whichever
    // reading starts the budget, the next one has already used it up.
    late.environment.now = [&calls, start] { return start + std::chrono::seconds(60) * (calls++); };
    auto timed_out = job_result(std::move(late));
    ASSERT_FALSE(timed_out);
    EXPECT_EQ(timed_out.error(), CloudError(CloudError::TimedOut{}));
    // Still four, so the late run signed in but sent no listing request.
    EXPECT_EQ(fake.requests("arm").size(), 4u);
}

TEST_F(InventoryJob, TheCancelFlagSetDuringTheLastPageLetsTheRunFinish) {
    const std::string page = R"({"droplets":[{"id":1,"status":"active","region":{"slug":"ams3"}}]})";
    fake.script("do", json::array({job_reply(200, R"({"account":{"uuid":"acct"}})"), job_reply(200, page)}));
    CloudJobRequest last = request(CloudProvider::DigitalOcean, Credential{Credential::Token{}});
    // Copied before the request is moved away, so the test and the job share one flag.
    auto flag = last.cancel;
    // The flag goes up once the account has been read: after the check of
    // the page request, before it is sent.
    last.environment.now = [this, flag] {
        // A log of exactly one request means that the account has been read and the page has not
        // yet been sent.
        if (fake.requests("do").size() == 1) flag->store(true);
        return Clock::now();
    };
    auto listed = job_result(std::move(last));
    ASSERT_TRUE(listed) << listed.error().debug();
    // The page has no next link, so nothing is left to cancel and the droplet already fetched is
    // returned despite the raised flag.
    EXPECT_EQ(listed->instances.size(), 1u);
    EXPECT_TRUE(flag->load());

    // With a page still to come, the same flag ends the run before it.
    const std::string more = R"({"droplets":[],"links":{"pages":{"next":")" + fake.url("do2", "/v2/droplets?page=2") +
                             R"("}}})";
    fake.script("do2", json::array({job_reply(200, R"({"account":{"uuid":"acct"}})"), job_reply(200, more)}));
    CloudJobRequest early = request(CloudProvider::DigitalOcean, Credential{Credential::Token{}});
    // A separate prefix gives a log that starts empty. The one for "do" already holds two
    // requests, so a test for size 1 would never be true there.
    early.environment.endpoints.digitalocean_api = fake.url("do2");
    auto early_flag = early.cancel;
    early.environment.now = [this, early_flag] {
        if (fake.requests("do2").size() == 1) early_flag->store(true);
        return Clock::now();
    };
    auto cancelled = job_result(std::move(early));
    ASSERT_FALSE(cancelled);
    EXPECT_EQ(cancelled.error(), CloudError(CloudError::Cancelled{}));
    // The account and the first page were sent; the page named in the next link was not.
    EXPECT_EQ(fake.requests("do2").size(), 2u);
}

// A sender that returns false says its receiver is gone. The job must neither send the result
// again nor treat this as an error.
TEST_F(InventoryJob, AGoneReceiverIsIgnoredAndTheResultIsSentOnce) {
    fake.script("do", json::array({job_reply(200, R"({"account":{"uuid":"acct"}})")}));
    CloudJobRequest test = request(CloudProvider::DigitalOcean, Credential{Credential::Token{}});
    test.test_only = true;
    int calls = 0;
    run_cloud_inventory(std::move(test), [&calls](CloudJobResult) {
        ++calls;
        return false;
    });
    EXPECT_EQ(calls, 1);
}

// The AWS runs against the fake EC2 Query API.
class AwsInventoryJob : public ::testing::Test {
protected:
    // The fake answers for these three regions, so a test can tell which region's endpoint was
    // asked.
    Ec2Fake fake{{"us-east-1", "eu-west-1", "ap-northeast-2"}};
    // Holds the AWS config and credentials files written by the profile test.
    test_support::TempDir dir;

    // Unlike the other fixture, this one starts as a test-only run; a test that wants a listing
    // must clear the flag.
    CloudJobRequest request(Credential credential) const {
        CloudJobRequest r;
        r.provider = CloudProvider::Aws;
        r.credential = std::move(credential);
        r.test_only = true;
        r.environment.client = fake.client_options();
        r.environment.ec2_endpoint_domain = std::string(vorlinth_cloud_tests::kEc2TestDomain);
        r.environment.sleep = [](std::chrono::milliseconds) {};
        return r;
    }

    // Uses the key id and secret that the fake knows.
    CloudJobRequest keys_request() const {
        CloudJobRequest r = request(Credential{Credential::Keys{std::string(vorlinth_cloud_tests::kEc2TestKeyId)}});
        r.secret = vorlinth_secrets::SecretBuffer(vorlinth_cloud_tests::kEc2TestSecret);
        return r;
    }

    // Builds a DescribeRegions reply with the names in the order given. They are not XML-escaped,
    // so they must be plain region names.
    static std::string regions_xml(const std::vector<std::string>& names) {
        std::string body = "<DescribeRegionsResponse><regionInfo>";
        for (const auto& name : names)
            body += "<item><regionName>" + name + "</regionName></item>";
        return body + "</regionInfo></DescribeRegionsResponse>";
    }
};

// The first entry of the request's regions is the one asked, here eu-west-1. The result is the
// reply's full list, so ap-northeast-2 appears although the request did not name it.
TEST_F(AwsInventoryJob, ATestGivesTheDescribedRegionsFromTheBaseRegion) {
    fake.script("eu-west-1", "DescribeRegions",
                json::array({job_reply(200, regions_xml({"eu-west-1", "us-east-1", "ap-northeast-2"}))}));
    CloudJobRequest keys = keys_request();
    keys.regions = {"eu-west-1", "us-east-1"};
    EXPECT_EQ(job_result(std::move(keys)),
              CloudJobResult(CloudInventory{{}, {"eu-west-1", "us-east-1", "ap-northeast-2"}}));
    EXPECT_EQ(fake.requests("eu-west-1").size(), 1u);
    // The second region in the list is not contacted in a test-only run.
    EXPECT_TRUE(fake.requests("us-east-1").empty());
}

// Covers the last fallback: with no regions in the request and none in the chosen profile, the job
// asks us-east-1.
TEST_F(AwsInventoryJob, AProfileWithoutARegionAndNoRegionListAskUsEastOne) {
    const std::string secret(vorlinth_cloud_tests::kEc2TestSecret);
    test_support::write_file(dir.path() / "credentials", "[ops]\naws_access_key_id = " +
                                                            std::string(vorlinth_cloud_tests::kEc2TestKeyId) +
                                                            "\naws_secret_access_key = " + secret + "\n");
    // The config file does hold a region, but for another profile. Using it by mistake would send
    // the request to eu-west-1, which the final check would catch.
    test_support::write_file(dir.path() / "config", "[profile other]\nregion = eu-west-1\n");
    // These variables point the profile lookup at the temporary files instead of the user's own,
    // and they must stay in scope until the job has finished.
    test_support::ScopedEnv config{"AWS_CONFIG_FILE", (dir.path() / "config").string()};
    test_support::ScopedEnv credentials{"AWS_SHARED_CREDENTIALS_FILE", (dir.path() / "credentials").string()};
    fake.script("us-east-1", "DescribeRegions", json::array({job_reply(200, regions_xml({"us-east-1"}))}));
    auto tested = job_result(request(Credential{Credential::Profile{"ops"}}));
    ASSERT_TRUE(tested) << tested.error().debug();
    EXPECT_EQ(tested->scanned_regions, std::vector<std::string>{"us-east-1"});
    EXPECT_EQ(fake.requests("us-east-1").size(), 1u);
    EXPECT_TRUE(fake.requests("eu-west-1").empty());
}

// Each of these credentials belongs to Azure or DigitalOcean, while the request's provider is AWS.
// The mismatch has to be reported as a Configuration error before anything is sent.
TEST_F(AwsInventoryJob, ACredentialOfAnotherProviderFailsWithoutARequest) {
    for (const Credential& credential : {Credential{Credential::AzureCli{}}, Credential{Credential::Token{}},
                                         Credential{Credential::ServicePrincipal{"t", "c"}}}) {
        CloudJobRequest wrong = request(credential);
        // Asks for a real listing, so the check is shown to hold outside test-only runs.
        wrong.test_only = false;
        auto failed = job_result(std::move(wrong));
        ASSERT_FALSE(failed) << credential.kind_name();
        EXPECT_EQ(failed.error(), CloudError(CloudError::Configuration{"credential"}));
    }
    // Checked after the loop, so it covers all three credentials: none of them led to a logged
    // request.
    EXPECT_EQ(fake.logged_files(), 0u);
}

}  // namespace
