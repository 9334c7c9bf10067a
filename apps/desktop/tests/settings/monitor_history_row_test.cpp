// The "모니터링 기록 지우기" row: its button empties every host's 24-hour
// history at once, without a question, and collection goes on after it.
#include <gtest/gtest.h>

#include "dialog_harness.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/settings/settings_window.hpp"
#include "vorlinth_desktop/settings/terminal_page.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_monitoring/history_store.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_domain::Uuid;

// Unix seconds of a minute's start, far enough from the epoch for a day.
constexpr std::uint64_t kHistoryRowMinute = 1'700'000'040;

vorlinth_monitoring::MonitorSample history_row_sample(std::uint64_t unix_seconds, double cpu) {
    vorlinth_monitoring::MonitorSample s;
    s.wall_clock_ms = static_cast<vorlinth_monitoring::WallClockMs>(unix_seconds) * 1000;
    s.cpu_percent = cpu;
    return s;
}

TEST(MonitorHistoryRow, ClearingTwiceLeavesItEmptyAndCollectionGoesOn) {
    test_support::TempDir dir{"vorlinth-history-row"};
    vorlinth_monitoring::HistoryStore store(dir.path() / "monitor-history");
    const Uuid first = Uuid::new_v4();
    const Uuid second = Uuid::new_v4();
    for (const auto& host : {first, second}) {
        store.record_monitor_sample(host, history_row_sample(kHistoryRowMinute, 10));
        store.record_monitor_sample(host, history_row_sample(kHistoryRowMinute + 60, 20));
    }
    const std::uint64_t now = kHistoryRowMinute + 90;
    ASSERT_FALSE(store.history_points(first, now).empty());

    testing::DialogWindow w({700, 200});
    w.draw = [&](ui_toolkit::Ui& ui) {
        settings_item_monitor_history(ui, settings_window_colors(ui.ctx()), "모니터링 기록 지우기",
                                      "이 기기에 남긴 24시간 기록을 모두 지웁니다. 지금 수집 중인 값은 그대로입니다.",
                                      store);
    };
    w.frames(2);
    for (int press = 0; press < 2; ++press) {
        ASSERT_TRUE(w.click("지우기")) << press;
        for (const auto& host : {first, second})
            EXPECT_TRUE(store.history_points(host, now).empty()) << press;
    }
    // No question and no message: the row is all the window shows.
    EXPECT_FALSE(w.has("취소"));

    store.record_monitor_sample(first, history_row_sample(kHistoryRowMinute + 120, 30));
    EXPECT_FALSE(store.history_points(first, kHistoryRowMinute + 130).empty()) << "new values keep arriving";
}

}  // namespace
}  // namespace vorlinth_desktop
