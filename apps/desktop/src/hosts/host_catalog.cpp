#include "vorlinth_desktop/hosts/host_catalog.hpp"

#include <algorithm>
#include <numeric>
#include <string>
#include <unordered_map>

#include "vorlinth_app_widgets/text_search.hpp"

namespace vorlinth_desktop {
namespace {

// Where each id stands in a stored order; ids not in it rank after all.
std::vector<std::size_t> catalog_ranks(std::span<const Uuid> order, std::size_t count, auto&& id_at) {
    std::unordered_map<Uuid, std::size_t> rank;
    rank.reserve(order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        rank.try_emplace(order[i], i);
    std::vector<std::size_t> ranks(count, order.size());
    for (std::size_t i = 0; i < count; ++i)
        if (const auto found = rank.find(id_at(i)); found != rank.end()) ranks[i] = found->second;
    return ranks;
}

// The positions 0..n-1 sorted by their keys, stable.
template <class Key, class Less>
std::vector<std::size_t> positions_by_keys(const std::vector<Key>& keys, Less less) {
    std::vector<std::size_t> at(keys.size());
    std::iota(at.begin(), at.end(), std::size_t{0});
    std::stable_sort(at.begin(), at.end(), [&](std::size_t a, std::size_t b) { return less(keys[a], keys[b]); });
    return at;
}

template <class Item, class SamePlace>
std::optional<std::vector<Uuid>> catalog_reorder(std::span<const Item> items, const Uuid& dragged, const Uuid& target,
                                                 bool after, SamePlace same_place) {
    const auto find = [&](const Uuid& id) {
        return std::find_if(items.begin(), items.end(), [&](const Item& item) { return item.id == id; });
    };
    const auto from = find(dragged);
    const auto onto = find(target);
    if (from == items.end() || onto == items.end() || dragged == target) return std::nullopt;
    if (!same_place(*from, *onto)) return std::nullopt;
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

std::vector<std::size_t> host_display_order(std::span<const vorlinth_domain::Host> hosts, HostSort sort,
                                            std::span<const Uuid> manual_order) {
    std::vector<std::size_t> order(hosts.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    switch (sort) {
        case HostSort::Oldest:
            return order;
        case HostSort::Newest:
            std::reverse(order.begin(), order.end());
            return order;
        case HostSort::Manual:
            return positions_by_keys(
                catalog_ranks(manual_order, hosts.size(), [&](std::size_t i) { return hosts[i].id; }), std::less<>{});
        case HostSort::Az:
        case HostSort::Za:
        case HostSort::AddressAz:
        case HostSort::AddressZa:
            break;
    }
    const bool by_address = sort == HostSort::AddressAz || sort == HostSort::AddressZa;
    std::vector<std::string> keys;
    keys.reserve(hosts.size());
    for (const auto& host : hosts)
        keys.push_back(vorlinth_app_widgets::lower_text(by_address ? host.address : host.name));
    if (sort == HostSort::Az || sort == HostSort::AddressAz) return positions_by_keys(keys, std::less<>{});
    return positions_by_keys(keys, std::greater<>{});
}

std::vector<std::size_t> group_display_order(std::span<const vorlinth_domain::Group> groups,
                                             std::span<const Uuid> group_order) {
    return positions_by_keys(catalog_ranks(group_order, groups.size(), [&](std::size_t i) { return groups[i].id; }),
                             std::less<>{});
}

std::vector<std::size_t> listed_host_positions(std::span<const vorlinth_domain::Host> hosts,
                                               std::span<const std::size_t> order, bool search_active,
                                               const std::optional<Uuid>& open_group) {
    if (search_active) return {order.begin(), order.end()};
    std::vector<std::size_t> listed;
    for (const std::size_t i : order)
        if (listed_in_group(hosts[i], open_group)) listed.push_back(i);
    return listed;
}

std::optional<std::vector<Uuid>> reorder_host_ids(std::span<const HostOrderEntry> hosts, const Uuid& dragged,
                                                  const Uuid& target, bool after) {
    return catalog_reorder(hosts, dragged, target, after,
                           [](const HostOrderEntry& a, const HostOrderEntry& b) { return a.group_id == b.group_id; });
}

std::optional<std::vector<Uuid>> reorder_group_ids(std::span<const vorlinth_domain::Group> groups, const Uuid& dragged,
                                                   const Uuid& target, bool after) {
    return catalog_reorder(groups, dragged, target, after,
                           [](const vorlinth_domain::Group& a, const vorlinth_domain::Group& b) {
                               return a.vault_id == b.vault_id && a.parent_id == b.parent_id;
                           });
}

}  // namespace vorlinth_desktop
