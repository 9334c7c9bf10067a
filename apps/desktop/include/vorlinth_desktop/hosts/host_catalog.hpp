#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "vorlinth_desktop_prefs/pref_enums.hpp"
#include "vorlinth_domain/records/host_records.hpp"
#include "vorlinth_domain/records/vault_records.hpp"
#include "vorlinth_domain/uuid.hpp"

// The order of the hosts page's hosts and groups, the hosts a page lists,
// and the new manual order a host dropped on another gives. Orders are
// positions in the lists they were computed from, so a large inventory is
// sorted without copying its records.
namespace vorlinth_desktop {

using vorlinth_desktop_prefs::HostSort;
using vorlinth_domain::Uuid;

// The hosts' positions in the page's order. Stable: equal keys keep their
// order. "oldest" is the stored order, "newest" its reverse; the name and
// address sorts compare the Unicode lower case; "manual" puts the hosts of
// the manual order first, in its order, and the others after them as
// stored.
std::vector<std::size_t> host_display_order(std::span<const vorlinth_domain::Host> hosts, HostSort sort,
                                            std::span<const Uuid> manual_order);

// The groups' positions: those of the stored group order first, in its
// order, the others after them as stored.
std::vector<std::size_t> group_display_order(std::span<const vorlinth_domain::Group> groups,
                                             std::span<const Uuid> group_order);

// Whether a page without a search lists `host`: it is in the open group (no
// group open: it has none).
inline bool listed_in_group(const vorlinth_domain::Host& host, const std::optional<Uuid>& open_group) {
    return host.group_id == open_group;
}

// The positions (out of `order`, kept in its order) of the hosts a page
// lists: every host while a search runs, else those `listed_in_group`.
std::vector<std::size_t> listed_host_positions(std::span<const vorlinth_domain::Host> hosts,
                                               std::span<const std::size_t> order, bool search_active,
                                               const std::optional<Uuid>& open_group);

// One host as the manual order sees it.
struct HostOrderEntry {
    Uuid id{};
    std::optional<Uuid> group_id{};
};

// The new manual order once `dragged` was dropped on `target` (before it,
// or just after it): every host's id in the given order, the dragged one
// moved. Nothing when either is missing, both are one host, or they are not
// in the same group (both in none is the same group, whatever their vaults).
std::optional<std::vector<Uuid>> reorder_host_ids(std::span<const HostOrderEntry> hosts, const Uuid& dragged,
                                                  const Uuid& target, bool after);

// The same for group cards: nothing when the groups differ in vault or in
// parent group.
std::optional<std::vector<Uuid>> reorder_group_ids(std::span<const vorlinth_domain::Group> groups, const Uuid& dragged,
                                                   const Uuid& target, bool after);

}  // namespace vorlinth_desktop
