/*
 * Checks the order of hosts and groups in the catalog: sorting cards, picking the ones to step
 * through, and moving a host or group beside another. Cards and records are built in memory with
 * fresh ids, so expectations are written as names or as ids taken from the same records. The sort
 * changes its list in place, while the reorder functions return a full new id order, or nothing
 * when the move is refused.
 */
#include "vorlinth_desktop/hosts/host_catalog.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlinth_desktop {
namespace {

using vorlinth_domain::Group;
using vorlinth_domain::Host;

// Ids differ on each run, so the sort tests compare names, which also read well in a failure
// message.
std::vector<std::string> catalog_card_names(const std::vector<HostCardEntry>& cards) {
    std::vector<std::string> names;
    for (const auto& card : cards)
        names.push_back(card.name);
    return names;
}

// Group and existence stay at their defaults, which the navigation test relies on as "in no group"
// and "existing". The order of the rows is the stored order that the sorts fall back on.
std::vector<HostCardEntry> catalog_cards(std::initializer_list<std::pair<const char*, const char*>> rows) {
    std::vector<HostCardEntry> cards;
    for (const auto& [name, address] : rows)
        cards.push_back({.name = name, .address = address, .host_id = Uuid::new_v4()});
    return cards;
}

TEST(HostCatalogSort, EachSortStableOnKeysThatDifferOnlyInCase) {
    struct Case {
        HostSort sort;
        std::vector<std::string> names;
    };
    // Equal keys keep their input order in both directions, so Za is not Az reversed: "Beta" stays
    // before "beta" in each. The same goes for addresses, where "Beta" and "Ébène" share 10.0.0.3.
    // Newest, in contrast, is the exact reverse of the input, and Manual without a stored order
    // leaves the input as it is.
    const Case cases[] = {
        {HostSort::Az, {"alpha", "Beta", "beta", "Ébène"}},
        {HostSort::Za, {"Ébène", "Beta", "beta", "alpha"}},
        {HostSort::Oldest, {"Beta", "alpha", "beta", "Ébène"}},
        {HostSort::Newest, {"Ébène", "beta", "alpha", "Beta"}},
        {HostSort::AddressAz, {"beta", "Beta", "Ébène", "alpha"}},
        {HostSort::AddressZa, {"alpha", "Beta", "Ébène", "beta"}},
        {HostSort::Manual, {"Beta", "alpha", "beta", "Ébène"}},
    };
    for (const Case& c : cases) {
        // Built anew for each case because the sort works in place; a list already sorted would
        // change how ties fall in the next case.
        auto cards =
            catalog_cards({{"Beta", "10.0.0.3"}, {"alpha", "10.0.0.9"}, {"beta", "10.0.0.1"}, {"Ébène", "10.0.0.3"}});
        sort_host_cards(cards, c.sort, {});
        EXPECT_EQ(catalog_card_names(cards), c.names) << static_cast<int>(c.sort);
    }
}

TEST(HostCatalogSort, ManualOrderFirstAndNewHostsAfterInStoredOrder) {
    auto cards = catalog_cards({{"a", ""}, {"b", ""}, {"c", ""}, {"new1", ""}, {"new2", ""}});
    // The second id belongs to no card, like a host that was removed after the order was stored.
    // It is skipped and leaves no gap.
    const std::vector<Uuid> manual = {cards[2].host_id, Uuid::new_v4(), cards[0].host_id, cards[1].host_id};
    std::vector<HostCardEntry> shuffled = {cards[4], cards[1], cards[3], cards[0], cards[2]};
    sort_host_cards(shuffled, HostSort::Manual, manual);
    // "new2" comes before "new1" because that is their order in the list handed to the sort, not
    // the order in which the cards were made.
    EXPECT_EQ(catalog_card_names(shuffled), (std::vector<std::string>{"c", "a", "b", "new2", "new1"}));
}

TEST(HostCatalogNavigation, GroupFilterUnlessSearchingAndOnlyExistingHosts) {
    const Uuid group = Uuid::new_v4();
    std::vector<HostCardEntry> cards = catalog_cards({{"root", ""}, {"in", ""}, {"ghost", ""}, {"root2", ""}});
    cards[1].group_id = group;
    cards[2].existing = false;
    // No group means the root, not everything: "in" is left out because it has a group. A search
    // ignores the chosen group, but "ghost" stays out even then.
    EXPECT_EQ(navigable_host_ids(cards, false, std::nullopt), (std::vector<Uuid>{cards[0].host_id, cards[3].host_id}));
    EXPECT_EQ(navigable_host_ids(cards, false, group), std::vector<Uuid>{cards[1].host_id});
    EXPECT_EQ(navigable_host_ids(cards, true, group),
              (std::vector<Uuid>{cards[0].host_id, cards[1].host_id, cards[3].host_id}));
}

// Four hosts in one vault, the last one in a group and the others in none. Tests change a copy of
// their own, since each builds a new fixture.
struct CatalogReorderFixture {
    Uuid vault = Uuid::new_v4();
    Uuid group = Uuid::new_v4();
    std::vector<Host> hosts;
    CatalogReorderFixture() {
        for (int i = 0; i < 4; ++i) {
            Host h;
            h.id = Uuid::new_v4();
            h.vault_id = vault;
            hosts.push_back(h);
        }
        hosts[3].group_id = group;
    }
    const Uuid& id(std::size_t i) const { return hosts[i].id; }
};

// The last argument places the host after the target when true and before it when false. Moving
// host 0 to host 2 gives 1, 0, 2, 3 or 1, 2, 0, 3. The result names host 3 too, although it is in
// another group, so it can stand as the order of the whole list.
TEST(HostCatalogReorder, BeforeOrAfterTheTargetAndRefusals) {
    CatalogReorderFixture f;
    EXPECT_EQ(reorder_host_ids(f.hosts, f.id(0), f.id(2), false),
              (std::vector<Uuid>{f.id(1), f.id(0), f.id(2), f.id(3)}));
    EXPECT_EQ(reorder_host_ids(f.hosts, f.id(0), f.id(2), true),
              (std::vector<Uuid>{f.id(1), f.id(2), f.id(0), f.id(3)}));
    EXPECT_EQ(reorder_host_ids(f.hosts, f.id(2), f.id(0), false),
              (std::vector<Uuid>{f.id(2), f.id(0), f.id(1), f.id(3)}));
    EXPECT_EQ(reorder_host_ids(f.hosts, f.id(0), f.id(0), true), std::nullopt) << "on itself";
    EXPECT_EQ(reorder_host_ids(f.hosts, f.id(0), f.id(3), true), std::nullopt) << "another group";
    EXPECT_EQ(reorder_host_ids(f.hosts, f.id(0), Uuid::new_v4(), true), std::nullopt) << "a host that is gone";
    // Done last, as it changes the shared fixture. Host 1 still has no group, like host 0, so the
    // vault alone causes the refusal.
    f.hosts[1].vault_id = Uuid::new_v4();
    EXPECT_EQ(reorder_host_ids(f.hosts, f.id(0), f.id(1), true), std::nullopt) << "another vault";
}

TEST(HostCatalogReorder, GroupsOnlyAmongSiblingsAndSortedByTheStoredOrder) {
    const Uuid vault = Uuid::new_v4();
    std::vector<Group> groups(3);
    for (auto& g : groups) {
        g.id = Uuid::new_v4();
        g.vault_id = vault;
    }
    // Groups 0 and 1 are now siblings at the root and group 2 is a child of group 0, so moving 1
    // next to 2 would cross parents.
    groups[2].parent_id = groups[0].id;
    EXPECT_EQ(reorder_group_ids(groups, groups[1].id, groups[0].id, false),
              (std::vector<Uuid>{groups[1].id, groups[0].id, groups[2].id}));
    EXPECT_EQ(reorder_group_ids(groups, groups[1].id, groups[2].id, false), std::nullopt) << "another parent";
    // The stored order names one group, which comes first even though it is a child. The unnamed
    // ones follow in their input order, 0 and then 1.
    const auto sorted = sort_groups(groups, std::vector<Uuid>{groups[2].id});
    EXPECT_EQ(sorted[0].id, groups[2].id);
    EXPECT_EQ(sorted[1].id, groups[0].id);
    EXPECT_EQ(sorted[2].id, groups[1].id);
}

}  // namespace
}  // namespace vorlinth_desktop
