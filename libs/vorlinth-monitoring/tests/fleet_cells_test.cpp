/*
 * Checks the fleet table's chips, cell texts and bulk results, which are all computed from plain
 * values. A chip click changes the Query's status and attention filter, and the same two fields
 * tell whether a chip is selected. The cell functions turn one row or value into text, a colour
 * index or a bar share. bulk_outcome takes an action and what is known of a host, and gives the
 * result to show together with the effect to carry out.
 */
#include <gtest/gtest.h>

#include "vorlinth_monitoring/fleet_bulk.hpp"
#include "vorlinth_monitoring/fleet_cells.hpp"
#include "vorlinth_monitoring/fleet_summary.hpp"

namespace vorlinth_monitoring {
namespace {

using vorlinth_desktop_prefs::Query;
using vorlinth_desktop_prefs::Status;
constexpr auto kFleetCellsKorean = vorlinth_i18n::UiLanguage::Ko;

FleetRow fleet_cells_row(Status status, std::vector<AttentionReason> attention = {}, bool stale = false) {
    FleetRow row;
    row.status = status;
    row.attention = std::move(attention);
    row.stale = stale;
    return row;
}

TEST(FleetChips, CountsEveryRowAndAClickSetsOnlyStatusAndAttention) {
    const auto chips = fleet_chips();
    EXPECT_EQ(fleet_chip_counts({}), (std::array<std::size_t, 4>{0, 0, 0, 0}));
    for (const auto& chip : chips) {
        Query query;
        query.search = "kept";
        query.tag = "kept";
        apply_fleet_chip(chip, query);
        EXPECT_TRUE(fleet_chip_selected(chip, query)) << chip.source_label << ": every chip reacts, even with no rows";
        EXPECT_EQ(query.search, "kept");
        EXPECT_EQ(query.tag, "kept");
    }
    // The counts overlap: the collecting row with a CPU reason counts for both 수집 중 and 확인 필요,
    // while the paused row counts for the total alone.
    const std::vector<FleetRow> rows = {
        fleet_cells_row(Status::Collecting, {AttentionReason::Cpu}), fleet_cells_row(Status::Collecting),
        fleet_cells_row(Status::Offline, {AttentionReason::CollectionError}), fleet_cells_row(Status::Offline),
        fleet_cells_row(Status::Paused)};
    EXPECT_EQ(fleet_chip_counts(rows), (std::array<std::size_t, 4>{5, 2, 2, 2}));

    // A status and the attention flag together match no chip, not even 전체. The two clicks then run
    // on the same query, so each has to clear what was set before it.
    Query both;
    both.status = Status::Collecting;
    both.attention_only = true;
    for (const auto& chip : chips)
        EXPECT_FALSE(fleet_chip_selected(chip, both)) << chip.source_label;
    apply_fleet_chip(chips[2], both);
    EXPECT_FALSE(both.status) << "확인 필요 서버 clears the status filter";
    EXPECT_TRUE(both.attention_only);
    apply_fleet_chip(chips[1], both);
    EXPECT_FALSE(both.attention_only) << "수집 중 clears attention only";
    EXPECT_EQ(both.status, Status::Collecting);
    EXPECT_EQ(chips[0].source_label, "전체");
    EXPECT_EQ(chips[3].source_label, "연결 없음");
}

TEST(FleetChips, WhereTheyAreLaidOut) {
    // 720 itself belongs to the toolbar side, and at both widths exactly one of the two layouts
    // shows.
    EXPECT_TRUE(fleet_chips_in_toolbar(720));
    EXPECT_FALSE(fleet_chips_in_toolbar(719.9f));
    EXPECT_TRUE(fleet_wrapped_summary_shown(719.9f));
    EXPECT_FALSE(fleet_wrapped_summary_shown(720));
    // Width 300 gives 192, inside the bounds. The same subtraction gives -8 for 100 and 1892 for
    // 2000, which come out as 80 and 240.
    EXPECT_EQ(fleet_search_width(100, 28), 80);
    EXPECT_EQ(fleet_search_width(2000, 28), 240);
    EXPECT_EQ(fleet_search_width(300, 28), 300 - 84 - 24);
}

TEST(FleetStatusCell, TextColourAndHoverText) {
    struct Case {
        FleetRow row;
        std::string text;
        std::string hover;
        std::uint8_t colour;
    };
    // Attention replaces the status word: the text names the first reason, and the hover lists
    // them all or is empty without one. A stale row gets 갱신 지연 appended, except that Delayed
    // already reads so and does not repeat it. Stale and attention both give colour 17, so the
    // failed row with a reason shows 17 where a plain failed one shows 18.
    const Case cases[] = {
        {fleet_cells_row(Status::Paused, {}, true), "일시정지 · 갱신 지연", "", 17},
        {fleet_cells_row(Status::Delayed, {}, true), "갱신 지연", "", 17},
        {fleet_cells_row(Status::Collecting, {AttentionReason::Cpu, AttentionReason::Disk}), "주의 · CPU",
         "CPU · 디스크", 17},
        {fleet_cells_row(Status::Failed, {AttentionReason::CollectionError}, true), "주의 · 수집 오류 · 갱신 지연",
         "수집 오류", 17},
        {fleet_cells_row(Status::Offline), "연결 없음", "", 11},
        {[] {
             // The helper has no parameter for connection_failed. With it set, the same Offline
             // status reads 연결 실패 and its colour goes from 11 to 18.
             auto row = fleet_cells_row(Status::Offline);
             row.connection_failed = true;
             return row;
         }(),
         "연결 실패", "", 18},
        {fleet_cells_row(Status::Uncollected), "미수집", "", 10},
        {fleet_cells_row(Status::Collecting), "수집 중", "", 16},
        {fleet_cells_row(Status::Failed), "수집 오류", "", 18},
    };
    for (const Case& c : cases) {
        const auto cell = fleet_status_cell_text(c.row, kFleetCellsKorean);
        EXPECT_EQ(cell.text, c.text);
        EXPECT_EQ(cell.hover, c.hover) << c.text;
        EXPECT_EQ(cell.palette_index, c.colour) << c.text;
    }
    const auto english = fleet_status_cell_text(fleet_cells_row(Status::Collecting, {AttentionReason::Memory}),
                                                vorlinth_i18n::UiLanguage::En);
    EXPECT_NE(english.text.find("RAM"), std::string::npos) << "RAM is never translated";
}

TEST(FleetCells, PercentHostNetworkUpdatedAndTheRowAction) {
    // The text keeps the measured value while the bar share is held between 0 and 1. A missing
    // value differs from a share of 0: it gives a dash and no bar at all.
    EXPECT_EQ(percent_cell_text(150), "150.0%");
    EXPECT_EQ(percent_bar_share(150), 1.0f);
    EXPECT_EQ(percent_cell_text(-5), "-5.0%");
    EXPECT_EQ(percent_bar_share(-5), 0.0f) << "only the track";
    EXPECT_EQ(percent_cell_text(std::nullopt), "\u2014");
    EXPECT_FALSE(percent_bar_share(std::nullopt)) << "no bar";
    EXPECT_FLOAT_EQ(*percent_bar_share(42.5), 0.425f);

    struct HostCase {
        std::string name, address, primary;
        std::optional<std::string> secondary;
    };
    // Outer blanks go and inner runs shrink to one space. A blank name moves the address up to the
    // first line, and a name equal to the address after trimming leaves no second line.
    const HostCase hosts[] = {
        {"  web   one\t ", " 10.0.0.1 ", "web one", "10.0.0.1"},
        {" \t ", " 10.0.0.2 ", "10.0.0.2", std::nullopt},
        {" a.example ", "a.example", "a.example", std::nullopt},
        {"db", "  ", "db", std::nullopt},
    };
    for (const auto& h : hosts) {
        FleetRow row;
        row.name = h.name;
        row.address = h.address;
        const auto texts = host_cell_texts(row);
        EXPECT_EQ(texts.primary, h.primary) << h.name;
        EXPECT_EQ(texts.secondary, h.secondary) << h.name;
    }

    FleetRow row;
    EXPECT_EQ(network_cell_text(row), "\u2014");
    EXPECT_EQ(updated_cell_text(row), "\u2014");
    // Ages are cut to whole seconds, not rounded, and do not turn into minutes: 61900 ms is 61s.
    row.age = std::chrono::milliseconds(900);
    EXPECT_EQ(updated_cell_text(row), "0s");
    row.age = std::chrono::milliseconds(61900);
    EXPECT_EQ(updated_cell_text(row), "61s");

    EXPECT_EQ(row_action_for(Status::Offline), RowAction::Connect);
    EXPECT_EQ(row_action_for(Status::Delayed), RowAction::Pause);
    EXPECT_EQ(row_action_for(Status::Preparing), RowAction::Pause);
    EXPECT_EQ(row_action_for(Status::Paused), RowAction::Continue);
    // A failed row offers Start, although a bulk Start on a failed monitor that still runs is
    // reported as 계속.
    EXPECT_EQ(row_action_for(Status::Failed), RowAction::Start);
    EXPECT_EQ(row_action_for(Status::Uncollected), RowAction::Start);
}

TEST(BulkOutcome, OneHostFromWhatIsKnownOfIt) {
    struct Case {
        const char* what;
        BulkAction action;
        BulkHostState host;
        bool applied;
        std::string_view reason;
        BulkEffect effect;
    };
    // The monitor counts as running and collecting here, so the refusals can come from the missing
    // connection alone, which outranks the monitor's state.
    const BulkHostState offline{.connected = false, .monitor_running = true, .status = MonitorStatus::Collecting};
    const BulkHostState ended{.connected = true, .monitor_running = false};
    const BulkHostState paused{.connected = true, .monitor_running = true, .status = MonitorStatus::Paused};
    const BulkHostState failed{.connected = true, .monitor_running = true, .status = MonitorStatus::FailedTimedOut};
    const BulkHostState collecting{.connected = true, .monitor_running = true, .status = MonitorStatus::Collecting};
    const BulkHostState not_yet{.connected = true, .monitor_running = true, .status = std::nullopt};
    // These three step down by one field: a found source can start, a usable session without one
    // asks for a choice, and no usable session means an unsupported host. Members left out keep
    // their defaults.
    const BulkHostState startable{.connected = true, .source_found = true, .usable_ssh_session = true};
    const BulkHostState two_sessions{.connected = true, .usable_ssh_session = true};
    const BulkHostState no_ssh{.connected = true};
    // applied and effect go together: a refusal has effect None. Start on a paused or failed
    // monitor that still runs sends SendRun, a host without one gets StartMonitor, and a monitor
    // with no status yet counts as collecting. The reason is filled on success too, with the word
    // for what was done.
    const Case cases[] = {
        {"start without a connection", BulkAction::Start, offline, false, "연결 없음", BulkEffect::None},
        {"pause without a connection", BulkAction::Pause, offline, false, "연결 없음", BulkEffect::None},
        {"stop without a connection", BulkAction::Stop, offline, false, "연결 없음", BulkEffect::None},
        {"pause on an ended collector", BulkAction::Pause, ended, false, "미수집", BulkEffect::None},
        {"stop on an ended collector", BulkAction::Stop, ended, false, "미수집", BulkEffect::None},
        {"pause on a running one", BulkAction::Pause, collecting, true, "일시정지", BulkEffect::SendPause},
        {"stop on a running one", BulkAction::Stop, paused, true, "중지", BulkEffect::SendStop},
        {"start on a paused one continues", BulkAction::Start, paused, true, "계속", BulkEffect::SendRun},
        {"start on a failed one continues", BulkAction::Start, failed, true, "계속", BulkEffect::SendRun},
        {"start on a collecting one changes nothing", BulkAction::Start, collecting, false, "수집 중",
         BulkEffect::None},
        {"start before the first status", BulkAction::Start, not_yet, false, "수집 중", BulkEffect::None},
        {"start with a source", BulkAction::Start, startable, true, "수집 시작", BulkEffect::StartMonitor},
        {"two sessions and no chosen source", BulkAction::Start, two_sessions, false, "수집 연결 선택",
         BulkEffect::None},
        {"a session without SSH", BulkAction::Start, no_ssh, false, "지원되지 않는 서버", BulkEffect::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto outcome = bulk_outcome(c.action, c.host);
        EXPECT_EQ(outcome.applied, c.applied);
        EXPECT_EQ(outcome.reason, c.reason);
        EXPECT_EQ(outcome.effect, c.effect);
    }
    EXPECT_EQ(bulk_results_header("적용", 2, 3), "적용: 2 / 3");
}

}  // namespace
}  // namespace vorlinth_monitoring
