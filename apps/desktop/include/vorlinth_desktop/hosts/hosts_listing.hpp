#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "vorlinth_desktop_prefs/pref_enums.hpp"
#include "vorlinth_domain/uuid.hpp"

// What the hosts page lists, computed once for each change of the data, the
// search, the sort or the page shown rather than every frame: a large
// inventory costs its sort only when something changed.
namespace vorlinth_desktop {

class DesktopApp;
using vorlinth_domain::Uuid;

// Positions in the view's host and group lists.
struct HostsListing {
    // Every host, in the page's order.
    std::vector<std::size_t> order{};
    // The hosts the page shows: every host while a search runs, else those
    // of the open group (at the top level, those without one).
    std::vector<std::size_t> listed{};
    // Every group, in the stored group order.
    std::vector<std::size_t> groups{};
    // How many of the view's hosts each group holds (by the group's
    // position in the view's list): counted once, not per card and frame,
    // and not while a search runs (none then).
    std::vector<std::size_t> group_hosts{};
};

// What a listing was computed from.
struct HostsListingKey {
    std::uint64_t revision = 0;
    std::size_t hosts = 0;
    std::size_t groups = 0;
    vorlinth_desktop_prefs::HostSort sort = vorlinth_desktop_prefs::HostSort::Newest;
    std::vector<Uuid> hosts_order{};
    std::vector<Uuid> groups_order{};
    bool search_active = false;
    std::optional<Uuid> open_group{};
    friend bool operator==(const HostsListingKey&, const HostsListingKey&) = default;
};

struct HostsListingCache {
    std::optional<HostsListingKey> key{};
    HostsListing listing{};
    // How many times the lists were computed (for the tests of the cache).
    std::uint64_t builds = 0;
};

// Whether the search field holds more than white space.
bool hosts_search_active(const DesktopApp& app);

// The page's lists for the app's data and settings as they are now, from
// the cache when nothing they depend on changed.
const HostsListing& hosts_listing(DesktopApp& app);

}  // namespace vorlinth_desktop
