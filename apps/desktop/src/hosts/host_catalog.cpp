#include "vorlinth_desktop/hosts/host_catalog.hpp"

#include <algorithm>
#include <numeric>
#include <unordered_map>

#include "vorlinth_app_widgets/text_search.hpp"

namespace vorlinth_desktop {
namespace {

// Where each id stands in a stored order; ids not in it sort after all.
std::size_t catalog_rank(const std::vector<Uuid>& order, const Uuid& id) {
    const auto found = std::find(order.begin(), order.end(), id);
    return static_cast<std::size_t>(found - order.begin());
}

// Permutes `items` by the keys, stable, the keys computed once.
template <class Item, class Key, class Less>
void sort_by_keys(std::vector<Item>& items, std::vector<Key> keys, Less less) {
    std::vector<std::size_t> at(items.size());
    std::iota(at.begin(), at.end(), std::size_t{0});
    std::stable_sort(at.begin(), at.end(), [&](std::size_t a, std::size_t b) { return less(keys[a], keys[b]); });
    std::vector<Item> sorted;
    sorted.reserve(items.size());
    for (const std::size_t i : at)
        sorted.push_back(std::move(items[i]));
    items = std::move(sorted);
}

template <class Item, class Id>
std::optional<std::vector<Uuid>> catalog_reorder(std::span<const Item> items, const Uuid& dragged, const Uuid& target,
                                                 bool after, Id same_place) {
    const auto find = [&](const Uuid& id) {
        return std::find_if(items.begin(), items.end(), [&](const Item& item) { return item.id == id; });
    };
    const auto from = find(dragged);
    const auto onto = find(target);
    if (from == items.end() || onto == items.end() || dragged == target) return std::nullopt;
    if (from->vault_id != onto->vault_id || !same_place(*from, *onto)) return std::nullopt;
    std::vector<Uuid> order;
    order.reserve(items.size());
    for (const Item& item : items)
        if (item.id != dragged) order.push_back(item.id);
    auto at = std::find(order.begin(), order.end(), target);
    if (after) ++at;
    order.insert(at, dragged);
    return order;
}

}  // namespace

HostCardEntry host_card_entry(const vorlinth_domain::Host& host) {
    return {.name = host.name, .address = host.address, .host_id = host.id, .group_id = host.group_id};
}

void sort_host_cards(std::vector<HostCardEntry>& cards, HostSort sort, std::span<const Uuid> manual_order) {
    using vorlinth_app_widgets::lower_text;
    switch (sort) {
        case HostSort::Oldest:
            return;
        case HostSort::Newest:
            std::reverse(cards.begin(), cards.end());
            return;
        case HostSort::Manual: {
            const std::vector<Uuid> order(manual_order.begin(), manual_order.end());
            std::vector<std::size_t> ranks;
            ranks.reserve(cards.size());
            for (const HostCardEntry& card : cards)
                ranks.push_back(catalog_rank(order, card.host_id));
            sort_by_keys(cards, std::move(ranks), std::less<>{});
            return;
        }
        case HostSort::Az:
        case HostSort::Za:
        case HostSort::AddressAz:
        case HostSort::AddressZa:
            break;
    }
    const bool by_address = sort == HostSort::AddressAz || sort == HostSort::AddressZa;
    std::vector<std::string> keys;
    keys.reserve(cards.size());
    for (const HostCardEntry& card : cards)
        keys.push_back(lower_text(by_address ? card.address : card.name));
    if (sort == HostSort::Az || sort == HostSort::AddressAz)
        sort_by_keys(cards, std::move(keys), std::less<>{});
    else
        sort_by_keys(cards, std::move(keys), std::greater<>{});
}

std::vector<vorlinth_domain::Host> sort_hosts(std::span<const vorlinth_domain::Host> hosts, HostSort sort,
                                              std::span<const Uuid> manual_order) {
    std::vector<HostCardEntry> cards;
    cards.reserve(hosts.size());
    std::unordered_map<Uuid, const vorlinth_domain::Host*> by_id;
    for (const auto& host : hosts) {
        cards.push_back(host_card_entry(host));
        by_id.emplace(host.id, &host);
    }
    sort_host_cards(cards, sort, manual_order);
    std::vector<vorlinth_domain::Host> sorted;
    sorted.reserve(cards.size());
    for (const HostCardEntry& card : cards)
        sorted.push_back(*by_id.at(card.host_id));
    return sorted;
}

std::vector<Uuid> navigable_host_ids(std::span<const HostCardEntry> cards, bool search_active,
                                     const std::optional<Uuid>& open_group) {
    std::vector<Uuid> ids;
    for (const HostCardEntry& card : cards) {
        if (!card.existing) continue;
        if (search_active || card.group_id == open_group) ids.push_back(card.host_id);
    }
    return ids;
}

std::optional<std::vector<Uuid>> reorder_host_ids(std::span<const vorlinth_domain::Host> hosts, const Uuid& dragged,
                                                  const Uuid& target, bool after) {
    return catalog_reorder(
        hosts, dragged, target, after,
        [](const vorlinth_domain::Host& a, const vorlinth_domain::Host& b) { return a.group_id == b.group_id; });
}

std::optional<std::vector<Uuid>> reorder_group_ids(std::span<const vorlinth_domain::Group> groups, const Uuid& dragged,
                                                   const Uuid& target, bool after) {
    return catalog_reorder(
        groups, dragged, target, after,
        [](const vorlinth_domain::Group& a, const vorlinth_domain::Group& b) { return a.parent_id == b.parent_id; });
}

std::vector<vorlinth_domain::Group> sort_groups(std::span<const vorlinth_domain::Group> groups,
                                                std::span<const Uuid> group_order) {
    const std::vector<Uuid> order(group_order.begin(), group_order.end());
    std::vector<vorlinth_domain::Group> sorted(groups.begin(), groups.end());
    std::vector<std::size_t> ranks;
    ranks.reserve(sorted.size());
    for (const auto& group : sorted)
        ranks.push_back(catalog_rank(order, group.id));
    sort_by_keys(sorted, std::move(ranks), std::less<>{});
    return sorted;
}

}  // namespace vorlinth_desktop
