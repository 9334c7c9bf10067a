/*
 * Checks how a host's effective settings come out of its own values and those of the groups above
 * it. The first tests build a small tree in memory, change fields through pointers and compare
 * what resolve_effective_host returns: single values, proxy modes, optional lists, tags and the
 * order in which failures are reported. The group chain tests build straight chains of a chosen
 * depth, then break parent or vault ids to reach the failure kinds. The last test stores the tree
 * and goes through the service, so lookup by name and resolution run together.
 */
#include <gtest/gtest.h>

#include "service_fixture.hpp"
#include "vorlinth_vault_service/host_resolution.hpp"

namespace service_tests {
namespace {

ProxyConfig proxy(std::string address) {
    ProxyConfig config;
    config.kind = ProxyKind::Socks5;
    config.address = std::move(address);
    config.port = 1080;
    return config;
}

// root > middle > leaf, one vault, and a host in leaf with every flag on.
struct Hierarchy {
    AppData data;
    Uuid vault_id;
    // These point into data.groups and data.hosts, so adding a group or host after construction,
    // or copying the struct, can leave them aimed at the wrong storage.
    Group* root;
    Group* middle;
    Group* leaf;
    Host* host;

    Hierarchy() {
        data.vaults.push_back(make_vault());
        vault_id = data.vaults[0].id;
        data.groups.push_back(make_group(vault_id, "root"));
        data.groups.push_back(make_group(vault_id, "middle", data.groups[0].id));
        data.groups.push_back(make_group(vault_id, "leaf", data.groups[1].id));
        // Taken only once the last group is in, because a growing vector moves its elements.
        root = &data.groups[0];
        middle = &data.groups[1];
        leaf = &data.groups[2];
        data.hosts.push_back(make_host(vault_id, "db", "", leaf->id));
        host = &data.hosts[0];
        host->inherit_username = host->inherit_port = host->inherit_tags = host->inherit_startup = true;
        host->inherit_sftp_start_path = host->inherit_identity = host->inherit_jump_chain = true;
        host->inherit_proxy = host->inherit_protocol = host->inherit_environment = true;
        host->inherit_terminal_theme = true;
    }

    Host resolve() const {
        auto effective = resolve_effective_host(data, *host);
        // EXPECT and not ASSERT, since ASSERT returns without a value and this method must return
        // a Host. The streamed error() is evaluated only when the check fails.
        EXPECT_TRUE(effective.has_value()) << effective.error().message();
        // After a failed resolution the test goes on with a default Host, so its own comparisons
        // still run.
        return effective.value_or(Host{});
    }
};

// The nearest group holding a value wins. The username is set on root and middle, so middle's is
// expected; the port is set on root alone and comes down past two groups that have none. The
// host's own "own" and 22 lose to both.
TEST(EffectiveHost, NearestGroupDecidesEachSetting) {
    Hierarchy h;
    h.root->username = "root-user";
    h.middle->username = "middle-user";
    h.root->port = 2200;
    h.middle->sftp_start_path = "/srv";
    h.root->default_protocol = HostTerminalProtocol::Telnet;
    h.leaf->terminal_theme = HostTerminalTheme::Midnight;
    const Uuid identity_id = Uuid::new_v4();
    h.middle->identity_id = identity_id;
    h.host->username = "own";
    h.host->port = 22;

    const Host effective = h.resolve();
    EXPECT_EQ(effective.username, "middle-user");
    EXPECT_EQ(effective.port, 2200);
    EXPECT_EQ(effective.sftp_start_path, "/srv");
    EXPECT_EQ(effective.default_protocol, HostTerminalProtocol::Telnet);
    EXPECT_EQ(effective.terminal_theme, HostTerminalTheme::Midnight);
    EXPECT_EQ(effective.identity_id, identity_id);
    // An inherited identity must show up in the authentication as well as in identity_id, or the
    // two would disagree.
    EXPECT_EQ(effective.authentication, HostAuthentication{HostAuthentication::StoredIdentity{identity_id}});
    // What is never inherited stays the stored host's.
    EXPECT_EQ(effective.name, h.host->name);
    EXPECT_EQ(effective.group_id, h.leaf->id);
    // The flag stays on in the result even though the group's value has been filled in.
    EXPECT_TRUE(effective.inherit_username);
}

// All three groups and the host hold a proxy in every case, so the mode alone decides. In the
// first case leaf inherits and is passed over, then middle's Direct ends the search: the result
// has no proxy, neither root's nor the host's own.
TEST(EffectiveHost, ProxyModes) {
    struct Case {
        const char* what;
        GroupProxyMode root, middle, leaf;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"direct hides an ancestor's proxy", GroupProxyMode::Proxy, GroupProxyMode::Direct, GroupProxyMode::Inherit,
         std::nullopt},
        {"inherit is skipped even holding a proxy", GroupProxyMode::Proxy, GroupProxyMode::Inherit,
         GroupProxyMode::Inherit, "root.proxy"},
        {"nearest proxy wins", GroupProxyMode::Proxy, GroupProxyMode::Proxy, GroupProxyMode::Inherit, "middle.proxy"},
        {"every group inherits: the host's own", GroupProxyMode::Inherit, GroupProxyMode::Inherit,
         GroupProxyMode::Inherit, "own.proxy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hierarchy h;
        h.root->proxy_mode = c.root;
        h.middle->proxy_mode = c.middle;
        h.leaf->proxy_mode = c.leaf;
        h.root->proxy = proxy("root.proxy");
        h.middle->proxy = proxy("middle.proxy");
        h.leaf->proxy = proxy("leaf.proxy");
        h.host->proxy = proxy("own.proxy");
        const Host effective = h.resolve();
        // Turns a missing proxy into nullopt, so that "no proxy" and an address compare in one
        // expression.
        EXPECT_EQ(effective.proxy ? std::optional(effective.proxy->address) : std::nullopt, c.expected);
    }
}

// A group's list is optional, and an empty list differs from none at all: the empty one is a
// decision that ends the search, the missing one passes it on to the parent.
TEST(EffectiveHost, AnEmptyListHidesTheAncestorsLists) {
    Hierarchy h;
    const Uuid hop = Uuid::new_v4();
    h.root->jump_host_ids = std::vector{hop};
    h.middle->jump_host_ids = std::vector<Uuid>{};
    h.root->environment = std::vector{EnvironmentVariable{"LANG", "C"}};
    h.leaf->environment = std::vector<EnvironmentVariable>{};
    // The host gets lists of its own so that the empty results below can't simply be its own
    // values.
    h.host->jump_host_ids = {Uuid::new_v4()};
    h.host->environment = {{"TERM", "xterm"}};

    const Host effective = h.resolve();
    EXPECT_TRUE(effective.jump_host_ids.empty());
    EXPECT_TRUE(effective.environment.empty());

    // Without any group list the host keeps its own.
    h.middle->jump_host_ids.reset();
    h.root->jump_host_ids.reset();
    h.leaf->environment.reset();
    h.root->environment.reset();
    EXPECT_EQ(h.resolve().jump_host_ids, h.host->jump_host_ids);
    EXPECT_EQ(h.resolve().environment, h.host->environment);
}

// Tags add up instead of replacing each other, and duplicates are found ignoring case. Root gives
// Prod and eu, leaf adds web while EU is dropped, and the host adds db while prod and DB are
// dropped.
TEST(EffectiveHost, TagsMergeRootFirstKeepingTheFirstSpelling) {
    Hierarchy h;
    h.root->tags = {"Prod", "eu"};
    h.leaf->tags = {"web", "EU"};
    h.host->tags = {"prod", "db", "DB"};
    EXPECT_EQ(h.resolve().tags, (std::vector<std::string>{"Prod", "eu", "web", "db"}));

    h.host->inherit_tags = false;
    // Without inheritance the host's own list is still deduplicated, so DB goes and db stays.
    EXPECT_EQ(h.resolve().tags, (std::vector<std::string>{"prod", "db"}));
}

TEST(EffectiveHost, FlagsOffOrNoGroupKeepTheHostsOwnValues) {
    Hierarchy h;
    h.root->username = "group-user";
    // With inherit_proxy on, this mode would remove the proxy, so a proxy in the result shows that
    // the flag was respected.
    h.root->proxy_mode = GroupProxyMode::Direct;
    h.host->proxy = proxy("own.proxy");
    h.host->inherit_username = false;
    h.host->inherit_proxy = false;
    Host effective = h.resolve();
    EXPECT_EQ(effective.username, "deploy");
    EXPECT_TRUE(effective.proxy.has_value());

    // Every flag on but no group: its own values, tags normalised.
    h.host->group_id.reset();
    h.host->inherit_username = h.host->inherit_proxy = true;
    // Trimming comes before the comparison: " a " becomes "a", and "A" is then a duplicate of it.
    h.host->tags = {" a ", "A"};
    effective = h.resolve();
    EXPECT_EQ(effective.username, "deploy");
    EXPECT_TRUE(effective.proxy.has_value());
    EXPECT_EQ(effective.tags, std::vector<std::string>{"a"});
}

// The host carries three faults at once, and they are removed one by one to show the order of the
// checks: group chain, then tags, then environment.
TEST(EffectiveHost, ChainFailuresComeBeforeTagAndEnvironmentFailures) {
    Hierarchy h;
    h.host->tags = {""};                    // an invalid tag
    h.host->environment = {{"1BAD", "x"}};  // an invalid variable
    h.leaf->vault_id = Uuid::new_v4();      // and a group of another vault
    // With both flags off the host's own tags and variables must still be valid.
    h.host->inherit_tags = h.host->inherit_environment = false;
    EXPECT_EQ(kind_of(resolve_effective_host(h.data, *h.host)), VaultError::Kind::CrossVaultGroup);
    h.leaf->vault_id = h.vault_id;
    EXPECT_EQ(kind_of(resolve_effective_host(h.data, *h.host)), VaultError::Kind::Validation);
    EXPECT_EQ(resolve_effective_host(h.data, *h.host).error().validation()->kind(),
              ValidationError::Kind::InvalidTagName);
    h.host->tags.clear();
    EXPECT_EQ(resolve_effective_host(h.data, *h.host).error().validation()->kind(),
              ValidationError::Kind::InvalidEnvironmentVariable);
}

// A chain of `depth` groups, each the parent of the next; the host sits in the last.
AppData nested_groups(std::size_t depth) {
    AppData data;
    data.vaults.push_back(make_vault());
    // Empty for the first group, which makes it the root. A depth of zero would leave the host
    // without a group.
    std::optional<Uuid> parent;
    for (std::size_t i = 0; i < depth; ++i) {
        data.groups.push_back(make_group(data.vaults[0].id, "g" + std::to_string(i), parent));
        parent = data.groups.back().id;
    }
    data.hosts.push_back(make_host(data.vaults[0].id, "deep", "", parent));
    return data;
}

TEST(GroupChain, SixteenLevelsResolveAndSeventeenFail) {
    const AppData sixteen = nested_groups(16);
    const auto chain = walk_group_parents(sixteen, sixteen.vaults[0].id, sixteen.hosts[0].group_id);
    ASSERT_TRUE(chain.has_value());
    ASSERT_EQ(chain->size(), 16u);
    EXPECT_EQ(chain->front()->name, "g0");  // root first
    EXPECT_EQ(chain->back()->name, "g15");
    EXPECT_TRUE(resolve_effective_host(sixteen, sixteen.hosts[0]).has_value());

    const AppData seventeen = nested_groups(17);
    EXPECT_EQ(kind_of(resolve_effective_host(seventeen, seventeen.hosts[0])), VaultError::Kind::GroupDepthExceeded);

    // Seventeenth group closing a cycle back to the host's group: depth is
    // what is reported.
    AppData cycle = nested_groups(16);
    // From g15 up to g0 is 16 groups, and the next step is g15 again: one level too many and a
    // repeat at the same time.
    cycle.groups[0].parent_id = cycle.groups[15].id;
    EXPECT_EQ(kind_of(resolve_effective_host(cycle, cycle.hosts[0])), VaultError::Kind::GroupDepthExceeded);
}

TEST(GroupChain, CyclesMissingAndForeignGroupsFail) {
    AppData data = nested_groups(1);
    // The shortest cycle is a group that is its own parent.
    data.groups[0].parent_id = data.groups[0].id;
    EXPECT_EQ(kind_of(resolve_effective_host(data, data.hosts[0])), VaultError::Kind::GroupCycle);

    data = nested_groups(3);
    // The host sits in g2 and the walk goes g1, g0, g1, so a cycle is found even when the host's
    // own group is not part of it.
    data.groups[0].parent_id = data.groups[1].id;
    EXPECT_EQ(kind_of(resolve_effective_host(data, data.hosts[0])), VaultError::Kind::GroupCycle);

    data = nested_groups(2);
    data.groups[0].parent_id = Uuid::new_v4();
    EXPECT_EQ(kind_of(resolve_effective_host(data, data.hosts[0])), VaultError::Kind::GroupNotFound);

    // Even with every inherit flag off the chain must hold together.
    data = nested_groups(2);
    // The foreign group is the root, one level above the host's group, so the vault is checked
    // along the chain and not just at its start.
    data.groups[0].vault_id = Uuid::new_v4();
    EXPECT_EQ(kind_of(resolve_effective_host(data, data.hosts[0])), VaultError::Kind::CrossVaultGroup);
}

class ResolveHostTest : public ServiceTest {};

TEST_F(ResolveHostTest, ResolvesByReferenceFromTheDataFile) {
    Hierarchy h;
    h.root->username = "ops";
    store(h.data);
    // The stored name is "db": case is ignored, but the leading blank in the second lookup is not
    // trimmed away.
    const auto by_name = service.resolve_host("DB");
    ASSERT_TRUE(by_name.has_value()) << by_name.error().message();
    EXPECT_EQ(by_name->username, "ops");
    EXPECT_EQ(not_found_entity(service.resolve_host(" db").error()), "host");
}

}  // namespace
}  // namespace service_tests
