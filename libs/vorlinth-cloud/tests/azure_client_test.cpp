/*
 * Runs the Azure VM listing against a scripted fake server, and calls its join, power state and
 * page parsing functions directly with hand-made records. The arm_ helpers build Resource Manager
 * JSON; the fixture scripts those pages under a scenario name, and tests run list_azure_vms and
 * then look at the recorded requests. Replies are matched to requests by order alone, so a script
 * has to follow the client: VMs, VMs with status, network interfaces, public IPs, with a further
 * page directly after the one that links to it. The scenario name is part of the base URL, so set
 * it before building links, script or context.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "cloud_test_print.hpp"
#include "provider_fake.hpp"
#include "vorlinth_cloud/azure.hpp"

namespace {

using namespace vorlinth_cloud;
using nlohmann::json;
using vorlinth_cloud_tests::ProviderFake;

// The body is dumped to text, so the client has to parse it like a real reply. Without next the
// nextLink key is left out altogether, which ends the listing at this page.
json arm_page(const json& value, const std::optional<std::string>& next = std::nullopt) {
    json body = {{"value", value}};
    if (next) body["nextLink"] = *next;
    return {{"status", 200}, {"body", body.dump()}};
}

// The name is what follows the last slash, so kAzureVm1 gives "vm1"; an id without a slash is used
// whole, since npos + 1 wraps to 0. Top-level keys in extra replace the ones set here, which is
// how a test blanks the name.
json arm_vm(const std::string& id, const std::string& location, const json& extra = json::object()) {
    json vm = {{"id", id}, {"name", id.substr(id.rfind('/') + 1)}, {"location", location}, {"type", "ignored"}};
    vm.update(extra);
    return vm;
}

json arm_nic(const std::string& vm, const json& configs, const json& primary = nullptr) {
    return {{"id", "/nic/" + vm},
            {"properties", {{"virtualMachine", {{"id", vm}}}, {"primary", primary}, {"ipConfigurations", configs}}}};
}

// A missing public IP becomes an explicit null, and a present one only a reference by id: its
// address has to come from the public IP listing.
json arm_config(const std::string& private_ip, const json& primary, const std::optional<std::string>& public_ip) {
    json properties = {{"privateIPAddress", private_ip}, {"primary", primary}};
    properties["publicIPAddress"] = public_ip ? json{{"id", *public_ip}} : json(nullptr);
    return {{"properties", properties}};
}

constexpr std::string_view kAzureVm1 = "/subscriptions/sub-1/resourceGroups/rg/providers/Microsoft.Compute/virtualMachines/vm1";
constexpr std::string_view kAzureVm2 = "/subscriptions/sub-1/resourceGroups/rg/providers/Microsoft.Compute/virtualMachines/vm2";

std::string azure_upper(std::string_view text) {
    std::string out(text);
    // toupper is undefined for negative values other than EOF, so the char goes through unsigned
    // char first.
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The Resource Manager under "/{scenario}" of a fake server, answering the
// four listings in the order the client asks for them.
class AzureClient : public ::testing::Test {
protected:
    ProviderFake fake;
    // Built from fake, so it must stay declared after it: members are initialised in declaration
    // order.
    ProviderClient client = fake.client();
    std::atomic<bool> cancel{false};
    // Also selects the request log that paths() reads. Tests with several runs change it between
    // them, so that one run's requests aren't counted in the next.
    std::string scenario = "arm";

    std::string base() const { return fake.url(scenario); }

    // The deadline is an hour away and sleep does nothing, so waits cost no test time. base() is
    // read here, so a later change of scenario doesn't reach a context already made.
    CloudCallContext context(std::string subscription = "sub-1") {
        CloudCallContext c(client, "arm-token", cancel, std::chrono::steady_clock::now() + std::chrono::hours(1));
        c.sleep = [](std::chrono::milliseconds) {};
        c.endpoints.azure_resource_manager = base();
        c.subscription = std::move(subscription);
        return c;
    }

    std::vector<std::string> paths() const {
        std::vector<std::string> out;
        for (const auto& r : fake.requests(scenario))
            out.push_back(r.path);
        return out;
    }
};

TEST_F(AzureClient, TheFourListingsAreJoinedByLowerCasedIds) {
    const std::string vm1(kAzureVm1), vm2(kAzureVm2);
    // The tag keys env and Env differ only in case and must both survive. vm2 has an empty name
    // and no vmId, so its name comes out as none and its instance id as the full resource id.
    const json models = json::array(
        {arm_vm(vm1, "koreacentral",
                {{"tags", {{"role", "web"}, {"env", "prod"}, {"Env", "b"}}},
                 {"properties", {{"vmId", "1111-aaaa"}, {"storageProfile", {{"osDisk", {{"osType", "Linux"}}}}}}}}),
         arm_vm(vm2, "westeurope", {{"name", ""}})});
    // Only vm1 has a power entry, under its upper-cased id, so the match needs both ids folded to
    // one case. The provisioning code ahead of the power code must be passed over.
    const json power = json::array(
        {arm_vm(azure_upper(vm1), "koreacentral",
                {{"properties", {{"instanceView", {{"statuses", json::array({{{"code", "ProvisioningState/succeeded"}},
                                                                            {{"code", "PowerState/deallocated"}}})}}}}}})});
    const json nics_first = json::array(
        {arm_nic(vm1, json::array({arm_config("10.0.0.9", nullptr, std::nullopt)}), false),
         arm_nic(azure_upper(vm1),
                 json::array({arm_config("", nullptr, "/ip/pending"), arm_config("10.0.0.4", false, "/IP/ONE")}), true)});
    const json nics_second = json::array({arm_nic(vm2, json::array({arm_config("10.0.0.5", true, "/ip/missing")}))});
    const json ips = json::array(
        {{{"id", "/ip/pending"}, {"properties", {{"dnsSettings", {{"fqdn", "pending.example.test"}}}}}},
         {{"id", "/ip/one"}, {"properties", {{"ipAddress", "20.0.0.1"}, {"dnsSettings", {{"fqdn", "vm1.example.test"}}}}}}});
    // Five replies serve four listings: the interfaces take two pages, and the second must come
    // before the public IPs.
    fake.script(scenario, json::array({arm_page(models), arm_page(power),
                                       arm_page(nics_first, base() + "/subscriptions/sub-1/nics?page=2"),
                                       arm_page(nics_second), arm_page(ips)}));

    auto listed = list_azure_vms(context(), {});
    ASSERT_TRUE(listed) << listed.error().debug();
    EXPECT_EQ(listed->scanned_regions, std::vector<std::string>{"*"});
    ASSERT_EQ(listed->instances.size(), 2u);
    const CloudInstance& first = listed->instances[0];
    EXPECT_EQ(first.account, "sub-1");
    EXPECT_EQ(first.region, "koreacentral");
    EXPECT_EQ(first.instance_id, "1111-aaaa");
    EXPECT_EQ(first.state, "stopped");
    EXPECT_EQ(first.private_ip, "10.0.0.4");
    EXPECT_EQ(first.public_ip, "20.0.0.1");
    EXPECT_EQ(first.public_dns, "vm1.example.test");
    EXPECT_EQ(first.platform, "Linux");
    EXPECT_EQ(first.name, std::optional<std::string>("vm1"));
    // Tags come sorted by key in byte order, which puts upper-case Env before env.
    EXPECT_EQ(first.tags, (std::vector<std::pair<std::string, std::string>>{
                              {"Env", "b"}, {"env", "prod"}, {"role", "web"}}));
    const CloudInstance& second = listed->instances[1];
    EXPECT_EQ(second.instance_id, vm2);
    EXPECT_EQ(second.state, "");
    EXPECT_EQ(second.private_ip, "10.0.0.5");
    EXPECT_EQ(second.public_ip, "");
    EXPECT_EQ(second.name, std::nullopt);

    const std::string prefix = "/" + scenario + "/subscriptions/sub-1/providers/";
    // The nextLink is requested as given, with no api-version added to it.
    EXPECT_EQ(paths(), (std::vector<std::string>{
                           prefix + "Microsoft.Compute/virtualMachines?api-version=2024-07-01",
                           prefix + "Microsoft.Compute/virtualMachines?api-version=2024-07-01&statusOnly=true",
                           prefix + "Microsoft.Network/networkInterfaces?api-version=2024-05-01",
                           "/" + scenario + "/subscriptions/sub-1/nics?page=2",
                           prefix + "Microsoft.Network/publicIPAddresses?api-version=2024-05-01",
                       }));
    for (const auto& r : fake.requests(scenario))
        EXPECT_EQ(r.header("authorization"), "Bearer arm-token");
}

TEST_F(AzureClient, ANextLinkThatRepeatsOrLeavesTheBaseIsNeverFollowed) {
    const std::string port = std::to_string(fake.server().port());
    int run = 0;
    for (const std::string& suffix : {std::string("repeat"), std::string("host"), std::string("base")}) {
        // Gives the runs their own logs, arm1 to arm3; with one shared name the expected count of
        // one request would fail from the second run on.
        scenario = "arm" + std::to_string(++run);
        std::string link;
        if (suffix == "repeat")
            link = base() + "/subscriptions/sub-1/providers/Microsoft.Compute/virtualMachines?api-version=2024-07-01";
        else if (suffix == "host")
            link = "https://127.0.0.2:" + port + "/" + scenario + "/subscriptions/sub-1/vms?page=2";
        else
            link = fake.url("elsewhere", "/subscriptions/sub-1/vms?page=2");
        // A second page stands ready, so following the repeated link would get a valid reply; the
        // request count shows it wasn't asked for. The VM already read isn't returned as a partial
        // result.
        fake.script(scenario, json::array({arm_page(json::array({arm_vm(std::string(kAzureVm1), "x")}), link),
                                           arm_page(json::array())}));
        auto listed = list_azure_vms(context(), {});
        ASSERT_FALSE(listed) << suffix;
        EXPECT_EQ(listed.error(), CloudError(CloudError::UnreadableReply{})) << suffix;
        EXPECT_EQ(paths().size(), 1u) << suffix;
    }
    // This link had the right server and only the wrong path, so matching the host is not enough:
    // a link must stay under the base path.
    EXPECT_TRUE(fake.requests("elsewhere").empty());
}

TEST_F(AzureClient, ABadSubscriptionIdSendsNothing) {
    // The id becomes a segment of the request path, so it is checked before anything is sent. The
    // 129 letters fail on length, the others on being empty or on a character.
    for (const std::string& subscription :
         {std::string(), std::string("a b"), std::string("a_b"), std::string("a/b"), std::string(129, 'a')}) {
        auto listed = list_azure_vms(context(subscription), {});
        ASSERT_FALSE(listed) << subscription;
        EXPECT_EQ(listed.error(), CloudError(CloudError::Configuration{"subscription"}));
    }
    EXPECT_TRUE(fake.requests(scenario).empty());
}

TEST_F(AzureClient, TenThousandVmsPassWhileOneMoreOrFortyThousandAndOneInterfacesFail) {
    json vms = json::array();
    for (std::size_t i = 0; i < kMaxInventoryInstances; ++i)
        vms.push_back({{"id", "/vm/" + std::to_string(i)}});
    scenario = "exact";
    fake.script(scenario, json::array({arm_page(vms), arm_page(json::array())}));
    auto exactly = list_azure_vms(context(), {});
    ASSERT_TRUE(exactly) << exactly.error().debug();
    EXPECT_EQ(exactly->instances.size(), kMaxInventoryInstances);

    // The first page is exactly full and the second adds one VM, so the count has to run across
    // pages and not restart with each.
    scenario = "over";
    fake.script(scenario, json::array({arm_page(vms, base() + "/more"), arm_page(json::array({{{"id", "/vm/x"}}})),
                                       arm_page(json::array())}));
    auto over = list_azure_vms(context(), {});
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error(), CloudError(CloudError::TooManyInstances{}));

    // Interfaces have a limit of their own. Empty objects name no VM and would join nothing, yet
    // they count towards it.
    json nics = json::array();
    for (std::size_t i = 0; i < kMaxArmListingItems; ++i)
        nics.push_back(json::object());
    scenario = "nics";
    fake.script(scenario, json::array({arm_page(json::array()), arm_page(json::array()),
                                       arm_page(nics, base() + "/nics2"), arm_page(json::array({json::object()})),
                                       arm_page(json::array())}));
    auto too_many = list_azure_vms(context(), {});
    ASSERT_FALSE(too_many);
    EXPECT_EQ(too_many.error(), CloudError(CloudError::TooManyInstances{}));
    // Two VM listings and two interface pages make four: the run ends once the limit is passed,
    // before the public IPs are asked for.
    EXPECT_EQ(paths().size(), 4u);
}

TEST_F(AzureClient, AFailedListingEndsTheRunWithItsError) {
    fake.script(scenario, json::array({arm_page(json::array()),
                                       {{"status", 403}, {"body", R"({"error":{"code":"AuthorizationFailed","message":"m"}})"}}}));
    auto listed = list_azure_vms(context(), {});
    ASSERT_FALSE(listed);
    EXPECT_TRUE(listed.error().is<CloudError::PermissionDenied>()) << listed.error().debug();
    // One request for the good listing and one for the refused one: the 403 isn't tried again and
    // the remaining listings aren't started.
    EXPECT_EQ(paths().size(), 2u);
}

TEST(AzureJoin, TheRegionFilterIgnoresAsciiCaseOnly) {
    // Without a vmId the resource id serves as instance id, so the ids show which VMs were kept
    // and in what order.
    const std::vector<AzureVm> vms{{.id = "/a", .location = "koreacentral"}, {.id = "/b", .location = "KOREACENTRAL"},
                                   {.id = "/c", .location = "westeurope"}};
    const auto ids = [](const CloudInventory& inventory) {
        std::vector<std::string> out;
        for (const auto& i : inventory.instances)
            out.push_back(i.instance_id);
        return out;
    };
    auto kept = join_azure_listings("s", {"KoreaCentral"}, vms, {}, {}, {});
    ASSERT_TRUE(kept);
    EXPECT_EQ(ids(*kept), (std::vector<std::string>{"/a", "/b"}));
    EXPECT_EQ(kept->scanned_regions, std::vector<std::string>{"KoreaCentral"});
    // "korea" is only the start of a location. The filter compares whole names, so nothing is
    // kept, and that is an empty inventory, not an error.
    auto none = join_azure_listings("s", {"korea"}, vms, {}, {}, {});
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->instances.empty());
    EXPECT_EQ(none->scanned_regions, std::vector<std::string>{"korea"});
    auto all = join_azure_listings("s", {}, vms, {}, {}, {});
    ASSERT_TRUE(all);
    EXPECT_EQ(ids(*all), (std::vector<std::string>{"/a", "/b", "/c"}));
    EXPECT_EQ(all->scanned_regions, std::vector<std::string>{"*"});
}

TEST(AzureJoin, AddressesGoToTheFirstOfTwoVmsOfOneIdAndAnUnallocatedIpIsReplaced) {
    // These ids are equal once lower-cased, so the interface for /vm/ONE fits both; the first
    // takes it and the second stays without addresses.
    const std::vector<AzureVm> vms{{.id = "/VM/One"}, {.id = "/vm/one"}};
    const std::vector<AzureNic> nics{
        {.vm_id = "/vm/ONE",
         .ip_configurations = {{.private_ip = "", .public_ip_id = "/ip/a"},
                               {.private_ip = "10.0.0.7", .public_ip_id = "/ip/b"},
                               {.private_ip = "10.0.0.8", .public_ip_id = "/ip/c"}}},
        {.vm_id = std::nullopt, .primary = true, .ip_configurations = {{.private_ip = "10.9.9.9"}}},
    };
    const std::vector<AzurePublicIp> ips{{.id = "/ip/a", .fqdn = "a.example"},
                                         {.id = "/ip/b", .ip_address = "20.0.0.2", .fqdn = ""},
                                         {.id = "/ip/c", .ip_address = "20.0.0.3", .fqdn = "c.example"}};
    auto joined = join_azure_listings("s", {}, vms, {}, nics, ips);
    ASSERT_TRUE(joined);
    ASSERT_EQ(joined->instances.size(), 2u);
    EXPECT_EQ(joined->instances[0].private_ip, "10.0.0.7");
    EXPECT_EQ(joined->instances[0].public_ip, "20.0.0.2");
    // The DNS name goes with the chosen public IP: its empty name isn't filled from /ip/a, which
    // was passed over, or from /ip/c.
    EXPECT_EQ(joined->instances[0].public_dns, "");
    EXPECT_EQ(joined->instances[1].private_ip, "");
    EXPECT_EQ(joined->instances[1].public_ip, "");
}

TEST(AzureJoin, ThePowerStateComesFromTheFirstPowerStateCode) {
    // The text after "PowerState/" is returned as it stands, except that deallocated becomes
    // stopped. The prefix is matched with case, so powerstate/running gives an empty state, just
    // like a list without any power code.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"ProvisioningState/succeeded", "PowerState/deallocated"}, "stopped"},
        {{"PowerState/stopped"}, "stopped"},
        {{"PowerState/running", "PowerState/stopped"}, "running"},
        {{"PowerState/Running"}, "Running"},
        {{"PowerState/deallocating"}, "deallocating"},
        {{"PowerState/"}, ""},
        {{"powerstate/running"}, ""},
        {{"ProvisioningState/succeeded"}, ""},
        {{}, ""},
    };
    // back() on an empty vector is undefined, so the empty case gets its own label.
    for (const auto& [codes, state] : cases)
        EXPECT_EQ(azure_power_state(codes), state) << (codes.empty() ? "none" : codes.back());
}

TEST(AzureReplies, NullIsTakenOnlyWhereTheRecordsAllowIt) {
    // One bad field refuses the whole page. That includes a tag key given twice and a second
    // document after the first, which a more lenient parser would let through.
    const std::vector<std::string> unreadable{
        R"({"value":[{"tags":null}]})",
        R"({"value":[{"tags":{"a":1}}]})",
        R"({"value":[{"tags":{"a":"1","a":"2"}}]})",
        R"({"value":[{"id":null}]})",
        R"({"value":[{"properties":{"vmId":5}}]})",
        R"({"value":[{"properties":{"instanceView":{"statuses":[{"code":null}]}}}]})",
        R"({"value":null})",
        R"({"value":[],"nextLink":3})",
        R"({"value":[]}{})",
    };
    for (const auto& body : unreadable)
        EXPECT_EQ(parse_azure_vm_page(body).error(), CloudError(CloudError::UnreadableReply{})) << body;
    for (const std::string body : {R"({"value":[{"properties":{"primary":"yes"}}]})",
                                   R"({"value":[{"properties":{"virtualMachine":{"id":null}}}]})",
                                   R"({"value":[{"properties":{"ipConfigurations":null}}]})"})
        EXPECT_FALSE(parse_azure_nic_page(body)) << body;
    EXPECT_FALSE(parse_azure_public_ip_page(R"({"value":[{"properties":{"dnsSettings":null}}]})"));

    // A null virtualMachine, primary, publicIPAddress or nextLink reads as not given. A
    // virtualMachine that is present still needs a real id, as the refused bodies above show.
    auto nics = parse_azure_nic_page(R"({"value":[{"properties":{"virtualMachine":null,"primary":null,
        "ipConfigurations":[{"properties":{"primary":null,"publicIPAddress":null,"privateIPAddress":"10.0.0.1"}}]}}],
        "nextLink":null})");
    ASSERT_TRUE(nics);
    EXPECT_FALSE(nics->next_link);
    ASSERT_EQ(nics->value.size(), 1u);
    EXPECT_EQ(nics->value[0].vm_id, std::nullopt);
    EXPECT_FALSE(nics->value[0].primary);
    EXPECT_EQ(nics->value[0].ip_configurations[0].public_ip_id, std::nullopt);
    auto ip = parse_azure_public_ip_page(R"({"value":[{"id":"/ip","properties":{"ipAddress":"1.2.3.4",
        "dnsSettings":{"fqdn":"h.example"},"provisioningState":null}}],"nextLink":"https://x/y"})");
    ASSERT_TRUE(ip);
    // The parser hands the link on unchecked; whether it may be followed is decided by the
    // listing.
    EXPECT_EQ(ip->next_link, std::optional<std::string>("https://x/y"));
    EXPECT_EQ(ip->value[0], (AzurePublicIp{"/ip", "1.2.3.4", "h.example"}));
}

}  // namespace
