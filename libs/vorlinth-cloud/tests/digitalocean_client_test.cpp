#include <gtest/gtest.h>

#include <atomic>

#include "cloud_test_print.hpp"
#include "provider_fake.hpp"
#include "vorlinth_cloud/digitalocean.hpp"

namespace {

using namespace vorlinth_cloud;
using nlohmann::json;
using vorlinth_cloud_tests::ProviderFake;

json do_ok(const json& body) {
    return {{"status", 200}, {"body", body.dump()}};
}

json do_account() {
    return do_ok({{"account", {{"uuid", "acct-7"}, {"email", "ops@example.test"}}}});
}

json do_droplet(std::uint64_t id, const std::string& slug, const std::string& status = "active") {
    return {{"id", id},
            {"name", "d" + std::to_string(id)},
            {"status", status},
            {"region", {{"slug", slug}, {"name", "ignored"}}},
            {"networks", {{"v4", json::array({{{"ip_address", "203.0.113." + std::to_string(id % 250)},
                                                {"type", "public"}}})}}},
            {"tags", json::array()}};
}

json do_page(const json& droplets, const std::optional<std::string>& next = std::nullopt) {
    json body = {{"droplets", droplets}, {"meta", {{"total", droplets.size()}}}};
    if (next) body["links"] = {{"pages", {{"next", *next}}}};
    return do_ok(body);
}

// The API under "/{scenario}" of a fake server; every request of a run is
// logged there in order (account first, then the pages). The fake counts
// replies per scenario, so each run of a test takes a scenario of its own.
class DigitalOceanClient : public ::testing::Test {
protected:
    ProviderFake fake;
    ProviderClient client = fake.client();
    std::atomic<bool> cancel{false};

    std::string scenario = "do";

    std::string base() const { return fake.url(scenario); }
    void next_run(std::string name) { scenario = std::move(name); }

    CloudCallContext context() {
        CloudCallContext c(client, "do-token", cancel, std::chrono::steady_clock::now() + std::chrono::hours(1));
        c.sleep = [](std::chrono::milliseconds) {};
        c.endpoints.digitalocean_api = base();
        return c;
    }

    std::vector<std::string> paths() const {
        std::vector<std::string> out;
        for (const auto& r : fake.requests(scenario))
            out.push_back(r.path);
        return out;
    }
};

TEST_F(DigitalOceanClient, AnAccountWithoutDropletsGivesNoInstancesAndAllRegions) {
    fake.script("do", json::array({do_account(), do_page(json::array())}));
    auto listed = list_digitalocean_droplets(context(), {});
    ASSERT_TRUE(listed) << listed.error().debug();
    EXPECT_TRUE(listed->instances.empty());
    EXPECT_EQ(listed->scanned_regions, std::vector<std::string>{"*"});
    EXPECT_EQ(paths(), (std::vector<std::string>{"/do/v2/account", "/do/v2/droplets?per_page=200"}));
    for (const auto& r : fake.requests(scenario)) {
        EXPECT_EQ(r.header("authorization"), "Bearer do-token");
        EXPECT_EQ(r.header("accept"), "application/json");
    }
}

TEST_F(DigitalOceanClient, TheRegionFilterComparesSlugsByteForByteAndIsTheScannedList) {
    const json droplets = json::array({do_droplet(1, "NYC1"), do_droplet(2, "nyc1"), do_droplet(3, "sfo3")});
    fake.script("do", json::array({do_account(), do_page(droplets)}));
    auto listed = list_digitalocean_droplets(context(), {"nyc1"});
    ASSERT_TRUE(listed) << listed.error().debug();
    ASSERT_EQ(listed->instances.size(), 1u);
    EXPECT_EQ(listed->instances[0].instance_id, "2");
    EXPECT_EQ(listed->instances[0].account, "acct-7");
    EXPECT_EQ(listed->scanned_regions, std::vector<std::string>{"nyc1"});

    next_run("do2");
    fake.script("do2", json::array({do_account(), do_page(droplets)}));
    auto none = list_digitalocean_droplets(context(), {"ams3"});
    ASSERT_TRUE(none) << none.error().debug();
    EXPECT_TRUE(none->instances.empty());
    EXPECT_EQ(none->scanned_regions, std::vector<std::string>{"ams3"});
}

TEST_F(DigitalOceanClient, PagesAreJoinedInOrderByTheirNextLinks) {
    const std::string second = base() + "/v2/droplets?page=2&per_page=200";
    fake.script("do", json::array({do_account(), do_page(json::array({do_droplet(1, "a"), do_droplet(2, "b")}), second),
                                   do_page(json::array({do_droplet(3, "c")}), std::nullopt)}));
    auto listed = list_digitalocean_droplets(context(), {});
    ASSERT_TRUE(listed) << listed.error().debug();
    std::vector<std::string> ids;
    for (const auto& i : listed->instances)
        ids.push_back(i.instance_id);
    EXPECT_EQ(ids, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(paths().back(), "/do/v2/droplets?page=2&per_page=200");
}

TEST_F(DigitalOceanClient, ANextLinkThatRepeatsOrLeavesTheListingIsNeverFollowed) {
    const std::string port = std::to_string(fake.server().port());
    const std::vector<std::pair<std::string, std::string>> links{
        {"the URL just fetched", fake.url("do1", "/v2/droplets?per_page=200")},
        {"another host", "https://127.0.0.2:" + port + "/do2/v2/droplets?page=2"},
        {"another path", fake.url("do3", "/v2/account?page=2")},
        {"another scenario", fake.url("elsewhere", "/v2/droplets?page=2")},
        {"the path without its query", fake.url("do5", "/v2/droplets")},
    };
    int run = 0;
    for (const auto& [what, link] : links) {
        next_run("do" + std::to_string(++run));
        fake.script(scenario, json::array({do_account(), do_page(json::array({do_droplet(1, "a")}), link), do_page({})}));
        auto listed = list_digitalocean_droplets(context(), {});
        ASSERT_FALSE(listed) << what;
        EXPECT_EQ(listed.error(), CloudError(CloudError::UnreadableReply{})) << what;
        EXPECT_EQ(paths().size(), 2u) << what;
    }
    EXPECT_TRUE(fake.requests("elsewhere").empty());
}

TEST_F(DigitalOceanClient, RefusedTokenEndsBeforeAnyPageAndABrokenPageDropsWhatCameBefore) {
    fake.script("do", json::array({{{"status", 401}, {"body", R"({"id":"unauthorized","message":"no"})"}}}));
    auto refused = list_digitalocean_droplets(context(), {});
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().is<CloudError::InvalidCredentials>()) << refused.error().debug();
    EXPECT_EQ(paths(), std::vector<std::string>{"/do/v2/account"});

    next_run("do2");
    json broken = do_droplet(9, "a");
    broken["tags"] = nullptr;
    fake.script("do2", json::array({do_account(),
                                    do_page(json::array({do_droplet(1, "a")}), base() + "/v2/droplets?page=2"),
                                    do_page(json::array({broken}))}));
    auto unreadable = list_digitalocean_droplets(context(), {});
    ASSERT_FALSE(unreadable);
    EXPECT_EQ(unreadable.error(), CloudError(CloudError::UnreadableReply{}));
}

TEST_F(DigitalOceanClient, TenThousandInstancesPassAndTheNextOneOnTheLastPageFails) {
    json many = json::array();
    for (std::uint64_t id = 1; id <= kMaxInventoryInstances; ++id)
        many.push_back({{"id", id}});
    fake.script("do", json::array({do_account(), do_page(many)}));
    auto exactly = list_digitalocean_droplets(context(), {});
    ASSERT_TRUE(exactly) << exactly.error().debug();
    EXPECT_EQ(exactly->instances.size(), kMaxInventoryInstances);

    next_run("do2");
    fake.script("do2", json::array({do_account(), do_page(many, base() + "/v2/droplets?page=2"),
                                   do_page(json::array({{{"id", 10'001}}}))}));
    auto over = list_digitalocean_droplets(context(), {});
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error(), CloudError(CloudError::TooManyInstances{}));
}

TEST(DigitalOceanReplies, OnlyNextMayBeNullAndEveryShapeFaultIsUnreadable) {
    const std::vector<std::string> unreadable{
        R"({"droplets":null})",
        R"({"droplets":[{"tags":null}]})",
        R"({"droplets":[{"region":null}]})",
        R"({"droplets":[{"name":null}]})",
        R"({"droplets":[{"id":"5"}]})",
        R"({"droplets":[{"id":-1}]})",
        R"({"droplets":[{"id":1.5}]})",
        R"({"droplets":[{"tags":[1]}]})",
        R"({"droplets":[{"networks":{"v4":[{"type":"public","type":"private"}]}}]})",
        R"({"droplets":[],"droplets":[]})",
        R"({"links":null})",
        R"({"links":{"pages":{"next":5}}})",
        R"([])",
        R"({"droplets":[]} x)",
        "",
    };
    for (const auto& body : unreadable) {
        auto page = parse_digitalocean_page(body);
        EXPECT_FALSE(page) << body;
    }
    auto null_next = parse_digitalocean_page(R"({"links":{"pages":{"next":null,"last":"x"}},"other":null})");
    ASSERT_TRUE(null_next);
    EXPECT_FALSE(null_next->next);
    EXPECT_TRUE(null_next->droplets.empty());

    EXPECT_EQ(parse_digitalocean_account(R"({"account":{"uuid":"u-1","status":null}})"), std::string("u-1"));
    for (const std::string body : {R"({"account":{}})", R"({})", R"({"account":{"uuid":null}})",
                                   R"({"account":{"uuid":7}})", "not json"})
        EXPECT_EQ(parse_digitalocean_account(body), std::unexpected(CloudError(CloudError::UnreadableReply{}))) << body;
}

TEST(DigitalOceanReplies, ADropletBecomesItsInstance) {
    auto page = parse_digitalocean_page(R"({"droplets":[
        {"id":0,"name":"   ","status":"off","region":{"slug":"fra1"},
         "networks":{"v4":[{"ip_address":"10.0.0.5","type":"private"},{"ip_address":"198.51.100.1","type":"Public"},
                           {"ip_address":"198.51.100.2","type":"public"},{"ip_address":"198.51.100.3","type":"public"},
                           {"ip_address":"10.0.0.6","type":"private"}]},
         "tags":["env:prod:eu","solo",":lead","env:prod:eu",""]},
        {"name":" web 1 ","status":"new"},
        {"status":"active"},
        {"status":"archive","networks":{"v4":[{"ip_address":"198.51.100.9","type":"Public"}]}}]})");
    ASSERT_TRUE(page);
    ASSERT_EQ(page->droplets.size(), 4u);
    const CloudInstance first = droplet_to_instance("acct", page->droplets[0]);
    EXPECT_EQ(first.account, "acct");
    EXPECT_EQ(first.region, "fra1");
    EXPECT_EQ(first.instance_id, "0");
    EXPECT_EQ(first.state, "stopped");
    EXPECT_EQ(first.public_ip, "198.51.100.2");
    EXPECT_EQ(first.private_ip, "10.0.0.5");
    EXPECT_EQ(first.public_dns, "");
    EXPECT_EQ(first.platform, "");
    EXPECT_EQ(first.name, std::nullopt);
    EXPECT_EQ(first.tags, (std::vector<std::pair<std::string, std::string>>{
                              {"env", "prod:eu"}, {"solo", ""}, {"", "lead"}, {"env", "prod:eu"}, {"", ""}}));
    const CloudInstance second = droplet_to_instance("acct", page->droplets[1]);
    EXPECT_EQ(second.name, std::optional<std::string>(" web 1 "));
    EXPECT_EQ(second.state, "new");
    EXPECT_EQ(second.instance_id, "0");
    EXPECT_EQ(droplet_to_instance("acct", page->droplets[2]).state, "running");
    const CloudInstance fourth = droplet_to_instance("acct", page->droplets[3]);
    EXPECT_EQ(fourth.state, "archive");
    EXPECT_EQ(fourth.public_ip, "");
    EXPECT_EQ(droplet_to_instance("a", DigitalOceanDroplet{.id = 18446744073709551615u}).instance_id,
              "18446744073709551615");
}

}  // namespace
