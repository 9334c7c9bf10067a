/*
 * Checks how a host's jump chain is resolved, validated and set, and which record owns the
 * credentials of its proxy. The fixture builds a target host with numbered hops, the tests wire up
 * ids or groups, and most then store the data so that the service reads it back. Some call
 * validate_jump_hosts directly, which takes the data as an argument and shows the order of the
 * checks. The target is the last entry of a resolved chain, after its hops.
 */
#include <gtest/gtest.h>

#include "service_fixture.hpp"
#include "vorlinth_vault_service/host_resolution.hpp"

namespace service_tests {
namespace {

class JumpChainTest : public ServiceTest {
protected:
    // A vault with the target "target" and `hops` further hosts hop0, hop1, ...
    AppData data_with_hops(int hops) {
        // The target is hosts[0] and hop N is hosts[N + 1]; the tests below index the hosts on
        // that basis.
        AppData data = data_with_vault();
        data.hosts.push_back(make_host(vault_id, "target"));
        for (int i = 0; i < hops; ++i)
            data.hosts.push_back(make_host(vault_id, "hop" + std::to_string(i)));
        return data;
    }
};

// Eight hops is the most a chain may have, and the target makes nine entries.
TEST_F(JumpChainTest, EightHopsResolveToNineHostsInOrder) {
    AppData data = data_with_hops(8);
    // Filled backwards, so the chain starts with hosts[8], which is hop7, and ends with hosts[1],
    // which is hop0. An implementation that returned hops in stored order would fail.
    for (int i = 8; i >= 1; --i)
        data.hosts[0].jump_host_ids.push_back(data.hosts[i].id);
    // A hop's own chain is not followed, and a hop brings its own group's values.
    data.hosts[1].jump_host_ids = {data.hosts[2].id};
    Group ops = make_group(vault_id, "ops");
    ops.username = "ops";
    data.groups.push_back(ops);
    // hosts[8] is hop7, the first entry of the resolved chain, where the group's username is
    // checked below.
    data.hosts[8].group_id = ops.id;
    data.hosts[8].inherit_username = true;
    store(data);

    const auto chain = service.resolve_jump_chain("target");
    ASSERT_TRUE(chain.has_value()) << chain.error().message();
    ASSERT_EQ(chain->size(), 9u);
    EXPECT_EQ((*chain)[0].name, "hop7");
    EXPECT_EQ((*chain)[0].username, "ops");
    EXPECT_EQ((*chain)[7].name, "hop0");
    EXPECT_EQ((*chain)[8].name, "target");

    // A host without jump hosts resolves to a chain holding just itself, not to an error.
    const auto alone = service.resolve_jump_chain("hop3");
    ASSERT_TRUE(alone.has_value());
    ASSERT_EQ(alone->size(), 1u);
}

TEST_F(JumpChainTest, NineHopsFailBeforeAnyLookup) {
    // None of the nine exists: the count is checked before any hop is looked up.
    const AppData data = data_with_hops(0);
    std::vector<Uuid> nine;
    for (int i = 0; i < 9; ++i)
        nine.push_back(Uuid::new_v4());
    const auto checked = validate_jump_hosts(data, vault_id, data.hosts[0].id, nine);
    ASSERT_EQ(kind_of(checked), VaultError::Kind::TooManyJumpHosts);
    // The error carries both the count given and the limit, so a message can name the two.
    EXPECT_EQ(checked.error().found(), 9u);
    EXPECT_EQ(checked.error().maximum(), 8u);

    // The setter refuses nine references without reading the data file.
    test_support::write_file(dir / "vault.json", "{ damaged");
    // Nine equal names of an unknown host would also be duplicates and not found, yet the count is
    // what is reported.
    const std::vector<std::string> nine_names(9, "nowhere");
    const auto set = service.set_host_jump_chain("target", nine_names);
    ASSERT_EQ(kind_of(set), VaultError::Kind::TooManyJumpHosts);
    EXPECT_EQ(set.error().found(), 9u);
}

// The group's list is hop0, then target. A chain taken from a group goes through the same self
// check as the host's own, so the target meets itself as second hop.
TEST_F(JumpChainTest, AHostInheritingAChainThroughItselfIsRefused) {
    AppData data = data_with_hops(1);
    Group group = make_group(vault_id, "loop");
    group.jump_host_ids = std::vector{data.hosts[1].id, data.hosts[0].id};
    data.groups.push_back(group);
    data.hosts[0].group_id = group.id;
    data.hosts[0].inherit_jump_chain = true;
    store(data);
    EXPECT_EQ(kind_of(service.resolve_jump_chain("target")), VaultError::Kind::SelfJumpHost);
}

// Hops are checked in list order and the first bad one ends the validation. With target followed
// by an unknown id, the result is the self reference and not the missing host.
TEST_F(JumpChainTest, TheFirstFailingHopDecides) {
    AppData data = data_with_hops(1);
    data.vaults.push_back(make_vault("Work"));
    data.hosts.push_back(make_host(data.vaults[1].id, "foreign"));
    store(data);
    const Uuid target = data.hosts[0].id;
    const Uuid hop = data.hosts[1].id;
    const Uuid foreign = data.hosts[2].id;

    struct Case {
        const char* what;
        std::vector<Uuid> ids;
        VaultError::Kind kind;
        std::string_view name;
    };
    const Case cases[] = {
        {"self before a missing hop", {target, Uuid::new_v4()}, VaultError::Kind::SelfJumpHost, ""},
        {"missing", {hop, Uuid::new_v4()}, VaultError::Kind::Storage, ""},
        {"other vault", {foreign}, VaultError::Kind::CrossVaultJumpHost, "foreign"},
        {"repeat", {hop, hop}, VaultError::Kind::DuplicateJumpHost, "hop0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto checked = validate_jump_hosts(data, vault_id, target, c.ids);
        // The kind is asserted first, because the checks after it read details that depend on it.
        ASSERT_EQ(kind_of(checked), c.kind);
        EXPECT_EQ(checked.error().name(), c.name);
        // A missing hop has no kind of its own: it arrives as a Storage error whose entity is
        // "jump host", with an empty name.
        if (c.kind == VaultError::Kind::Storage) {
            EXPECT_EQ(not_found_entity(checked.error()), "jump host");
        }
    }
}

// The chain is resolved twice, first from the group and then from the host's own list with the
// same two hops, and the ids must agree position by position.
TEST_F(JumpChainTest, AGroupsChainGivesTheSameHopsAsTheHostsOwn) {
    AppData data = data_with_hops(2);
    Group group = make_group(vault_id, "via-bastion");
    group.jump_host_ids = std::vector{data.hosts[1].id, data.hosts[2].id};
    data.groups.push_back(group);
    data.hosts[0].group_id = group.id;
    data.hosts[0].inherit_jump_chain = true;
    store(data);
    const auto inherited = service.resolve_jump_chain("target");
    ASSERT_TRUE(inherited.has_value()) << inherited.error().message();

    // A reference may be a name or an id, and both forms can be mixed in one call.
    const auto own = service.set_host_jump_chain("target", {"hop0", data.hosts[2].id.simple()});
    ASSERT_TRUE(own.has_value()) << own.error().message();
    // Setting a chain turns inheritance off; otherwise the group's list would go on hiding the new
    // one.
    EXPECT_FALSE(own->inherit_jump_chain);
    const auto direct = service.resolve_jump_chain("target");
    ASSERT_TRUE(direct.has_value());
    ASSERT_EQ(direct->size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ((*direct)[i].id, (*inherited)[i].id);
}

TEST_F(JumpChainTest, SetJumpChainRefusals) {
    AppData data = data_with_hops(1);
    data.vaults.push_back(make_vault("Work"));
    data.hosts.push_back(make_host(data.vaults[1].id, "foreign"));
    store(data);
    // The raw bytes are compared after the refusals, so even a rewrite with equal content in
    // another layout would be noticed.
    const std::string before = file_bytes();

    // References ignore case, so TARGET is the host itself, and hop0 and HOP0 below are one host
    // given twice.
    EXPECT_EQ(kind_of(service.set_host_jump_chain("target", {"TARGET"})), VaultError::Kind::SelfJumpHost);
    EXPECT_EQ(service.set_host_jump_chain("target", {"foreign"}).error().name(), "foreign");
    EXPECT_EQ(kind_of(service.set_host_jump_chain("target", {"hop0", "HOP0"})), VaultError::Kind::DuplicateJumpHost);
    // The entity is "host" here and not "jump host", because the name already fails when the
    // reference is looked up, before the hops are validated.
    EXPECT_EQ(not_found_entity(service.set_host_jump_chain("target", {"hop9"}).error()), "host");
    EXPECT_EQ(file_bytes(), before);

    // An empty list is valid input and leaves the host with no jump hosts.
    const auto emptied = service.set_host_jump_chain("target", {});
    ASSERT_TRUE(emptied.has_value());
    EXPECT_TRUE(stored().hosts[0].jump_host_ids.empty());
}

// The owner is the record whose proxy would really be used: the host, a group, or nobody. With
// lower on Inherit and upper on Proxy it is upper, although the host has a proxy too; with
// inheritance off the groups' modes play no part.
TEST_F(JumpChainTest, ProxyCredentialOwner) {
    using Owner = std::optional<ProxyCredentialOwner>;
    ProxyConfig config;
    config.address = "proxy.example";
    config.port = 3128;

    AppData base = data_with_hops(0);
    Group upper = make_group(vault_id, "upper");
    Group lower = make_group(vault_id, "lower", upper.id);
    // Upper has to be groups[0] and lower groups[1], as the loop sets their modes by index.
    base.groups = {upper, lower};
    base.hosts[0].group_id = lower.id;
    const Uuid host_id = base.hosts[0].id;
    const Owner host_owner = ProxyCredentialOwner{ProxyCredentialOwner::HostOwner{host_id}};
    const Owner upper_owner = ProxyCredentialOwner{ProxyCredentialOwner::GroupOwner{upper.id}};

    struct Case {
        const char* what;
        bool inherit;
        bool own_proxy;
        GroupProxyMode upper, lower;
        Owner expected;
    };
    const Case cases[] = {
        {"nearest direct hides everything", true, true, GroupProxyMode::Proxy, GroupProxyMode::Direct, std::nullopt},
        {"inherit passes to the parent", true, true, GroupProxyMode::Proxy, GroupProxyMode::Inherit, upper_owner},
        {"all inherit: the host", true, true, GroupProxyMode::Inherit, GroupProxyMode::Inherit, host_owner},
        {"all inherit, no own proxy", true, false, GroupProxyMode::Inherit, GroupProxyMode::Inherit, std::nullopt},
        {"not inheriting, no proxy", false, false, GroupProxyMode::Proxy, GroupProxyMode::Proxy, std::nullopt},
        {"not inheriting, own proxy", false, true, GroupProxyMode::Proxy, GroupProxyMode::Proxy, host_owner},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from a fresh copy, so that a proxy set for one case is not left over in the next.
        AppData data = base;
        data.hosts[0].inherit_proxy = c.inherit;
        if (c.own_proxy) data.hosts[0].proxy = config;
        // A group holds a proxy exactly when its mode is "proxy".
        data.groups[0].proxy_mode = c.upper;
        if (c.upper == GroupProxyMode::Proxy) data.groups[0].proxy = config;
        data.groups[1].proxy_mode = c.lower;
        if (c.lower == GroupProxyMode::Proxy) data.groups[1].proxy = config;
        store(data);
        const auto owner = service.proxy_credential_owner("target");
        // Two layers: the outer result tells whether the call succeeded, the inner optional
        // whether there is an owner. Having none is a success.
        ASSERT_TRUE(owner.has_value()) << owner.error().message();
        EXPECT_EQ(*owner, c.expected);
    }
}

}  // namespace
}  // namespace service_tests
