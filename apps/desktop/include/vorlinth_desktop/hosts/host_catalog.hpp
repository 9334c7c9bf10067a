#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vorlinth_desktop_prefs/pref_enums.hpp"
#include "vorlinth_domain/records/host_records.hpp"
#include "vorlinth_domain/records/vault_records.hpp"
#include "vorlinth_domain/uuid.hpp"

// The order of the hosts page's cards, the walk of its arrow keys and the
// new manual order a card dropped on another gives.
namespace vorlinth_desktop {

using vorlinth_desktop_prefs::HostSort;
using vorlinth_domain::Uuid;

// One card of the host catalogue as the order and the walk see it.
struct HostCardEntry {
    std::string name{};
    std::string address{};
    Uuid host_id{};
    std::optional<Uuid> group_id{};
    // False for a card that stands for no stored host.
    bool existing = true;
};

HostCardEntry host_card_entry(const vorlinth_domain::Host& host);

// Stable: cards with equal keys keep their order. "oldest" is the order the
// cards came in, "newest" its reverse; "manual" puts the ids of the manual
// order first, in its order, and the others after them as they came.
void sort_host_cards(std::vector<HostCardEntry>& cards, HostSort sort, std::span<const Uuid> manual_order);

// The stored hosts in the page's order.
std::vector<vorlinth_domain::Host> sort_hosts(std::span<const vorlinth_domain::Host> hosts, HostSort sort,
                                              std::span<const Uuid> manual_order);

// The ids the arrow keys walk, in card order: every existing host while a
// search runs, else the hosts of the open group (no group open: the hosts
// without one).
std::vector<Uuid> navigable_host_ids(std::span<const HostCardEntry> cards, bool search_active,
                                     const std::optional<Uuid>& open_group);

// The new manual order once `dragged` was dropped on `target` (before it, or
// just after it): every host's id in the given order. Nothing when either is
// missing, both are one host, or they differ in vault or group.
std::optional<std::vector<Uuid>> reorder_host_ids(std::span<const vorlinth_domain::Host> hosts, const Uuid& dragged,
                                                  const Uuid& target, bool after);

// The same for group cards: nothing when the groups differ in vault or in
// parent group.
std::optional<std::vector<Uuid>> reorder_group_ids(std::span<const vorlinth_domain::Group> groups, const Uuid& dragged,
                                                   const Uuid& target, bool after);

// The groups in the stored group order, the others after them as stored.
std::vector<vorlinth_domain::Group> sort_groups(std::span<const vorlinth_domain::Group> groups,
                                                std::span<const Uuid> group_order);

}  // namespace vorlinth_desktop
