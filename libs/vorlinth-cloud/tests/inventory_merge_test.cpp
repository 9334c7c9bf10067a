/*
 * Checks how a provider's server listing is synced into stored hosts in two steps.
 * merge_cloud_inventory compares the hosts, the connection, the listed instances and the scanned
 * regions and returns CloudChange proposals; apply_cloud_changes then carries them out on vault,
 * group, tag and host records and returns counts. The merge tests compare whole proposal lists, so
 * order and selected flags matter as much as content. The apply tests usually merge, change some
 * flags, apply, and often merge again to see what is still proposed. The cloud_origin kept in a
 * host links the two steps: it ties the host to its server and holds the name and address last
 * synced.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorlinth_cloud/sync/inventory_merge.hpp"

namespace {

using namespace vorlinth_cloud;
namespace vd = vorlinth_domain;

// Helper-made hosts share this random vault id. It is not the id of the vault in
// CloudApplyFixture, so the apply tests that start with imported hosts also show that such hosts
// are updated although their vault is not in the records.
const vd::Uuid kMergeVault = vd::Uuid::new_v4();

// create_default gives a fresh id on each call, so two connections made here are different ones
// even when their other fields are equal. The vanished-host test depends on that.
Connection merge_test_connection(CloudProvider provider = CloudProvider::DigitalOcean) {
    Connection connection = Connection::create_default();
    connection.name = "prod";
    connection.provider = provider;
    connection.username = "root";
    return connection;
}

// With the defaults the server is running and has a public address, which is what makes the merge
// preselect it as a new host. Pass another state or an empty address to get an unselected one.
// public_dns and private_ip stay untouched, so tests that need them set them afterwards.
CloudInstance merge_test_instance(std::string id, std::optional<std::string> name, std::string state = "running",
                                  std::string public_ip = "203.0.113.7", std::string region = "sgp1") {
    CloudInstance instance;
    instance.account = "acct";
    instance.region = std::move(region);
    instance.instance_id = std::move(id);
    instance.state = std::move(state);
    instance.public_ip = std::move(public_ip);
    instance.name = std::move(name);
    return instance;
}

// The result of Host::create is dereferenced unchecked, so name and address must be values it
// accepts. The host gets no cloud origin here and stands for one the user typed in.
vd::Host merge_test_host(std::string name, std::string address = "10.0.0.1") {
    return *vd::Host::create(kMergeVault, std::move(name), std::move(address), 22, "root");
}

// A host that an earlier import of `instance` under `connection` made.
vd::Host merge_test_imported(const Connection& connection, const CloudInstance& instance, std::string host_name) {
    // Address and origin come from the same instance and the same preference, so merging that
    // instance again finds nothing to propose. Tests then alter one side to provoke one kind of
    // change. host_name is free: a name other than the instance's plays the part of one chosen by
    // the user.
    vd::Host host = merge_test_host(std::move(host_name), cloud_instance_address(instance, connection.address));
    host.cloud_origin = cloud_origin_for(instance, connection.provider, connection.id, connection.address);
    return host;
}

CloudChange merge_test_new(const CloudInstance& instance, std::string name, std::string address, bool selected) {
    return CloudChange{.value = CloudChange::NewHost{instance, std::move(name), std::move(address)},
                       .selected = selected};
}

// The proposals of one listing, each row one situation of the merge.
TEST(CloudInventoryMerge, ProposalsByCase) {
    const Connection conn = merge_test_connection();
    // The suffix is taken from the end of the id, so the ids are picked for their last four
    // characters: droplet-9081 gives 9081.
    const CloudInstance web = merge_test_instance("droplet-9081", "web");
    const CloudInstance db1 = merge_test_instance("1111", "db");
    const CloudInstance db2 = merge_test_instance("2222", "db");
    const CloudInstance short_id = merge_test_instance("abc", "Web");
    const CloudInstance nameless = merge_test_instance("i-77", std::nullopt, "off", "");
    const CloudInstance padded = merge_test_instance("5", "  cache  ");

    // The before and after pattern used from here on: the host is imported from the old state, so
    // its origin remembers the old name, while the listing passes the new state under the same id.
    CloudInstance api_before = merge_test_instance("id-api1", "api");
    CloudInstance api_after = api_before;
    api_after.name = "API";
    vd::Host api_host = merge_test_imported(conn, api_before, "api");

    CloudInstance sfx_before = merge_test_instance("id-9876", "mail");
    CloudInstance sfx_after = sfx_before;
    sfx_after.name = "post";
    // The host name equals the synced name "mail" plus the suffix from id-9876. The merge must
    // treat it as still following the provider, although it differs from the plain synced name.
    vd::Host sfx_host = merge_test_imported(conn, sfx_before, "mail (9876)");

    CloudInstance kept_before = merge_test_instance("id-kept", "old");
    CloudInstance kept_after = kept_before;
    kept_after.name = "new";
    // "my box" is neither "old" nor "old (kept)", the two forms an import could have given, so it
    // counts as the user's own name.
    vd::Host kept_host = merge_test_imported(conn, kept_before, "my box");

    CloudInstance moved = merge_test_instance("id-move", "mover");
    vd::Host moved_host = merge_test_imported(conn, moved, "mover");
    moved_host.address = "198.51.100.1";  // edited by the user

    CloudInstance back = merge_test_instance("id-back", "back");
    vd::Host back_host = merge_test_imported(conn, back, "back");
    // A set missing flag on a host whose server is listed again is what produces Reappeared. The
    // address is changed too, so that one host yields two proposals and their order can be
    // checked.
    back_host.cloud_origin->missing = true;
    back_host.address = "192.0.2.9";

    CloudInstance private_only = merge_test_instance("i-priv", "quiet", "stopped", "");
    private_only.private_ip = "10.1.2.3";
    // A copy keeps the connection id, so only the address preference differs from conn.
    Connection private_conn = conn;
    private_conn.address = AddressPreference::PrivateFirst;

    struct Case {
        const char* what;
        std::vector<vd::Host> hosts;
        Connection connection;
        std::vector<CloudInstance> instances;
        std::vector<CloudChange> expected;
    };
    // Rename holds the host id, its current name, the name it would get and the provider's plain
    // name. In the api row the wanted "API" equals the host's own "api" when case is ignored, so
    // it counts as taken and becomes "API (api1)" from id-api1, while the last field stays "API".
    // In the mail row "post" is free, so both names are the same.
    const std::vector<Case> cases = {
        {"a taken name, other case, gets the id's last four characters",
         {merge_test_host("Web")},
         conn,
         {web},
         {merge_test_new(web, "web (9081)", "203.0.113.7", true)}},
        {"two new servers of one name are not compared with each other",
         {},
         conn,
         {db1, db2},
         {merge_test_new(db1, "db", "203.0.113.7", true), merge_test_new(db2, "db", "203.0.113.7", true)}},
        {"an id of three characters is the whole suffix",
         {merge_test_host("web")},
         conn,
         {short_id},
         {merge_test_new(short_id, "Web (abc)", "203.0.113.7", true)}},
        {"a provider rename api to API collides with the host's own name",
         {api_host},
         conn,
         {api_after},
         {CloudChange{.value = CloudChange::Rename{api_host.id, "api", "API (api1)", "API"}, .selected = true}}},
        {"a host carrying the suffixed provider name follows a rename",
         {sfx_host},
         conn,
         {sfx_after},
         {CloudChange{.value = CloudChange::Rename{sfx_host.id, "mail (9876)", "post", "post"}, .selected = true}}},
        {"a name the user chose is kept",
         {kept_host},
         conn,
         {kept_after},
         {CloudChange{.value = CloudChange::NameKept{kept_host.id, "new"}, .selected = false}}},
        {"an address differing from the host's is proposed back",
         {moved_host},
         conn,
         {moved},
         {CloudChange{.value = CloudChange::Address{moved_host.id, "198.51.100.1", "203.0.113.7"}, .selected = true}}},
        {"a returning server: reappeared comes first",
         {back_host},
         conn,
         {back},
         {CloudChange{.value = CloudChange::Reappeared{back_host.id}, .selected = false},
          CloudChange{.value = CloudChange::Address{back_host.id, "192.0.2.9", "203.0.113.7"}, .selected = true}}},
        {"no name and no address: named by its id, empty address, not selected",
         {},
         conn,
         {nameless},
         {merge_test_new(nameless, "i-77", "", false)}},
        {"a stopped server with a private address only is not selected",
         {},
         private_conn,
         {private_only},
         {merge_test_new(private_only, "quiet", "10.1.2.3", false)}},
        {"a provider name is trimmed", {}, conn, {padded}, {merge_test_new(padded, "cache", "203.0.113.7", true)}},
        {"an unchanged host proposes nothing", {moved_host}, conn, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No scanned regions are passed, so a host absent from the listing is not reported as
        // vanished. The last row depends on this: it has a host and no instances, and still
        // expects an empty list.
        EXPECT_EQ(merge_cloud_inventory(c.hosts, c.connection, c.instances, {}), c.expected);
    }
    // Same listing, same hosts: the unchanged row's host is matched.
    EXPECT_TRUE(merge_cloud_inventory({merge_test_imported(conn, moved, "mover")}, conn, {moved}, {"*"}).empty());
}

// Vanished hosts, by the regions the listing scanned.
TEST(CloudInventoryMerge, VanishedOnlyWithinTheScannedRegions) {
    const Connection aws = merge_test_connection(CloudProvider::Aws);
    // Same provider and fields as aws but another id. Hosts imported under it must stay out of a
    // merge for aws, even when their region was scanned.
    const Connection other = merge_test_connection(CloudProvider::Aws);
    const vd::Host east = merge_test_imported(aws, merge_test_instance("i-1", "a", "running", "1.1.1.1", "us-east-1"), "a");
    const vd::Host west = merge_test_imported(aws, merge_test_instance("i-2", "b", "running", "1.1.1.2", "us-west-2"), "b");
    vd::Host gone_before = merge_test_imported(aws, merge_test_instance("i-3", "c", "running", "1.1.1.3", "us-east-1"), "c");
    // This host is already marked as missing, so it must not be reported a second time, even when
    // its region is scanned.
    gone_before.cloud_origin->missing = true;
    const vd::Host foreign =
        merge_test_imported(other, merge_test_instance("i-4", "d", "running", "1.1.1.4", "us-east-1"), "d");
    const vd::Host plain = merge_test_host("plain");
    const std::vector<vd::Host> hosts = {east, west, gone_before, foreign, plain};
    // Builds the expected proposal from the host id alone. Vanished is proposed unselected.
    const auto vanished = [](const vd::Host& host) {
        return CloudChange{.value = CloudChange::Vanished{host.id}, .selected = false};
    };

    struct Case {
        const char* what;
        std::vector<std::string> scanned;
        std::vector<CloudChange> expected;
    };
    // The listing is empty in each row, so the scanned regions alone decide. Absence counts only
    // where the listing looked: "*" covers both us-east-1 and us-west-2, one named region covers
    // its own hosts, and an empty list marks nothing. Expected proposals follow the order of the
    // hosts.
    for (const Case& c : {
             Case{"all regions", {"*"}, {vanished(east), vanished(west)}},
             Case{"one region", {"us-east-1"}, {vanished(east)}},
             Case{"a region without hosts", {"eu-north-1"}, {}},
             Case{"nothing scanned", {}, {}},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(merge_cloud_inventory(hosts, aws, {}, c.scanned), c.expected);
    }

    // A DigitalOcean listing over all regions marks every host of that
    // connection whose droplet is gone, and leaves a listed one alone.
    const Connection ocean = merge_test_connection();
    const CloudInstance kept = merge_test_instance("d-1", "kept");
    const vd::Host kept_host = merge_test_imported(ocean, kept, "kept");
    const vd::Host lost_host = merge_test_imported(ocean, merge_test_instance("d-2", "lost", "running", "2.2.2.2", "nyc3"), "lost");
    EXPECT_EQ(merge_cloud_inventory({kept_host, lost_host}, ocean, {kept}, {"*"}),
              std::vector<CloudChange>{vanished(lost_host)});
}

// Each test gets a new fixture, so records and connection start fresh. records() gives access to
// these very vectors: what apply_cloud_changes adds or edits is read back from the members. The
// connection is passed separately and may be changed as well, since its group_id is filled in.
struct CloudApplyFixture : ::testing::Test {
    std::vector<vd::Vault> vaults = {*vd::Vault::create("Personal")};
    std::vector<vd::Group> groups;
    std::vector<vd::Tag> tags;
    std::vector<vd::Host> hosts;
    Connection connection = merge_test_connection();

    // Takes the first vault, so the vector must not be emptied.
    vd::Uuid vault() const { return vaults.front().id; }
    CloudApplyRecords records() { return CloudApplyRecords{vaults, groups, tags, hosts}; }
};

TEST_F(CloudApplyFixture, NewHostsGoIntoANewProviderGroupWithTheirOrigin) {
    const CloudInstance web = merge_test_instance("d-1", "web");
    const CloudInstance off = merge_test_instance("d-2", "off", "off", "");
    const CloudInstance unpicked = merge_test_instance("d-3", "spare");
    std::vector<CloudChange> changes = merge_cloud_inventory(hosts, connection, {web, off, unpicked}, {"*"});
    // A fatal check, because the next lines index into changes. Rows follow the listing: web, off,
    // spare.
    ASSERT_EQ(changes.size(), 3u);
    changes[2].selected = false;
    changes[1].selected = true;  // an empty address is never created, picked or not

    auto summary = apply_cloud_changes(records(), connection, vault(), changes);
    ASSERT_TRUE(summary) << summary.error().message();
    // The counts left out are zero, so neither the unpicked server nor the one without an address
    // appears in any of them.
    EXPECT_EQ(*summary, (CloudApplySummary{.added = 1}));
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].name, "DigitalOcean · prod");
    EXPECT_EQ(groups[0].vault_id, vault());
    // The new group's id is written back into the connection, which is how a later sync finds the
    // same group instead of making another.
    EXPECT_EQ(connection.group_id, groups[0].id);
    ASSERT_EQ(hosts.size(), 1u);
    // The reference stays valid because nothing below adds to hosts.
    const vd::Host& host = hosts[0];
    EXPECT_EQ(host.name, "web");
    EXPECT_EQ(host.address, "203.0.113.7");
    EXPECT_EQ(host.username, "root");
    EXPECT_EQ(host.group_id, groups[0].id);
    EXPECT_EQ(host.appearance.icon, vd::HostIcon::Cloud);
    EXPECT_EQ(host.cloud_origin,
              cloud_origin_for(web, CloudProvider::DigitalOcean, connection.id, AddressPreference::PublicFirst));

    // The same listing again proposes only the two that were not made.
    const auto again = merge_cloud_inventory(hosts, connection, {web, off, unpicked}, {"*"});
    // web is now recognised by the origin stored in its host. The other two left no trace when
    // they were skipped, so they are offered again.
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].get_if<CloudChange::NewHost>()->instance.instance_id, "d-2");
    EXPECT_EQ(again[1].get_if<CloudChange::NewHost>()->instance.instance_id, "d-3");
}

TEST_F(CloudApplyFixture, NameKeptThenNothingAfterApply) {
    CloudInstance before = merge_test_instance("d-7", "old");
    hosts.push_back(merge_test_imported(connection, before, "mine"));
    CloudInstance after = before;
    after.name = "renamed";
    const auto changes = merge_cloud_inventory(hosts, connection, {after}, {"*"});
    ASSERT_EQ(changes.size(), 1u);
    ASSERT_TRUE(changes[0].get_if<CloudChange::NameKept>());
    // NameKept only informs, so there is nothing to pick and its unselected state does not stop it
    // from being applied.
    EXPECT_FALSE(changes[0].has_choice());

    auto summary = apply_cloud_changes(records(), connection, vault(), changes);
    ASSERT_TRUE(summary);
    EXPECT_EQ(*summary, CloudApplySummary{});
    EXPECT_EQ(hosts[0].name, "mine");
    // The host keeps its name, but the origin takes over the provider's new one. Without this the
    // next merge would compare against "old" and report the same rename again.
    EXPECT_EQ(hosts[0].cloud_origin->synced_name, "renamed");
    EXPECT_TRUE(merge_cloud_inventory(hosts, connection, {after}, {"*"}).empty());
    EXPECT_TRUE(groups.empty()) << "no host was made, so no group either";
}

TEST_F(CloudApplyFixture, ChoicesFollowTheFlagsMarksAlways) {
    CloudInstance renamed = merge_test_instance("d-1", "a");
    hosts.push_back(merge_test_imported(connection, renamed, "a"));
    renamed.name = "b";
    renamed.public_ip = "192.0.2.50";
    const vd::Host gone = merge_test_imported(connection, merge_test_instance("d-2", "g"), "g");
    hosts.push_back(gone);
    CloudInstance back = merge_test_instance("d-3", "r");
    hosts.push_back(merge_test_imported(connection, back, "r"));
    hosts.back().cloud_origin->missing = true;

    // Proposals for listed servers come first, in listing order: rename and address for d-1, then
    // reappeared for d-3. The vanished d-2 follows at the end, although its host sits between the
    // other two.
    auto changes = merge_cloud_inventory(hosts, connection, {renamed, back}, {"*"});
    // rename, address, reappeared, vanished
    ASSERT_EQ(changes.size(), 4u);
    // The flip clears the rename and the address, which were preselected, and sets the two marks,
    // which were not.
    for (CloudChange& change : changes) change.selected = !change.selected;

    auto summary = apply_cloud_changes(records(), connection, vault(), changes);
    ASSERT_TRUE(summary);
    EXPECT_EQ(*summary, (CloudApplySummary{.vanished = 1, .reappeared = 1}));
    // Unpicked changes leave the host as it was, so the next merge can propose them again.
    EXPECT_EQ(hosts[0].name, "a");
    EXPECT_EQ(hosts[0].address, "203.0.113.7");
    EXPECT_TRUE(hosts[1].cloud_origin->missing);
    EXPECT_FALSE(hosts[2].cloud_origin->missing);

    // Picked this time, the rename and the address are carried out.
    changes = merge_cloud_inventory(hosts, connection, {renamed, back}, {"*"});
    // Only rename and address return. The missing flags now agree with the listing, so d-2 and d-3
    // produce nothing.
    ASSERT_EQ(changes.size(), 2u);
    summary = apply_cloud_changes(records(), connection, vault(), changes);
    ASSERT_TRUE(summary);
    EXPECT_EQ(*summary, (CloudApplySummary{.renamed = 1, .readdressed = 1}));
    EXPECT_EQ(hosts[0].name, "b");
    EXPECT_EQ(hosts[0].cloud_origin->synced_name, "b");
    EXPECT_EQ(hosts[0].cloud_origin->synced_address, "192.0.2.50");
    // A change for a host that is gone is skipped without notice.
    const std::vector<CloudChange> stray = {
        CloudChange{.value = CloudChange::Vanished{vd::Uuid::new_v4()}, .selected = false}};
    // The result is compared directly with a summary, so an error would fail the check too.
    EXPECT_EQ(apply_cloud_changes(records(), connection, vault(), stray), CloudApplySummary{});
}

TEST_F(CloudApplyFixture, TagsFromTheConnectionsKeysCutAndCapped) {
    connection.tag_keys = {"env"};
    CloudInstance many = merge_test_instance("d-1", "many");
    for (int i = 0; i < 40; ++i) {
        // The connection ends up with 41 keys, env and k0 to k39, and the first server carries 40
        // matching tags, more than one host may get.
        connection.tag_keys.push_back("k" + std::to_string(i));
        many.tags.emplace_back("k" + std::to_string(i), "v");
    }
    CloudInstance tagged = merge_test_instance("d-2", "tagged");
    // Two of these six entries should survive. The key must match exactly, so Env and other fall
    // away; the second prod repeats a tag already taken; the value with a control character is
    // rejected. The long value is shortened, not dropped.
    tagged.tags = {{"env", "prod"},
                   {"Env", "ignored: the key differs in case"},
                   {"env", std::string(50, 'x')},
                   {"env", "prod"},
                   {"env", "bad\x01value"},
                   {"other", "not copied"}};
    // Registered beforehand in the target vault, to show that an existing tag is reused.
    tags.push_back(*vd::Tag::create(vault(), "env:prod"));

    auto summary = apply_cloud_changes(records(), connection, vault(),
                                       merge_cloud_inventory(hosts, connection, {many, tagged}, {}));
    ASSERT_TRUE(summary) << summary.error().message();
    ASSERT_EQ(hosts.size(), 2u);
    ASSERT_EQ(hosts[0].tags.size(), kMaxCloudHostTags);
    EXPECT_EQ(hosts[0].tags.front(), "k0:v");
    // The limit of 32 applies to the host's tags, not to the connection's keys: k0 to k31 are 32
    // tags. Were the keys cut to 32 instead, env would use one place and the list would end at
    // k30.
    EXPECT_EQ(hosts[0].tags.back(), "k31:v");
    // A tag name is cut to 40 characters including its key: 4 for "env:" and 36 of the 50 x's.
    const std::string cut = "env:" + std::string(36, 'x');
    EXPECT_EQ(hosts[1].tags, (std::vector<std::string>{"env:prod", cut}));
    // env:prod was registered already; the cut name and the 32 k-tags are new.
    EXPECT_EQ(tags.size(), 1u + 1u + 32u);
    EXPECT_EQ(std::ranges::count_if(tags, [](const vd::Tag& t) { return t.name == "env:prod"; }), 1);
}

TEST_F(CloudApplyFixture, ADanglingGroupIdIsReplacedOnlyWhenHostsCome) {
    const vd::Uuid deleted = vd::Uuid::new_v4();
    // The id refers to no group in the records, as after the group was deleted.
    connection.group_id = deleted;
    CloudInstance off = merge_test_instance("d-1", "off", "off", "");
    auto summary = apply_cloud_changes(records(), connection, vault(), merge_cloud_inventory(hosts, connection, {off}, {}));
    ASSERT_TRUE(summary);
    // The only server has no address, so no host is made. The group is looked up or replaced only
    // when a host needs it, hence the old id stays.
    EXPECT_EQ(connection.group_id, deleted);
    EXPECT_TRUE(groups.empty());

    summary = apply_cloud_changes(records(), connection, vault(),
                                  merge_cloud_inventory(hosts, connection, {merge_test_instance("d-2", "on")}, {}));
    ASSERT_TRUE(summary);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(connection.group_id, groups[0].id);
    EXPECT_EQ(hosts[0].group_id, groups[0].id);

    // An existing group, in whatever vault, is reused.
    summary = apply_cloud_changes(records(), connection, vault(),
                                  merge_cloud_inventory(hosts, connection, {merge_test_instance("d-3", "more")}, {}));
    ASSERT_TRUE(summary);
    EXPECT_EQ(groups.size(), 1u);
    // The host added last sits at index 1 and joins the group made by the previous apply, because
    // connection.group_id now finds it.
    EXPECT_EQ(hosts[1].group_id, groups[0].id);
}

TEST_F(CloudApplyFixture, FailuresNameTheirCause) {
    const auto changes = merge_cloud_inventory(hosts, connection, {merge_test_instance("d-1", "web")}, {});
    // An unknown vault id must fail before anything is written, which the empty groups below
    // confirm. The same changes are then used for the second failure.
    auto missing = apply_cloud_changes(records(), connection, vd::Uuid::new_v4(), changes);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message(), "vault not found");
    EXPECT_TRUE(groups.empty());

    // Zero gets here because apply_cloud_changes is called without normalize_connection, which
    // would turn it into 22. The host is refused and the error carries the Invalid alternative.
    connection.port = 0;  // as a hand-edited file may hold
    auto refused = apply_cloud_changes(records(), connection, vault(), changes);
    ASSERT_FALSE(refused);
    ASSERT_TRUE(std::holds_alternative<CloudApplyError::Invalid>(refused.error().value()));
    EXPECT_TRUE(refused.error().message().starts_with("invalid value: ")) << refused.error().message();
    EXPECT_TRUE(hosts.empty());
}

TEST(CloudInventoryMergeNames, SuffixAndAddressOrder) {
    EXPECT_EQ(suffixed_host_name("web", "i-0123456789"), "web (6789)");
    EXPECT_EQ(suffixed_host_name("web", "ab"), "web (ab)");
    // The suffix counts characters, not bytes: each Hangul syllable takes three bytes in UTF-8, so
    // cutting four bytes would split one.
    EXPECT_EQ(suffixed_host_name("웹", "서버하나둘셋"), "웹 (하나둘셋)");
    // Names are compared without regard to case, but the result keeps the spelling it was given.
    // With "y" as the only taken name, as in the next check, no suffix is added.
    EXPECT_EQ(unique_host_name("Straße", "1234", {"straße"}), "Straße (1234)");
    EXPECT_EQ(unique_host_name("x", "1234", {"y"}), "x");

    CloudInstance all = merge_test_instance("i", "n");
    all.public_dns = "dns.example";
    all.private_ip = "10.0.0.2";
    EXPECT_EQ(cloud_instance_address(all, AddressPreference::PublicFirst), "dns.example");
    EXPECT_EQ(cloud_instance_address(all, AddressPreference::PrivateFirst), "10.0.0.2");
    all.private_ip.clear();
    EXPECT_EQ(cloud_instance_address(all, AddressPreference::PrivateFirst), "dns.example");
    // A name of blanks only counts as no name, so the id takes its place.
    all.name = "   ";
    EXPECT_EQ(cloud_synced_name(all), "i");
}

}  // namespace
