#include "vorlinth_desktop/hosts/host_catalog.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlinth_desktop {
namespace {

using vorlinth_domain::Group;
using vorlinth_domain::Host;

std::vector<Host> catalog_hosts(std::initializer_list<std::pair<const char*, const char*>> rows) {
    std::vector<Host> hosts;
    for (const auto& [name, address] : rows) {
        Host h;
        h.id = Uuid::new_v4();
        h.name = name;
        h.address = address;
        hosts.push_back(h);
    }
    return hosts;
}

std::vector<std::string> catalog_names(const std::vector<Host>& hosts, const std::vector<std::size_t>& order) {
    std::vector<std::string> names;
    for (const std::size_t i : order)
        names.push_back(hosts[i].name);
    return names;
}

TEST(HostCatalogSort, EachSortStableOnKeysThatDifferOnlyInCase) {
    struct Case {
        HostSort sort;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {HostSort::Az, {"alpha", "Beta", "beta", "Ébène"}},
        {HostSort::Za, {"Ébène", "Beta", "beta", "alpha"}},
        {HostSort::Oldest, {"Beta", "alpha", "beta", "Ébène"}},
        {HostSort::Newest, {"Ébène", "beta", "alpha", "Beta"}},
        {HostSort::AddressAz, {"beta", "Beta", "Ébène", "alpha"}},
        {HostSort::AddressZa, {"alpha", "Beta", "Ébène", "beta"}},
        {HostSort::Manual, {"Beta", "alpha", "beta", "Ébène"}},
    };
    const auto hosts =
        catalog_hosts({{"Beta", "10.0.0.3"}, {"alpha", "10.0.0.9"}, {"beta", "10.0.0.1"}, {"Ébène", "10.0.0.3"}});
    for (const Case& c : cases)
        EXPECT_EQ(catalog_names(hosts, host_display_order(hosts, c.sort, {})), c.names) << static_cast<int>(c.sort);
}

TEST(HostCatalogSort, ManualOrderFirstAndNewHostsAfterInStoredOrder) {
    const auto hosts = catalog_hosts({{"new2", ""}, {"b", ""}, {"new1", ""}, {"a", ""}, {"c", ""}});
    const std::vector<Uuid> manual = {hosts[4].id, Uuid::new_v4(), hosts[3].id, hosts[1].id, hosts[3].id};
    EXPECT_EQ(catalog_names(hosts, host_display_order(hosts, HostSort::Manual, manual)),
              (std::vector<std::string>{"c", "a", "b", "new2", "new1"}));
}

TEST(HostCatalogListing, GroupFilterUnlessSearching) {
    const Uuid group = Uuid::new_v4();
    auto hosts = catalog_hosts({{"root", ""}, {"in", ""}, {"root2", ""}});
    hosts[1].group_id = group;
    const std::vector<std::size_t> order{2, 1, 0};
    EXPECT_EQ(listed_host_positions(hosts, order, false, std::nullopt), (std::vector<std::size_t>{2, 0}));
    EXPECT_EQ(listed_host_positions(hosts, order, false, group), std::vector<std::size_t>{1});
    EXPECT_EQ(listed_host_positions(hosts, order, true, group), order);
}

TEST(HostCatalogReorder, TheManualOrderCasesAsATable) {
    // A, B and C in one group, D in another, E in none.
    const Uuid group = Uuid::new_v4(), other = Uuid::new_v4();
    std::vector<HostOrderEntry> hosts;
    for (int i = 0; i < 5; ++i)
        hosts.push_back({Uuid::new_v4(), i < 3 ? std::optional(group) : i == 3 ? std::optional(other) : std::nullopt});
    const auto id = [&](std::size_t i) { return hosts[i].id; };
    const Uuid gone = Uuid::new_v4();
    struct Case {
        const char* what;
        Uuid dragged, target;
        bool after;
        std::optional<std::vector<Uuid>> order;
    };
    const Case cases[] = {
        {"A on C after", id(0), id(2), true, std::vector{id(1), id(2), id(0), id(3), id(4)}},
        {"A on C before", id(0), id(2), false, std::vector{id(1), id(0), id(2), id(3), id(4)}},
        {"C on A before", id(2), id(0), false, std::vector{id(2), id(0), id(1), id(3), id(4)}},
        {"C on A after", id(2), id(0), true, std::vector{id(0), id(2), id(1), id(3), id(4)}},
        {"on itself", id(0), id(0), true, std::nullopt},
        {"on another group's host", id(0), id(3), false, std::nullopt},
        {"on a host without a group", id(0), id(4), false, std::nullopt},
        {"on a deleted host", id(0), gone, true, std::nullopt},
        {"a deleted host dragged", gone, id(0), true, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reorder_host_ids(hosts, c.dragged, c.target, c.after), c.order) << c.what;
    EXPECT_EQ(reorder_host_ids({}, id(0), id(1), true), std::nullopt) << "no hosts";
}

TEST(HostCatalogReorder, HostsWithoutAGroupReorderAcrossVaults) {
    // The order compares groups only: two hosts in no group are in the same
    // one whatever their vaults.
    vorlinth_domain::Host a, b;
    a.id = Uuid::new_v4();
    a.vault_id = Uuid::new_v4();
    b.id = Uuid::new_v4();
    b.vault_id = Uuid::new_v4();
    const std::vector<HostOrderEntry> hosts{{a.id, a.group_id}, {b.id, b.group_id}};
    EXPECT_EQ(reorder_host_ids(hosts, a.id, b.id, true), (std::vector<Uuid>{b.id, a.id}));
}

TEST(HostCatalogReorder, GroupsOnlyAmongSiblingsAndSortedByTheStoredOrder) {
    const Uuid vault = Uuid::new_v4();
    std::vector<Group> groups(3);
    for (auto& g : groups) {
        g.id = Uuid::new_v4();
        g.vault_id = vault;
    }
    groups[2].parent_id = groups[0].id;
    EXPECT_EQ(reorder_group_ids(groups, groups[1].id, groups[0].id, false),
              (std::vector<Uuid>{groups[1].id, groups[0].id, groups[2].id}));
    EXPECT_EQ(reorder_group_ids(groups, groups[1].id, groups[2].id, false), std::nullopt) << "another parent";
    EXPECT_EQ(group_display_order(groups, std::vector<Uuid>{groups[2].id, Uuid::new_v4()}),
              (std::vector<std::size_t>{2, 0, 1}));
}

}  // namespace
}  // namespace vorlinth_desktop
