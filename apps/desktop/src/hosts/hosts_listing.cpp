#include "vorlinth_desktop/hosts/hosts_listing.hpp"

#include <algorithm>
#include <span>
#include <unordered_map>

#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/hosts/host_catalog.hpp"
#include "vorlinth_domain/text.hpp"

namespace vorlinth_desktop {
namespace {

// The hosts the page lists without a search (those of the open group) and
// how many each group holds, in one walk over the hosts: a host's record
// is large, so that a walk over 50,000 of them waits on memory, not on
// the comparisons, and a second walk cost as much again.
void list_and_count(std::span<const vorlinth_domain::Host> hosts, std::span<const vorlinth_domain::Group> groups,
                    const std::optional<Uuid>& open_group, HostsListing& listing) {
    std::unordered_map<Uuid, std::size_t> at;
    at.reserve(groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i)
        at.try_emplace(groups[i].id, i);
    listing.listed.clear();
    listing.group_hosts.assign(groups.size(), 0);
    for (const std::size_t i : listing.order) {
        if (listed_in_group(hosts[i], open_group)) listing.listed.push_back(i);
        if (const auto& group = hosts[i].group_id)
            if (const auto found = at.find(*group); found != at.end()) ++listing.group_hosts[found->second];
    }
}

// Whether the order of the hosts still holds after `placed`: the stored
// orders hold while the count does, the others while the host kept its
// place and the key they sort by.
bool order_holds(vorlinth_desktop_prefs::HostSort sort, const PlacedHost& placed) {
    using vorlinth_desktop_prefs::HostSort;
    switch (sort) {
        case HostSort::Oldest:
        case HostSort::Newest:
            return true;
        case HostSort::Manual:
            return placed.from == placed.to;
        case HostSort::Az:
        case HostSort::Za:
            return placed.from == placed.to && !placed.name_changed;
        case HostSort::AddressAz:
        case HostSort::AddressZa:
            return placed.from == placed.to && !placed.address_changed;
    }
    return false;
}

// The listing of the revision before, kept across one host put in place
// of its record (and nothing else changed): what depends on that host's
// place or group is computed again, and only that. False where the whole
// listing must be.
bool keep_across_placed_host(const VaultView& view, const HostsListingKey& now, HostsListingCache& cache) {
    if (!cache.key || !view.placed || view.placed->revision != view.revision) return false;
    HostsListingKey before = *cache.key;
    if (before.revision + 1 != now.revision) return false;
    before.revision = now.revision;
    if (before != now) return false;
    const PlacedHost& placed = *view.placed;
    if (!order_holds(now.sort, placed)) return false;
    HostsListing& listing = cache.listing;
    const auto& group_after = view.hosts[placed.to].group_id;
    const bool moved = placed.from != placed.to;
    if (moved || group_after != placed.group_before)
        listing.listed = listed_host_positions(view.hosts, listing.order, now.search_active, now.open_group);
    if (!listing.group_hosts.empty() && group_after != placed.group_before) {
        const auto count = [&](const std::optional<Uuid>& group, int by) {
            if (!group) return;
            const auto found = std::ranges::find(view.groups, *group, &vorlinth_domain::Group::id);
            if (found != view.groups.end()) listing.group_hosts[static_cast<std::size_t>(found - view.groups.begin())] += by;
        };
        count(placed.group_before, -1);
        count(group_after, 1);
    }
    cache.key = now;
    return true;
}

}  // namespace

bool hosts_search_active(const DesktopApp& app) {
    return !vorlinth_domain::trim_ws(app.vault_view.search).empty();
}

const HostsListing& hosts_listing(DesktopApp& app) {
    const VaultView& view = app.vault_view;
    const HostsPageSettings& page = view.hosts_page;
    HostsListingCache& cache = app.hosts_frame.listing;
    // The orders are compared whole: cheap beside the sort they spare.
    const bool same = cache.key && cache.key->revision == view.revision && cache.key->hosts == view.hosts.size() &&
                      cache.key->groups == view.groups.size() && cache.key->sort == page.sort &&
                      cache.key->search_active == hosts_search_active(app) &&
                      cache.key->open_group == app.selected_group && cache.key->hosts_order == page.hosts_order &&
                      cache.key->groups_order == page.groups_order;
    if (same) return cache.listing;
    HostsListingKey now{.revision = view.revision,
                        .hosts = view.hosts.size(),
                        .groups = view.groups.size(),
                        .sort = page.sort,
                        .hosts_order = page.hosts_order,
                        .groups_order = page.groups_order,
                        .search_active = hosts_search_active(app),
                        .open_group = app.selected_group};
    if (keep_across_placed_host(view, now, cache)) return cache.listing;
    cache.key = std::move(now);
    HostsListing& listing = cache.listing;
    listing.order = host_display_order(view.hosts, page.sort, page.hosts_order);
    listing.groups = group_display_order(view.groups, page.groups_order);
    // Only the group cards show the counts, and a search hides them: each
    // key of a search over a large inventory would count all its hosts.
    if (cache.key->search_active) {
        listing.listed = listed_host_positions(view.hosts, listing.order, true, app.selected_group);
        listing.group_hosts.clear();
    } else {
        list_and_count(view.hosts, view.groups, app.selected_group, listing);
    }
    ++cache.builds;
    return listing;
}

}  // namespace vorlinth_desktop
