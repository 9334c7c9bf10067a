/*
 * Checks how collect_session_metrics turns sessions and monitor snapshots into one row per
 * session. A test stores a snapshot under a host id in MapMonitors, builds sessions that point at
 * such ids, and calls the function with a fixed `now`. A sample's age is the distance between that
 * `now` and its taken_at, so nothing here waits on a clock. The last test also changes the current
 * UI language and has to put it back before it ends.
 */
#include "vorlinth_triggers/session_metrics.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "engine_fixtures.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_triggers {
namespace {

using vorlinth_domain::Uuid;
using namespace std::chrono_literals;

// A monitor source over a plain map. Counting the lookups lets a test tell a host that was asked
// for and not found from a session that was never looked up.
class MapMonitors final : public MonitorSource {
public:
    std::optional<MonitorSnapshot> read_monitor_snapshot(const Uuid& host) const override {
        // Counted before the lookup, so a miss is a read too.
        ++reads;
        const auto found = snapshots.find(host);
        if (found == snapshots.end()) return std::nullopt;
        return found->second;
    }
    std::map<Uuid, MonitorSnapshot> snapshots;
    // Mutable because the interface's read method is const.
    mutable int reads = 0;
};

// The sample has a distinct result for each figure: memory is (1000 - 250) / 1000 = 75 %, receive
// is 1000 + 500 = 1500, and transmit is 10 from the one interface that reports it.
MonitorSample busy_sample(Instant at) {
    MonitorSample sample;
    sample.taken_at = at;
    sample.cpu_percent = 42.5;
    sample.memory = MonitorSample::Memory{.total = 1000, .available = 250};
    // The first is 50 % full and the last 9 of 10, or 90 %, so the fullest is not the largest. The
    // entry of size 0 between them has no percentage and must be passed over.
    sample.file_systems = {
        {.total = 100, .available = 50}, {.total = 0, .available = 0}, {.total = 10, .available = 1}};
    sample.interfaces = {{.receive = 1000.0, .transmit = 10.0}, {.receive = 500.0, .transmit = std::nullopt}};
    return sample;
}

// Without a host id the session stands for a local terminal.
EngineSession metrics_session(std::optional<Uuid> host, ConnectionState state = ConnectionState::Connected) {
    EngineSession session;
    session.session_id = Uuid::new_v4();
    session.host_id = host;
    session.title = "web";
    session.state = state;
    return session;
}

// The limit falls between 15'999 ms and 16'000 ms, so a sample keeps counting through its whole
// fifteenth second. The negative age puts taken_at five seconds after `now`, and such a sample
// still counts.
TEST(CollectSessionMetrics, ASample15SecondsOldCountsAnd16DoesNot) {
    const Uuid host = Uuid::new_v4();
    MapMonitors monitors;
    const Instant now = testing::at_seconds(100);
    const struct {
        std::chrono::milliseconds age;
        bool metrics;
    } cases[] = {{0ms, true}, {15'999ms, true}, {16'000ms, false}, {-5'000ms, true}};
    for (const auto& c : cases) {
        // Replaces the previous case's snapshot under the same host. With `recent` empty, the
        // figures can come from `latest` alone.
        monitors.snapshots[host] =
            MonitorSnapshot{.collecting = true, .latest = busy_sample(now - c.age), .recent = {}};
        const EngineSession session = metrics_session(host);
        const auto rows = collect_session_metrics(std::span(&session, 1), monitors, now);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].cpu.has_value(), c.metrics) << c.age.count();
        EXPECT_EQ(rows[0].memory.has_value(), c.metrics) << c.age.count();
    }
}

TEST(CollectSessionMetrics, FiguresComeFromTheLatestSample) {
    const Uuid host = Uuid::new_v4();
    MapMonitors monitors;
    const Instant now = testing::at_seconds(100);
    MonitorSample quiet = busy_sample(now - 10s);
    // With no receive rate on its only interface, this sample must drop out of the history instead
    // of adding a 0.
    quiet.interfaces = {{.receive = std::nullopt, .transmit = 3.0}};
    MonitorSample odd = busy_sample(now - 5s);
    // The negative rate is left out of the sum, which gives 7.0 and not 6.0.
    odd.interfaces = {{.receive = -1.0, .transmit = 1.0}, {.receive = 7.0, .transmit = 1.0}};
    // The recent samples are 15, 10 and 5 seconds old, oldest first, and the history keeps that
    // order. The latest sample's 1500 is not appended to it, or the history would have a third
    // entry.
    monitors.snapshots[host] =
        MonitorSnapshot{.collecting = true, .latest = busy_sample(now), .recent = {busy_sample(now - 15s), quiet, odd}};
    const EngineSession session = metrics_session(host);
    const auto rows = collect_session_metrics(std::span(&session, 1), monitors, now);
    const SessionMetricsRow& row = rows.at(0);
    // An empty optional never equals a value, so these comparisons check presence as well.
    EXPECT_EQ(row.cpu, 42.5);
    EXPECT_EQ(row.memory, 75.0);
    EXPECT_EQ(row.disk, 90.0) << "the fullest file system with a size";
    EXPECT_EQ(row.receive, 1500.0);
    EXPECT_EQ(row.transmit, 10.0);
    EXPECT_EQ(row.receive_history, (std::vector<double>{1500.0, 7.0})) << "a sample without a receive rate is left out";
    EXPECT_EQ(row.title, "web");
}

TEST(CollectSessionMetrics, FiguresOutOfRangeAreAbsent) {
    const Uuid host = Uuid::new_v4();
    MapMonitors monitors;
    const Instant now = testing::at_seconds(100);
    MonitorSample sample = busy_sample(now);
    sample.cpu_percent = std::numeric_limits<double>::quiet_NaN();
    // More available than total would make the used part negative.
    sample.memory = MonitorSample::Memory{.total = 100, .available = 200};
    sample.file_systems = {{.total = 0, .available = 0}};
    sample.interfaces = {{.receive = std::numeric_limits<double>::infinity(), .transmit = std::nullopt}};
    monitors.snapshots[host] = MonitorSnapshot{.collecting = true, .latest = sample, .recent = {}};
    const EngineSession session = metrics_session(host);
    const SessionMetricsRow row = collect_session_metrics(std::span(&session, 1), monitors, now).at(0);
    // One figure that is present is enough to make the whole expression true and fail the check.
    EXPECT_FALSE(row.cpu || row.memory || row.disk || row.receive || row.transmit);
}

TEST(CollectSessionMetrics, NoMonitorOrOneNotCollectingGivesNothing) {
    const Uuid host = Uuid::new_v4();
    MapMonitors monitors;
    const Instant now = testing::at_seconds(100);
    // Both samples are fresh and complete, so only the `collecting` flag can explain the missing
    // figures.
    monitors.snapshots[host] =
        MonitorSnapshot{.collecting = false, .latest = busy_sample(now), .recent = {busy_sample(now)}};
    // A host with a snapshot, a host without one, and no host at all. The rows come back in this
    // order, which the indexed checks below rely on.
    const std::vector<EngineSession> sessions = {metrics_session(host), metrics_session(Uuid::new_v4()),
                                                 metrics_session(std::nullopt)};
    const auto rows = collect_session_metrics(sessions, monitors, now);
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& row : rows) {
        EXPECT_FALSE(row.cpu || row.memory || row.disk || row.receive || row.transmit);
        EXPECT_TRUE(row.receive_history.empty());
    }
    EXPECT_EQ(monitors.reads, 2) << "a local terminal reads no monitor";
    // The monitor that answered counts as a snapshot although it is not
    // collecting; the host without one and the local terminal have none.
    EXPECT_TRUE(rows[0].has_snapshot);
    EXPECT_FALSE(rows[1].has_snapshot);
    EXPECT_FALSE(rows[2].has_snapshot);
}

TEST(CollectSessionMetrics, StateLabelsColoursAndTheLiveFlag) {
    const Uuid host = Uuid::new_v4();
    MapMonitors monitors;
    const Instant now = testing::at_seconds(100);
    monitors.snapshots[host] = MonitorSnapshot{.collecting = true, .latest = busy_sample(now), .recent = {}};
    const struct {
        ConnectionState state;
        std::string_view korean;
        std::string_view english;
        StateColor color;
        bool live;
    } cases[] = {
        {ConnectionState::Connecting, "연결 중", "Connecting", {255, 200, 87, 255}, true},
        {ConnectionState::Connected, "연결됨", "Connected", {57, 255, 136, 255}, true},
        {ConnectionState::Disconnected, "닫힘", "Closed", {255, 95, 109, 255}, false},
        {ConnectionState::Failed, "실패", "Failed", {255, 95, 109, 255}, false},
    };
    // Kept so that the language can be put back after the loop, which leaves it at English.
    const auto language = vorlinth_i18n::current_language();
    for (const auto& c : cases) {
        const EngineSession session = metrics_session(host, c.state);
        for (const auto shown : {vorlinth_i18n::UiLanguage::Ko, vorlinth_i18n::UiLanguage::En}) {
            // Set before the call because the row already carries the label as text in the
            // language of that moment.
            vorlinth_i18n::set_ui_language(shown);
            const SessionMetricsRow row = collect_session_metrics(std::span(&session, 1), monitors, now).at(0);
            EXPECT_EQ(row.state_label, shown == vorlinth_i18n::UiLanguage::Ko ? c.korean : c.english);
            EXPECT_EQ(row.state_color, c.color);
            EXPECT_EQ(row.live, c.live);
            EXPECT_TRUE(row.cpu) << "the state does not gate the figures";
        }
    }
    vorlinth_i18n::set_ui_language(language);
}

}  // namespace
}  // namespace vorlinth_triggers
