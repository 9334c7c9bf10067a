// The frame's monitoring pump against a scripted monitoring state.
#include "vorlinth_desktop/monitoring/monitor_pump.hpp"

#include <gtest/gtest.h>

#include <map>

#include "app_state_fixture.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_domain::Uuid;

// Entries with a snapshot or none; records what the pump did.
class ScriptedMonitoring : public MonitoringService {
public:
    bool sampling_on = true;
    std::vector<MonitorEntryRef> script;
    std::map<Uuid, std::shared_ptr<const RawSnapshot>> latest;
    std::vector<std::pair<Uuid, std::string>> recorded;
    std::vector<Uuid> cancelled;

    bool sampling() const override { return sampling_on; }
    std::vector<MonitorEntryRef> entries() const override { return script; }
    std::shared_ptr<const RawSnapshot> read_latest_raw_snapshot(const Uuid& host) const override {
        const auto it = latest.find(host);
        return it == latest.end() ? nullptr : it->second;
    }
    void record_monitor_sample(const Uuid& host, const RawSnapshot& snapshot) override {
        recorded.emplace_back(host, snapshot.os);
    }
    void cancel_collector(const Uuid& host) override { cancelled.push_back(host); }
};

struct PumpFixture {
    Uuid host_a = Uuid::new_v4();
    Uuid host_b = Uuid::new_v4();
    Uuid session_a = Uuid::new_v4();
    Uuid session_b = Uuid::new_v4();
    ScriptedMonitoring monitoring;

    PumpFixture() {
        monitoring.script = {{host_a, session_a}, {host_b, session_b}};
        monitoring.latest[host_a] = std::make_shared<RawSnapshot>(RawSnapshot{.os = "linux"});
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
        EXPECT_EQ(f.monitoring.cancelled, c.cancelled ? std::vector<Uuid>{f.host_b} : std::vector<Uuid>{});
    }
}

TEST(MonitorPump, SamplesWhileSamplingAndCancelsDeadCollectorsEitherWay) {
    PumpFixture f;
    // No sessions at all: every collector goes in the first frame, and the
    // entry with a snapshot is sampled, the one without is not.
    pump_monitor_state(f.monitoring, {});
    EXPECT_EQ(f.monitoring.recorded, (std::vector<std::pair<Uuid, std::string>>{{f.host_a, "linux"}}));
    EXPECT_EQ(f.monitoring.cancelled, (std::vector<Uuid>{f.host_a, f.host_b}));

    // Sampling off: nothing recorded, the dead still cancelled (again).
    f.monitoring.sampling_on = false;
    pump_monitor_state(f.monitoring, {});
    EXPECT_EQ(f.monitoring.recorded.size(), 1u);
    EXPECT_EQ(f.monitoring.cancelled.size(), 4u);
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

}  // namespace
}  // namespace vorlinth_desktop
