// The fleet toolbar's filter button and popup on the page, with synthetic
// input: the count and highlight, a deleted group, live tag choices, the
// status counts over every server, and refresh re-sorting only changed
// values.
#include "vorlinth_desktop/monitoring/fleet/fleet_filters.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fleet_page_fixture.hpp"

namespace vorlinth_desktop {
namespace {

using testing::FleetPageWindow;
using ui_toolkit::AccessRole;
using vorlinth_desktop_prefs::Sort;
using vorlinth_desktop_prefs::Status;

// The labels of the open combo box list's or menu's entries.
std::vector<std::string> fleet_filter_entries(const FleetPageWindow& w) {
    // Reads the latest frame, so a change made directly to the app's data needs a frame drawn
    // before this call.
    std::vector<std::string> entries;
    for (const auto& node : w.access())
        if (node.role == AccessRole::ListItem) entries.push_back(node.label);
    return entries;
}

// The host names of the table's rows, top to bottom.
std::vector<std::string> fleet_filter_table_order(const FleetPageWindow& w) {
    // A row is recognised by its checkbox, whose label is the host's name. The "web" prefix keeps
    // other checkboxes out, so hosts in these tests need names that start with it, or they go
    // missing from the result without a message.
    std::vector<std::string> names;
    for (const auto& node : w.access())
        if (node.role == AccessRole::CheckBox && node.label != "모두 선택" && node.label.starts_with("web"))
            names.push_back(node.label);
    return names;
}

TEST(FleetFilterPopup, TheButtonCountsFiltersButNeverTheSearch) {
    FleetPageWindow w({1200, 500});
    const auto group = w.add_group("운영");
    w.add_host("web-1", "10.0.0.1", {"prod"}, group);
    // A reference to the live preferences, so what is written here shows up with the next frames.
    auto& live = w.app->monitoring.preferences;
    live.search = "web";
    w.frames();
    const auto* plain = w.node("필터", AccessRole::Button);
    ASSERT_NE(plain, nullptr) << "no count with only a search text";
    EXPECT_EQ(plain->selected, false);
    EXPECT_TRUE(w.node("web-1", AccessRole::Button)) << "the search matches the host";

    live.group = group;
    live.tag = "prod";
    live.attention_only = true;
    w.frames();
    // Group, tag and attention make three; the search text is still set and adds nothing. The
    // lookup takes whole labels, so "필터 (3)" does not satisfy a search for "필터".
    EXPECT_FALSE(w.node("필터", AccessRole::Button));
    const auto* counted = w.node("필터 (3)", AccessRole::Button);
    ASSERT_NE(counted, nullptr);
    EXPECT_EQ(counted->selected, true) << "drawn highlighted";
}

TEST(FleetFilterPopup, ADeletedGroupIsUnavailableUntilAnotherChoice) {
    FleetPageWindow w({1200, 600});
    const auto ops = w.add_group("운영");
    w.add_group("개발");
    w.add_host("web-1", "10.0.0.1", {}, ops);
    auto& live = w.app->monitoring.preferences;
    // A new random id matches neither of the two groups, as after a deletion.
    live.group = vorlinth_domain::Uuid::new_v4();
    w.frames();
    ASSERT_TRUE(w.click("필터 (1)", AccessRole::Button));
    // The box's 110 points cut the text; the whole of it is its source.
    const auto group_box = [&]() -> const ui_toolkit::AccessNode* {
        // Finds the box by its id, because the label changes with the choice and is cut when long.
        // It searches afresh on each call, as a node found in an earlier frame may be gone after a
        // click.
        for (const auto& node : w.access())
            if (node.role == AccessRole::ComboBox && node.id == ui_toolkit::Id::from("fleet-group")) return &node;
        return nullptr;
    };
    ASSERT_NE(group_box(), nullptr);
    EXPECT_TRUE(group_box()->label.starts_with("사용할")) << group_box()->label;
    EXPECT_NEAR(group_box()->rect.width(), 110, 0.5);
    w.click(group_box()->rect.center());
    // The groups come in the order they were added; sorted by name, 개발 would stand before 운영.
    EXPECT_EQ(fleet_filter_entries(w), (std::vector<std::string>{"전체", "운영", "개발"}));
    w.frames(2);
    ASSERT_TRUE(w.click("운영", AccessRole::ListItem));
    EXPECT_EQ(live.group, ops);
    EXPECT_TRUE(w.node("운영", AccessRole::ComboBox)) << "the popup stays open and names the group";
    EXPECT_TRUE(w.node("web-1", AccessRole::Button)) << "the list follows while the popup is open";

    // "전체" clears it; choosing it again leaves it cleared.
    for (int i = 0; i < 2; ++i) {
        // The second round picks "전체" with no group set, so a choice that toggled would be caught.
        w.click(group_box()->rect.center());
        ASSERT_TRUE(w.click("전체", AccessRole::ListItem));
        EXPECT_FALSE(live.group);
        EXPECT_EQ(group_box()->label, "그룹");
    }
    EXPECT_TRUE(w.node("필터", AccessRole::Button));
}

TEST(FleetFilterPopup, TagChoicesListEachTagOnceAndFollowTheHosts) {
    FleetPageWindow w({1200, 600});
    w.add_host("web-1", "10.0.0.1", {"web", "prod"});
    w.add_host("web-2", "10.0.0.2", {"prod"});
    w.add_host("web-3", "10.0.0.3", {"prod", "web"});
    w.frames();
    ASSERT_TRUE(w.click("필터", AccessRole::Button));
    ASSERT_TRUE(w.click("태그", AccessRole::ComboBox));
    // The first host lists web before prod, so the expected order comes from sorting and not from
    // the first appearance.
    EXPECT_EQ(fleet_filter_entries(w), (std::vector<std::string>{"전체", "prod", "web"}));

    w.app->vault_view.hosts[1].tags.push_back("db");
    // The tag list is still open while the hosts change. "web" is taken from both hosts that had
    // it, so its entry must vanish, and "db" on a single host is enough to add one.
    w.app->vault_view.hosts[0].tags = {"prod"};
    w.app->vault_view.hosts[2].tags = {"prod"};
    w.frames();
    EXPECT_EQ(fleet_filter_entries(w), (std::vector<std::string>{"전체", "db", "prod"}));
    ASSERT_TRUE(w.click("db", AccessRole::ListItem));
    EXPECT_EQ(w.app->monitoring.preferences.tag, "db");
    EXPECT_TRUE(w.node("db", AccessRole::ComboBox));
    EXPECT_EQ(fleet_filter_table_order(w), (std::vector<std::string>{"web-2"}));
}

TEST(FleetFilterPopup, StatusCountsCoverServersHiddenByOtherFilters) {
    FleetPageWindow w({1200, 600});
    const auto first = w.add_host("web-1", "10.0.0.1", {"prod"});
    w.add_host("web-2", "10.0.0.2");
    const auto third = w.add_host("web-3", "10.0.0.3");
    // The three hosts get three statuses: web-1 collects, web-3 is connected without a monitor and
    // web-2 has no session. The index that connect returns tells collect which session to use.
    w.collect(first, w.connect(first, "web-1"), 10, 10, 10);
    w.connect(third, "web-3");
    auto& live = w.app->monitoring.preferences;
    live.tag = "prod";
    w.frames();
    ASSERT_TRUE(w.click("필터 (1)", AccessRole::Button));
    ASSERT_TRUE(w.click("상태", AccessRole::Button));
    // The tag filter hides web-2 and web-3, yet both are counted, and a status without servers
    // stays listed with 0.
    EXPECT_EQ(fleet_filter_entries(w),
              (std::vector<std::string>{"전체", "연결 없음 1", "미수집 1", "서버 확인 중 0", "수집 중 1", "일시정지 0",
                                        "중지 0", "갱신 지연 0", "수집 오류 0"}));
    ASSERT_TRUE(w.click("미수집 1", AccessRole::ListItem));
    EXPECT_EQ(live.status, Status::Uncollected);
    // Filters combine: web-3 has the status but not the tag, web-1 the tag but not the status, so
    // no row is left.
    EXPECT_TRUE(fleet_filter_table_order(w).empty()) << "web-3 has no tag prod";
    EXPECT_TRUE(w.node("필터 (2)", AccessRole::Button));
}

TEST(FleetFilterPopup, RefreshSortsAgainOnlyWhatChanged) {
    FleetPageWindow w({1200, 600});
    const auto a = w.add_host("web-a", "10.0.0.1");
    const auto b = w.add_host("web-b", "10.0.0.2");
    auto& live = w.app->monitoring.preferences;
    live.sort = Sort::Cpu;
    live.descending = true;
    w.collect(a, w.connect(a, "web-a"), 20, 10, 10);
    w.collect(b, w.connect(b, "web-b"), 60, 10, 10);
    w.frames();
    // Sorted by CPU, descending: 60 stands before 20.
    EXPECT_EQ(fleet_filter_table_order(w), (std::vector<std::string>{"web-b", "web-a"}));
    ASSERT_TRUE(w.click("새로 고침", AccessRole::Button));
    EXPECT_EQ(fleet_filter_table_order(w), (std::vector<std::string>{"web-b", "web-a"})) << "nothing changed";

    // New values leave the rows where they are until a refresh.
    w.collect(a, 0, 90, 10, 10);
    // web-a's 90 now beats web-b's 60, so the sorted order and the drawn one differ. A redraw that
    // sorted by itself would fail the next check.
    w.frames();
    EXPECT_EQ(fleet_filter_table_order(w), (std::vector<std::string>{"web-b", "web-a"}));
    ASSERT_TRUE(w.click("새로 고침", AccessRole::Button));
    w.frames(1);
    EXPECT_EQ(fleet_filter_table_order(w), (std::vector<std::string>{"web-a", "web-b"}));
    EXPECT_TRUE(w.app->monitoring.monitors.contains(a)) << "a refresh starts and stops nothing";
}

}  // namespace
}  // namespace vorlinth_desktop
