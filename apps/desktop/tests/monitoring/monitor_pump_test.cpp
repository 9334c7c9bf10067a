// The frame's monitoring pass against monitors whose state the test writes.
#include "vorlinth_desktop/monitoring/monitor_pump.hpp"

#include <gtest/gtest.h>

#include "app_state_fixture.hpp"
#include "monitor_fixture.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_domain::Uuid;

// Two monitors, host a's with one sample, host b's with none; the history
// in memory only.
struct PumpFixture {
    Uuid host_a = Uuid::new_v4();
    Uuid host_b = Uuid::new_v4();
    Uuid session_a = Uuid::new_v4();
    Uuid session_b = Uuid::new_v4();
    vorlinth_monitoring::MonitoringState monitoring{false, {}, std::nullopt};
    testing::IdleMonitor a = testing::idle_monitor(session_a);
    testing::IdleMonitor b = testing::idle_monitor(session_b);

    PumpFixture() {
        testing::push_idle_sample(a, testing::os_snapshot("linux"));
        monitoring.monitors.emplace(host_a, std::move(a.handle));
        monitoring.monitors.emplace(host_b, std::move(b.handle));
    }
    bool cancelled(const Uuid& host) const { return monitoring.monitor(host)->collector_token.is_cancelled(); }
    // Whether the host's open minute took a sample.
    bool recorded(const Uuid& host) const {
        const auto* history = monitoring.history_store.host(host);
        return history != nullptr && history->open_minute.has_value();
    }
};

TEST(MonitorPump, OnlyAConnectedSessionWithItsWorkerAndAnOpenConnectionKeepsACollector) {
    const struct {
        const char* what;
        CollectorSession b;
        bool cancelled;
    } cases[] = {
        {"connected and open", {{}, true, true, true}, false},
        {"still connecting", {{}, false, true, true}, true},
        {"worker gone", {{}, true, false, true}, true},
        {"connection closed", {{}, true, true, false}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PumpFixture f;
        CollectorSession b = c.b;
        b.id = f.session_b;
        // A live session of another id keeps nothing but its own collector.
        const std::vector<CollectorSession> sessions{{f.session_a, true, true, true}, b};
        pump_monitor_state(f.monitoring, sessions);
        EXPECT_FALSE(f.cancelled(f.host_a));
        EXPECT_EQ(f.cancelled(f.host_b), c.cancelled);
        // The monitor stays: its samples age out as usual.
        EXPECT_EQ(f.monitoring.monitors.size(), 2u);
    }
}

TEST(MonitorPump, RecordsHistoryOnlyWhileItIsOnAndCancelsDeadCollectorsEitherWay) {
    for (const bool history : {true, false}) {
        SCOPED_TRACE(history ? "history on" : "history off");
        PumpFixture f;
        f.monitoring.preferences.history = history;
        // No sessions at all: every collector goes in the first frame; only
        // the monitor with a sample has one recorded.
        pump_monitor_state(f.monitoring, {});
        EXPECT_EQ(f.recorded(f.host_a), history);
        EXPECT_FALSE(f.recorded(f.host_b));
        EXPECT_TRUE(f.cancelled(f.host_a));
        EXPECT_TRUE(f.cancelled(f.host_b));
        // Again: harmless.
        pump_monitor_state(f.monitoring, {});
        EXPECT_TRUE(f.cancelled(f.host_b));
    }
}

TEST(MonitorPump, ASessionWithoutAnSshConnectionNeverKeepsACollector) {
    // A local session and a host session whose worker never connected: no
    // SSH connection to borrow.
    auto local = testing::open_session(std::nullopt);
    local.status = vorlinth_sessions::SessionState::Connected;
    auto host = testing::open_session(Uuid::new_v4());
    host.status = vorlinth_sessions::SessionState::Connected;
    std::vector<vorlinth_sessions::TerminalSession> sessions;
    sessions.push_back(std::move(local));
    sessions.push_back(std::move(host));
    const auto seen = collector_sessions(sessions);
    ASSERT_EQ(seen.size(), 2u);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].id, sessions[i].session_id);
        EXPECT_TRUE(seen[i].connected);
        EXPECT_TRUE(seen[i].has_worker);
        EXPECT_FALSE(seen[i].ssh_open);
    }
    EXPECT_FALSE(clone_open_ssh_handle(*sessions[1].connection));
}

TEST(MonitorPump, AConnectionIsLentWithTheSessionsTokenUntilThatIsCancelled) {
    auto session = testing::open_session(Uuid::new_v4());
    auto& handle = *session.connection;
    handle.ssh_link->store({});
    const auto lent = clone_open_ssh_handle(handle);
    ASSERT_TRUE(lent);
    // The lent token is the session's: closing the session reaches it.
    EXPECT_FALSE(lent->session_token.is_cancelled());
    handle.cancel.cancel();
    EXPECT_TRUE(lent->session_token.is_cancelled());
    // A link still stored does not outlive the session's end.
    EXPECT_FALSE(clone_open_ssh_handle(handle));
}

}  // namespace
}  // namespace vorlinth_desktop
