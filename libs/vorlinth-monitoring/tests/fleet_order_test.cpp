/*
 * Checks which fleet rows a Query lets through, how two rows compare, and when the order held in
 * RowOrderCache is made again. refresh_row_order sorts the host ids for a query and returns
 * whether it did; visible_fleet_rows then follows that order and applies the filters, so it needs
 * a refresh before it. note_page_pass records the pass number ahead of the refresh, and a gap in
 * those numbers makes the order stale. Rows keep their place while samples change, so that a new
 * order comes from a changed query, a changed host list, a gap or forget().
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "vorlinth_monitoring/fleet_order.hpp"

namespace vorlinth_monitoring {
namespace {

using vorlinth_desktop_prefs::Query;
using vorlinth_desktop_prefs::Sort;
using vorlinth_desktop_prefs::Status;

// The ids differ in their last byte alone, so they sort as the small numbers given.
vorlinth_domain::Uuid fleet_order_id(std::uint8_t last) {
    vorlinth_domain::Uuid id;
    id.bytes[15] = last;
    return id;
}

FleetRow fleet_order_row(std::string name, std::uint8_t id, std::optional<double> cpu = std::nullopt) {
    FleetRow row;
    row.name = std::move(name);
    row.host_id = fleet_order_id(id);
    row.cpu_percent = cpu;
    row.group_name = "그룹 없음";
    return row;
}

// Builds a query in one expression, so that tables and calls can state just what differs from the
// default.
Query fleet_order_query(const std::function<void(Query&)>& edit) {
    Query query;
    edit(query);
    return query;
}

std::vector<std::string> fleet_order_names(const std::vector<const FleetRow*>& rows) {
    std::vector<std::string> names;
    for (const FleetRow* row : rows)
        names.push_back(row->name);
    return names;
}

// A new cache makes every call sort. The rows are a local copy and the visible rows point into it,
// so the names are copied out before it goes away.
std::vector<std::string> fleet_order_sorted(std::vector<FleetRow> rows, const Query& query) {
    RowOrderCache cache;
    refresh_row_order(cache, rows, query);
    return fleet_order_names(visible_fleet_rows(cache, rows, query));
}

TEST(FleetRowMatches, EachFilterAlone) {
    FleetRow row = fleet_order_row("Web-Seoul", 1);
    row.address = "10.0.0.7";
    row.group_name = "Prod";
    row.group = fleet_order_id(9);
    row.tags = {"db", "Edge"};
    row.os = "Linux";
    row.status = Status::Collecting;
    FleetRow unknown = fleet_order_row("bare", 2);
    struct Case {
        const char* what;
        Query query;
        bool row_passes;
        bool unknown_passes;
    };
    // The search ignores case and runs over name, address and group caption as one text: seoul
    // 10.0 bridges name and address, while a blank before web fails because the name opens the
    // text. Tags and OS compare exactly. The bare row keeps its defaults, so OS ? and Offline find
    // it.
    const Case cases[] = {
        {"nothing set", {}, true, true},
        {"case-insensitive search over the name", fleet_order_query([](Query& q) { q.search = "web-SEOUL"; }), true, false},
        {"the search spans the blank between name and address", fleet_order_query([](Query& q) { q.search = "seoul 10.0"; }), true, false},
        {"a leading blank only where the joined text has one", fleet_order_query([](Query& q) { q.search = " web"; }), false, false},
        {"the search reaches the group caption", fleet_order_query([](Query& q) { q.search = "prod"; }), true, false},
        {"the group", fleet_order_query([](Query& q) { q.group = fleet_order_id(9); }), true, false},
        {"another group", fleet_order_query([](Query& q) { q.group = fleet_order_id(8); }), false, false},
        {"a tag is exact", fleet_order_query([](Query& q) { q.tag = "edge"; }), false, false},
        {"a tag", fleet_order_query([](Query& q) { q.tag = "Edge"; }), true, false},
        {"OS ? lists rows without an OS", fleet_order_query([](Query& q) { q.os = "?"; }), false, true},
        {"OS Linux", fleet_order_query([](Query& q) { q.os = "Linux"; }), true, false},
        {"OS linux is not Linux", fleet_order_query([](Query& q) { q.os = "linux"; }), false, false},
        {"a status", fleet_order_query([](Query& q) { q.status = Status::Collecting; }), true, false},
        {"Offline", fleet_order_query([](Query& q) { q.status = Status::Offline; }), false, true},
        {"attention only", fleet_order_query([](Query& q) { q.attention_only = true; }), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fleet_row_matches(row, c.query), c.row_passes);
        EXPECT_EQ(fleet_row_matches(unknown, c.query), c.unknown_passes);
    }
    // One reason is enough to pass the filter that held this row back above.
    row.attention = {AttentionReason::Cpu};
    EXPECT_TRUE(fleet_row_matches(row, fleet_order_query([](Query& q) { q.attention_only = true; })));
}

TEST(CompareFleetRows, OrdersByKeyWithValuesFirstAndTiesByNameThenId) {
    // NaN is unordered against every number, so a plain less-than would break the strict weak
    // ordering that sorting requires. The comparison places it above all numbers: after 90 when
    // ascending, first when descending.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<FleetRow> rows = {
        fleet_order_row("delta", 4, 50), fleet_order_row("alpha", 1),     fleet_order_row("echo", 5, -5),
        fleet_order_row("bravo", 2, 90), fleet_order_row("charlie", 3),  fleet_order_row("foxtrot", 6, nan),
    };
    // The values run -5, 50, 90, NaN; then come the two rows without one, by name.
    EXPECT_EQ(fleet_order_sorted(rows, fleet_order_query([](Query& q) { q.sort = Sort::Cpu; })),
              (std::vector<std::string>{"echo", "delta", "bravo", "foxtrot", "alpha", "charlie"}));
    EXPECT_EQ(fleet_order_sorted(rows, fleet_order_query([](Query& q) { q.sort = Sort::Cpu; q.descending = true; })),
              (std::vector<std::string>{"foxtrot", "bravo", "delta", "echo", "alpha", "charlie"}))
        << "descending: values falling, the rows without one still last by name";

    std::vector<FleetRow> named = {fleet_order_row("b", 2), fleet_order_row("B", 9), fleet_order_row("a", 7),
                                   fleet_order_row("B", 3), fleet_order_row("ab", 1)};
    // Names compare without case first, then by raw bytes, where B (0x42) precedes b (0x62), and
    // last by id.
    EXPECT_EQ(fleet_order_sorted(named, fleet_order_query([](Query& q) { q.sort = Sort::Name; })),
              (std::vector<std::string>{"a", "ab", "B", "B", "b"}));
    // The names cannot tell the two B rows apart, so the ids are read from the cache. The full
    // order is 7, 1, 3, 9, 2.
    RowOrderCache cache;
    refresh_row_order(cache, named, fleet_order_query([](Query& q) { q.sort = Sort::Name; }));
    EXPECT_EQ(cache.row_order[2], fleet_order_id(3)) << "equal names go by id";
    EXPECT_EQ(cache.row_order[3], fleet_order_id(9));
    refresh_row_order(cache, named, fleet_order_query([](Query& q) { q.sort = Sort::Name; q.descending = true; }));
    // The b's first, among them the raw names and then the ids: the
    // tie-break is never reversed.
    EXPECT_EQ(cache.row_order[0], fleet_order_id(3));
    EXPECT_EQ(cache.row_order[1], fleet_order_id(9));
    EXPECT_EQ(cache.row_order[2], fleet_order_id(2));

    // The comparator alone gives the cache's order, both ways.
    for (const bool descending : {false, true}) {
        const Query q = fleet_order_query([&](Query& x) {
            x.sort = Sort::Name;
            x.descending = descending;
        });
        auto by_comparator = named;
        // ranges::sort is not stable, yet the result is fixed: the ids are distinct, so no two
        // rows compare equal.
        std::ranges::sort(by_comparator, [&](const FleetRow& a, const FleetRow& b) { return compare_fleet_rows(a, b, q) < 0; });
        refresh_row_order(cache, named, q);
        for (std::size_t i = 0; i < named.size(); ++i)
            EXPECT_EQ(by_comparator[i].host_id, cache.row_order[i]) << i;
    }

    std::vector<FleetRow> noticed = {fleet_order_row("one", 1), fleet_order_row("none", 2),
                                     fleet_order_row("two", 3)};
    noticed[0].attention = {AttentionReason::Cpu};
    noticed[2].attention = {AttentionReason::Cpu, AttentionReason::Disk};
    // Ascending puts the most reasons first, 2, 1, 0. Having none is a count of 0, not a missing
    // value, so that row moves to the front when descending.
    EXPECT_EQ(fleet_order_sorted(noticed, fleet_order_query([](Query& q) { q.sort = Sort::Attention; })),
              (std::vector<std::string>{"two", "one", "none"}));
    EXPECT_EQ(fleet_order_sorted(noticed, fleet_order_query([](Query& q) { q.sort = Sort::Attention; q.descending = true; })),
              (std::vector<std::string>{"none", "one", "two"}));

    std::vector<FleetRow> aged = {fleet_order_row("old", 1), fleet_order_row("never", 2), fleet_order_row("new", 3)};
    aged[0].age = std::chrono::seconds(30);
    aged[2].age = std::chrono::milliseconds(200);
    // 200 ms comes before 30 s, and the row without an age goes last.
    EXPECT_EQ(fleet_order_sorted(aged, fleet_order_query([](Query& q) { q.sort = Sort::Updated; })), (std::vector<std::string>{"new", "old", "never"}));
    // The ages stay set but play no part in this sort: {1, 1} precedes {5, 0}, and the row without
    // rates goes last.
    aged[1].network = {1, 1};
    aged[2].network = {5, 0};
    EXPECT_EQ(fleet_order_sorted(aged, fleet_order_query([](Query& q) { q.sort = Sort::Network; })), (std::vector<std::string>{"never", "new", "old"}));
}

TEST(RowOrderCache, SortsAgainOnlyWhenTheKeyChanges) {
    std::vector<FleetRow> rows = {fleet_order_row("a", 1, 10), fleet_order_row("b", 2, 20), fleet_order_row("c", 3, 30)};
    const Query by_cpu = fleet_order_query([](Query& q) { q.sort = Sort::Cpu; q.descending = true; });
    RowOrderCache cache;
    note_page_pass(cache, 10);
    EXPECT_TRUE(refresh_row_order(cache, rows, by_cpu));
    EXPECT_EQ(fleet_order_names(visible_fleet_rows(cache, rows, by_cpu)), (std::vector<std::string>{"c", "b", "a"}));

    // With 99 this row would lead a fresh descending sort, yet it stays last: neither the sorted
    // value nor attention is part of the key that triggers one.
    rows[0].cpu_percent = 99;
    rows[0].attention = {AttentionReason::Cpu};
    note_page_pass(cache, 11);
    EXPECT_FALSE(refresh_row_order(cache, rows, by_cpu)) << "a new sample does not move rows";
    EXPECT_EQ(fleet_order_names(visible_fleet_rows(cache, rows, by_cpu)), (std::vector<std::string>{"c", "b", "a"}));

    struct Trigger {
        const char* what;
        std::function<void(std::vector<FleetRow>&, Query&, RowOrderCache&)> change;
    };
    // Each entry changes one thing. The last one skips a pass: the stamp is 11, so noting 13 means
    // that 12 went by without the page.
    const Trigger triggers[] = {
        {"the search", [](auto&, Query& q, auto&) { q.search = "x"; }},
        {"the tag", [](auto&, Query& q, auto&) { q.tag = "x"; }},
        {"the os", [](auto&, Query& q, auto&) { q.os = "?"; }},
        {"the group", [](auto&, Query& q, auto&) { q.group = fleet_order_id(7); }},
        {"attention only", [](auto&, Query& q, auto&) { q.attention_only = true; }},
        {"the direction", [](auto&, Query& q, auto&) { q.descending = false; }},
        {"the key", [](auto&, Query& q, auto&) { q.sort = Sort::Memory; }},
        {"the status", [](auto&, Query& q, auto&) { q.status = Status::Offline; }},
        {"a host added", [](auto& r, auto&, auto&) { r.push_back(fleet_order_row("d", 4)); }},
        {"a host removed", [](auto& r, auto&, auto&) { r.pop_back(); }},
        {"hosts reordered", [](auto& r, auto&, auto&) { std::swap(r[0], r[1]); }},
        {"refresh", [](auto&, auto&, RowOrderCache& c) { c.forget(); }},
        {"a pass without the page", [](auto&, auto&, RowOrderCache& c) { note_page_pass(c, *c.page_stamp + 2); }},
    };
    for (const Trigger& t : triggers) {
        SCOPED_TRACE(t.what);
        // Every trigger works on copies of rows, query and cache, so none sees another's change
        // and the cache itself stays at pass 11.
        auto changed_rows = rows;
        Query query = by_cpu;
        RowOrderCache copy = cache;
        t.change(changed_rows, query, copy);
        EXPECT_TRUE(refresh_row_order(copy, changed_rows, query));
    }
    // 12 follows 11 directly, so the old order still holds. Once forget() drops it, the sort sees
    // 99 and brings a to the front.
    note_page_pass(cache, 12);
    EXPECT_FALSE(refresh_row_order(cache, rows, by_cpu)) << "drawn in every pass";
    cache.forget();
    EXPECT_TRUE(refresh_row_order(cache, rows, by_cpu));
    EXPECT_EQ(fleet_order_names(visible_fleet_rows(cache, rows, by_cpu)), (std::vector<std::string>{"a", "c", "b"}));

    // A host that left since the order was made is skipped.
    rows.erase(rows.begin() + 1);
    EXPECT_EQ(fleet_order_names(visible_fleet_rows(cache, rows, by_cpu)), (std::vector<std::string>{"a", "c"}));
    // Filters are applied as the rows are read out, so attention_only takes effect here on the
    // existing order, without a refresh.
    Query only_attention = by_cpu;
    only_attention.attention_only = true;
    EXPECT_EQ(fleet_order_names(visible_fleet_rows(cache, rows, only_attention)), (std::vector<std::string>{"a"}));
}

}  // namespace
}  // namespace vorlinth_monitoring
