/*
 * Checks how build_display_rows turns host rows into the list the table shows, which columns are
 * visible, and how select-all changes a selection. The display list mixes group rows with pointers
 * to the caller's host rows, so those rows must outlive it. fleet_table_labels flattens such a
 * list into strings, which lets one comparison cover order, captions and member counts.
 */
#include <gtest/gtest.h>

#include "vorlinth_monitoring/fleet_table_rows.hpp"

namespace vorlinth_monitoring {
namespace {

// Ids that differ in one chosen byte have a known order, which the test of equal captions needs;
// random ids would make it vary.
vorlinth_domain::Uuid fleet_table_id(std::uint8_t last) {
    vorlinth_domain::Uuid id;
    id.bytes[15] = last;
    return id;
}

FleetRow fleet_table_row(std::string name, std::uint8_t id, FleetGroupKey group, std::string caption) {
    FleetRow row;
    row.name = std::move(name);
    row.host_id = fleet_table_id(id);
    row.group = group;
    row.group_name = std::move(caption);
    return row;
}

// "G:caption:members" for a group row, the host's name for a host row.
std::vector<std::string> fleet_table_labels(const std::vector<FleetDisplayRow>& rows) {
    std::vector<std::string> labels;
    for (const auto& row : rows) {
        if (const auto* group = std::get_if<FleetGroupRow>(&row))
            labels.push_back("G:" + group->caption + ":" + std::to_string(group->members));
        else
            labels.push_back(std::get<const FleetRow*>(row)->name);
    }
    return labels;
}

TEST(FleetDisplayRows, GroupsByCaptionThenIdWithTheUngroupedLast) {
    const auto seoul = fleet_table_id(200);
    const auto busan_b = fleet_table_id(9);
    const auto busan_a = fleet_table_id(3);
    // Members of a group are not adjacent here, so grouping has to gather them: b and e end up
    // together and keep their given order. The two Busan groups differ only in case and id, and
    // stay separate groups.
    const std::vector<FleetRow> rows = {
        fleet_table_row("a", 1, std::nullopt, "그룹 없음"), fleet_table_row("b", 2, seoul, "seoul"),
        fleet_table_row("c", 3, busan_b, "Busan"),        fleet_table_row("d", 4, busan_a, "busan"),
        fleet_table_row("e", 5, seoul, "seoul"),
    };
    std::vector<const FleetRow*> refs;
    for (const auto& row : rows)
        refs.push_back(&row);
    EXPECT_EQ(fleet_table_labels(build_display_rows(refs, false, {})),
              (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    // Captions compare without regard to case, so busan and Busan tie and id 3 comes before 9.
    EXPECT_EQ(fleet_table_labels(build_display_rows(refs, true, {})),
              (std::vector<std::string>{"G:busan:1", "d", "G:Busan:1", "c", "G:seoul:2", "b", "e", "G:그룹 없음:1",
                                        "a"}))
        << "equal captions by id bytes, the key without a group last";
    // The absent key is a key like any other here: nullopt in the set collapses the hosts without
    // a group.
    EXPECT_EQ(fleet_table_labels(build_display_rows(refs, true, {seoul, std::nullopt})),
              (std::vector<std::string>{"G:busan:1", "d", "G:Busan:1", "c", "G:seoul:2", "G:그룹 없음:1"}))
        << "a collapsed group keeps its row and its count";
    EXPECT_EQ(fleet_table_labels(build_display_rows(refs, true, {seoul, busan_a, busan_b, std::nullopt})),
              (std::vector<std::string>{"G:busan:1", "G:Busan:1", "G:seoul:2", "G:그룹 없음:1"}))
        << "all collapsed: only group rows";
    EXPECT_TRUE(build_display_rows({}, true, {}).empty());
}

TEST(FleetDisplayRows, ColumnsAndSelectAll) {
    vorlinth_desktop_prefs::Presentation p;
    EXPECT_EQ(visible_table_columns(p).size(), 7u) << "Updated is hidden by default";
    // Grouping drops the Group column, whose name the group rows already show.
    p.grouped = true;
    const auto grouped = visible_table_columns(p);
    EXPECT_EQ(grouped.size(), 6u);
    EXPECT_TRUE(std::ranges::none_of(
        grouped, [](const auto& c) { return c.column == vorlinth_desktop_prefs::Column::Group; }));

    std::set<vorlinth_domain::Uuid> selected;
    // With no rows "all are ticked" holds trivially, so the empty list has to leave the selection
    // alone.
    toggle_select_all(selected, {});
    EXPECT_TRUE(selected.empty()) << "no rows: select-all changes nothing";
    const std::vector<FleetRow> rows = {fleet_table_row("a", 1, {}, ""), fleet_table_row("b", 2, {}, "")};
    const std::vector<const FleetRow*> refs = {&rows[0], &rows[1]};
    selected.insert(fleet_table_id(1));
    // Id 77 is selected but not among the given rows. The first toggle adds 2 to make {1, 2, 77};
    // the second removes 1 and 2 and must leave 77.
    selected.insert(fleet_table_id(77));
    toggle_select_all(selected, refs);
    EXPECT_EQ(selected.size(), 3u) << "not all ticked: all are ticked";
    toggle_select_all(selected, refs);
    EXPECT_EQ(selected, (std::set<vorlinth_domain::Uuid>{fleet_table_id(77)})) << "all ticked: the given ones go";
}

}  // namespace
}  // namespace vorlinth_monitoring
