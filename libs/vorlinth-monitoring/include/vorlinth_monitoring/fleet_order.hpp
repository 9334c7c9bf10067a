#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "vorlinth_desktop_prefs/view_settings.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_monitoring/fleet_row.hpp"

// Which fleet rows the page shows and in which order. The order is kept
// still while the page stays on screen: new samples never move a row under
// the user's eyes; only a change of the query or of the host set, a refresh
// or a return to the page sorts again.
namespace vorlinth_monitoring {

// Whether the row passes the query's filter (search, group, tag, OS,
// status, attention only).
bool fleet_row_matches(const FleetRow& row, const vorlinth_desktop_prefs::Query& query);

// The display order: a total order, ties broken by the raw name and then
// the host id's bytes, never reversed.
std::weak_ordering compare_fleet_rows(const FleetRow& a, const FleetRow& b, const vorlinth_desktop_prefs::Query& query);

// What an order was computed for: the query (the thresholds and the history
// switch are not part of it) and every row's host id in host-list order.
struct RowOrderKey {
    vorlinth_desktop_prefs::Query query;
    std::vector<vorlinth_domain::Uuid> hosts;

    friend bool operator==(const RowOrderKey&, const RowOrderKey&) = default;
};

struct RowOrderCache {
    std::vector<vorlinth_domain::Uuid> row_order;
    std::optional<RowOrderKey> order_key;
    // The last drawing pass that drew the page.
    std::optional<std::uint64_t> page_stamp;

    // The next refresh sorts again (the toolbar's refresh, a page return).
    void forget() { order_key.reset(); }
};

// Sorts the rows into `row_order` when the key differs from the stored one;
// whether it sorted.
bool refresh_row_order(RowOrderCache& cache, std::span<const FleetRow> rows, const vorlinth_desktop_prefs::Query& query);

// Notes that the page is drawn in pass `pass`; a page that missed the pass
// before forgets its order, so coming back sorts by the current values.
void note_page_pass(RowOrderCache& cache, std::uint64_t pass);

// The rows in `row_order` that pass the filter; ids no longer among the
// rows are skipped.
std::vector<const FleetRow*> visible_fleet_rows(const RowOrderCache& cache, std::span<const FleetRow> rows,
                                                const vorlinth_desktop_prefs::Query& query);

}  // namespace vorlinth_monitoring
