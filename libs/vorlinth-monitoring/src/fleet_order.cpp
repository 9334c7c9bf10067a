/*
 * Filters and orders the rows of the fleet table. refresh_row_order sorts the rows and keeps only
 * their host ids in the cache; visible_fleet_rows then looks those ids up in the current rows and
 * applies the filter, so it needs the refresh first. The order is rebuilt when the query or the
 * list of hosts changes, not when readings do, which keeps rows from jumping while values move.
 * note_page_pass has the cache forget once the page has skipped a pass.
 */
#include "vorlinth_monitoring/fleet_order.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>

#include "vorlinth_domain/text.hpp"

namespace vorlinth_monitoring {

using vorlinth_desktop_prefs::Query;
using vorlinth_desktop_prefs::Sort;

bool fleet_row_matches(const FleetRow& row, const Query& query) {
    if (!query.search.empty()) {
        // The three fields are searched as one text, so a term may run from the name into the
        // address.
        const std::string text = vorlinth_domain::unicode_lower(row.name + " " + row.address + " " + row.group_name);
        if (text.find(vorlinth_domain::unicode_lower(query.search)) == std::string::npos) return false;
    }
    if (query.group && row.group != query.group) return false;
    if (!query.tag.empty() && std::ranges::find(row.tags, query.tag) == row.tags.end()) return false;
    if (!query.os.empty()) {
        if (query.os == "?" ? !row.os.empty() : row.os != query.os) return false;
    }
    if (query.status && row.status != *query.status) return false;
    if (query.attention_only && row.attention.empty()) return false;
    return true;
}

namespace {

// IEEE total order of doubles: negatives before positives, NaN after every
// number.
std::weak_ordering fleet_order_total(double a, double b) {
    const auto key = [](double v) {
        // Negative doubles grow in bit value as they move away from zero, so all bits but the sign
        // are flipped: -2.0 then sorts before -1.0, and -0.0 before 0.0. Such a total order keeps
        // the sort valid when a NaN turns up.
        const auto bits = std::bit_cast<std::int64_t>(v);
        return bits < 0 ? bits ^ std::numeric_limits<std::int64_t>::max() : bits;
    };
    return key(a) <=> key(b);
}

// A row with the value before one without, whichever way the list runs:
// the first element says whether that placement decided.
struct FleetOrderPrimary {
    std::weak_ordering order = std::weak_ordering::equivalent;
    bool reversible = true;
};

FleetOrderPrimary fleet_order_optional(const std::optional<double>& a, const std::optional<double>& b) {
    if (a && b) return {fleet_order_total(*a, *b), true};
    if (a) return {std::weak_ordering::less, false};
    if (b) return {std::weak_ordering::greater, false};
    return {std::weak_ordering::equivalent, false};
}

std::optional<double> fleet_order_network(const FleetRow& row) {
    if (!row.network) return std::nullopt;
    return row.network->first + row.network->second;
}

std::optional<double> fleet_order_age(const FleetRow& row) {
    if (!row.age) return std::nullopt;
    return std::chrono::duration<double>(*row.age).count();
}

FleetOrderPrimary fleet_order_primary(const FleetRow& a, const FleetRow& b, Sort sort) {
    switch (sort) {
        case Sort::Attention:
            // The operands are swapped so that more reasons come first: 3 against 1 compares as 1
            // <=> 3, which is less.
            return {b.attention.size() <=> a.attention.size(), true};
        case Sort::Name:
            return {vorlinth_domain::unicode_lower(a.name) <=> vorlinth_domain::unicode_lower(b.name), true};
        case Sort::Cpu:
            return fleet_order_optional(a.cpu_percent, b.cpu_percent);
        case Sort::Memory:
            return fleet_order_optional(a.memory_percent, b.memory_percent);
        case Sort::Disk:
            return fleet_order_optional(a.disk_percent, b.disk_percent);
        case Sort::Network:
            return fleet_order_optional(fleet_order_network(a), fleet_order_network(b));
        case Sort::Updated:
            // Two known ages are compared as durations, without the detour through double; the
            // call below only settles which row lacks one.
            if (a.age && b.age) return {*a.age <=> *b.age, true};
            return fleet_order_optional(fleet_order_age(a), fleet_order_age(b));
    }
    return {};
}

std::weak_ordering fleet_order_tie_break(const FleetRow& a, const FleetRow& b) {
    if (const auto names = a.name <=> b.name; names != 0) return names;
    return a.host_id <=> b.host_id;
}

}  // namespace

std::weak_ordering compare_fleet_rows(const FleetRow& a, const FleetRow& b, const Query& query) {
    const auto primary = fleet_order_primary(a, b, query.sort);
    if (primary.order != 0) {
        // Flips a real comparison only. Rows without a reading stay last in both directions, and
        // the tie-break below runs by ascending name and host id either way.
        if (query.descending && primary.reversible) return 0 <=> primary.order;
        return primary.order;
    }
    return fleet_order_tie_break(a, b);
}

bool refresh_row_order(RowOrderCache& cache, std::span<const FleetRow> rows, const Query& query) {
    RowOrderKey key{.query = query, .hosts = {}};
    key.hosts.reserve(rows.size());
    // Ids go in as the rows come, so a changed order of the input also makes a new key.
    for (const FleetRow& row : rows)
        key.hosts.push_back(row.host_id);
    if (cache.order_key == key) return false;
    // The lower-cased names are made once per row, not once per comparison:
    // the same order as compare_fleet_rows, at a price a large inventory
    // can pay in one frame.
    struct Entry {
        const FleetRow* row;
        std::string lower_name;
    };
    std::vector<Entry> sorted;
    sorted.reserve(rows.size());
    const bool by_name = query.sort == Sort::Name;
    for (const FleetRow& row : rows)
        sorted.push_back({&row, by_name ? vorlinth_domain::unicode_lower(row.name) : std::string()});
    std::ranges::stable_sort(sorted, [&](const Entry& a, const Entry& b) {
        if (!by_name) return compare_fleet_rows(*a.row, *b.row, query) < 0;
        // Must agree with compare_fleet_rows for Sort::Name; a change to one needs the same change
        // in the other.
        auto order = a.lower_name <=> b.lower_name;
        if (order != 0) return (query.descending ? 0 <=> order : order) < 0;
        return fleet_order_tie_break(*a.row, *b.row) < 0;
    });
    cache.row_order.clear();
    for (const Entry& entry : sorted)
        cache.row_order.push_back(entry.row->host_id);
    cache.order_key = std::move(key);
    return true;
}

void note_page_pass(RowOrderCache& cache, std::uint64_t pass) {
    // After pass 7, pass 8 keeps the order and pass 9 forgets it; a repeated pass 7 changes
    // nothing. The first call has no stamp and forgets too.
    if (!cache.page_stamp || pass > *cache.page_stamp + 1) cache.forget();
    cache.page_stamp = pass;
}

std::vector<const FleetRow*> visible_fleet_rows(const RowOrderCache& cache, std::span<const FleetRow> rows,
                                                const Query& query) {
    std::unordered_map<vorlinth_domain::Uuid, const FleetRow*> by_id;
    by_id.reserve(rows.size());
    // The pointers lead into the caller's rows, and the result hands them on: it is valid only as
    // long as that storage is.
    for (const FleetRow& row : rows)
        by_id.try_emplace(row.host_id, &row);
    std::vector<const FleetRow*> visible;
    for (const auto& id : cache.row_order) {
        const auto found = by_id.find(id);
        // A host that left the rows since the sort is skipped.
        if (found == by_id.end()) continue;
        if (fleet_row_matches(*found->second, query)) visible.push_back(found->second);
    }
    return visible;
}

}  // namespace vorlinth_monitoring
