// The fleet filter button's count and the filter popup's closed texts and
// choices; the detail panel's fact texts.
#include <gtest/gtest.h>

#include "vorlinth_monitoring/fleet_detail.hpp"
#include "vorlinth_monitoring/fleet_filters.hpp"
#include "vorlinth_monitoring/monitor_format.hpp"

namespace vorlinth_monitoring {
namespace {

using vorlinth_desktop_prefs::Query;
using vorlinth_desktop_prefs::Status;
constexpr auto kFleetFiltersKorean = vorlinth_i18n::UiLanguage::Ko;

TEST(FleetFilters, EachFilterCountsOnceAndTheSearchNever) {
    const vorlinth_domain::Uuid group = vorlinth_domain::Uuid::new_v4();
    struct Case {
        const char* what;
        Query query;
        std::size_t count;
        const char* hover;
    };
    Query search;
    search.search = "web";
    Query three;
    three.group = group;
    three.tag = "prod";
    three.attention_only = true;
    three.search = "web";
    // three already carries a search text, so its count of 3 shows that the search adds nothing.
    // os and status bring it to 5; the value ? counts like any other OS.
    Query all = three;
    all.os = "?";
    all.status = Status::Offline;
    const Case cases[] = {
        {"nothing", Query{}, 0, "필터"},
        {"search text only", search, 0, "필터"},
        {"group, tag and attention", three, 3, "필터 (3)"},
        {"all five", all, 5, "필터 (5)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fleet_filter_count(c.query), c.count) << c.what;
        EXPECT_EQ(fleet_filter_hover_text(c.query, kFleetFiltersKorean), c.hover) << c.what;
    }
    // The count follows the translated word.
    EXPECT_EQ(fleet_filter_hover_text(three, vorlinth_i18n::UiLanguage::En), "Filter (3)");
}

TEST(FleetFilters, TheGroupBoxNamesADeletedGroupUnavailable) {
    vorlinth_domain::Group ops;
    ops.id = vorlinth_domain::Uuid::new_v4();
    ops.name = "운영";
    const std::vector<vorlinth_domain::Group> groups{ops};
    EXPECT_EQ(fleet_group_closed_text(std::nullopt, groups, kFleetFiltersKorean), "그룹");
    EXPECT_EQ(fleet_group_closed_text(ops.id, groups, kFleetFiltersKorean), "운영");
    // A new id stands for a group deleted while the filter still points at it. It must not read as
    // 그룹, or an active filter would look unset. An empty group list gives the same text.
    EXPECT_EQ(fleet_group_closed_text(vorlinth_domain::Uuid::new_v4(), groups, kFleetFiltersKorean),
              "사용할 수 없는 그룹");
    EXPECT_EQ(fleet_group_closed_text(ops.id, {}, kFleetFiltersKorean), "사용할 수 없는 그룹");
}

TEST(FleetFilters, TagChoicesAreEveryRowsTagsOnceInByteOrder) {
    std::vector<FleetRow> rows(4);
    // Byte order puts the capital Z (0x5A) before p (0x70). A tag repeated within a row or across
    // rows comes out once, and the fourth row, without tags, adds nothing.
    rows[0].tags = {"web", "prod"};
    rows[1].tags = {"prod", "Zeta"};
    rows[2].tags = {"web", "web"};
    EXPECT_EQ(fleet_tag_choices(rows), (std::vector<std::string>{"Zeta", "prod", "web"}));
    // Zeta was on this row alone and goes with it; prod stays through the first row.
    rows[1].tags.clear();
    EXPECT_EQ(fleet_tag_choices(rows), (std::vector<std::string>{"prod", "web"}));
    EXPECT_TRUE(fleet_tag_choices({}).empty());
    EXPECT_EQ(fleet_tag_closed_text("", kFleetFiltersKorean), "태그");
    EXPECT_EQ(fleet_tag_closed_text("prod", kFleetFiltersKorean), "prod");
}

TEST(FleetFilters, TheOsBoxShowsUnknownForTheQuestionMark) {
    // An empty value means no filter and shows the box's caption, while ? is a stored value with a
    // text of its own.
    EXPECT_EQ(fleet_os_closed_text("", kFleetFiltersKorean), "OS");
    EXPECT_EQ(fleet_os_closed_text("?", kFleetFiltersKorean), "알 수 없음");
    EXPECT_EQ(fleet_os_closed_text("Linux", kFleetFiltersKorean), "Linux");
    std::vector<std::string_view> values;
    for (const auto& choice : fleet_os_choices())
        values.push_back(choice.value);
    EXPECT_EQ(values, (std::vector<std::string_view>{"", "Linux", "Windows", "?"}));
}

TEST(FleetFilters, StatusCountsCoverEveryRowAndListZeros) {
    std::vector<FleetRow> rows(5);
    rows[0].status = Status::Collecting;
    rows[1].status = Status::Collecting;
    rows[2].status = Status::Failed;
    rows[3].status = Status::Offline;
    rows[4].status = Status::Offline;
    // The slots add up to the five rows, 2 + 2 + 1, with Failed in the last one. Statuses without
    // rows stay in as zeros, and the choice text shows the 0 as well.
    EXPECT_EQ(fleet_status_counts(rows), (std::array<std::size_t, 8>{2, 0, 0, 2, 0, 0, 0, 1}));
    EXPECT_EQ(fleet_status_choice_text(Status::Collecting, 2, kFleetFiltersKorean), "수집 중 2");
    EXPECT_EQ(fleet_status_choice_text(Status::Paused, 0, kFleetFiltersKorean), "일시정지 0");
}

TEST(FleetDetailFacts, TheCollectionConnectionNamesItsSessionOrSaysItEnded) {
    // The handle is put together from two watch cells and empty task handles, so no collector
    // runs. The test keeps the state writer and plays the collector's part below.
    auto [state_writer, state_reader] = vorlinth_sessions::watch_cell(MonitorState{});
    auto [command_writer, command_reader] = vorlinth_sessions::watch_cell(MonitorCommand::Run);
    MonitorHandle monitor(std::move(state_reader), std::move(command_writer), vorlinth_ssh::CancellationToken{},
                          vorlinth_sessions::TaskHandle{}, vorlinth_sessions::TaskHandle{},
                          vorlinth_ssh::CancellationToken{});
    std::vector<vorlinth_sessions::TerminalSession> sessions;
    sessions.emplace_back("alpha");
    sessions.emplace_back("beta");
    // The handle holds a session id, not a name. The name is looked up in the list at each call,
    // so once beta is removed the same handle reads 연결 종료.
    monitor.source_session = sessions[1].session_id;
    EXPECT_EQ(fleet_collection_connection_text(nullptr, sessions, kFleetFiltersKorean), "—");
    EXPECT_EQ(fleet_collection_connection_text(&monitor, sessions, kFleetFiltersKorean), "beta");
    sessions.pop_back();
    EXPECT_EQ(fleet_collection_connection_text(&monitor, sessions, kFleetFiltersKorean), "연결 종료");

    EXPECT_EQ(fleet_last_update_text(nullptr), "—");
    EXPECT_EQ(fleet_last_update_text(&monitor), "—") << "no sample yet";
    // An empty snapshot still counts as an update. The expected text comes from format_clock, so
    // this checks which time is shown, not how it is written.
    state_writer.change([](MonitorState& state) {
        push_sample(state, RawSnapshot{}, false, {.now = MonitorClock::now(), .wall_clock_ms = 1'800'000'000'000});
        return true;
    });
    EXPECT_EQ(fleet_last_update_text(&monitor), format_clock(1'800'000'000'000));

    // Here the empty string means unknown, whereas the filter box shows its caption for it and
    // keeps ? for unknown.
    EXPECT_EQ(fleet_os_fact_text("", kFleetFiltersKorean), "알 수 없음");
    EXPECT_EQ(fleet_os_fact_text("Linux", kFleetFiltersKorean), "Linux");
}

}  // namespace
}  // namespace vorlinth_monitoring
