/*
 * Checks how build_fleet_row turns a host, its connection flag and an optional monitor snapshot
 * into one FleetRow, and how host_connection_failed reads a list of sessions. The tests on monitor
 * data describe samples as FleetRowSample values; fleet_row_monitor makes shared samples of them
 * and fleet_row_of builds the row with thresholds of 90. Sample ages count back from a constant
 * clock, so results do not depend on when or how fast the tests run. Where a sample needs content
 * the helpers cannot describe, a test copies the latest one, edits the copy and puts it back
 * before building the row.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "vorlinth_monitoring/fleet_row.hpp"

namespace vorlinth_monitoring {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using vorlinth_desktop_prefs::Status;

// A fixed clock makes ages exact, which the cases at 15 s and 15.5 s rely on.
const MonitorClock::time_point kFleetRowNow = MonitorClock::time_point(std::chrono::hours(500));

// A sample taken `ago` before the frame's clock, with a healthy Linux
// snapshot unless the caller changes it.
struct FleetRowSample {
    // The defaults give CPU 20 and memory (1000 - 500) / 1000 = 50 percent, both under 90, so a
    // case gets only the reasons its own changes cause. Cases use designated initialisers, which
    // must follow the order of these fields.
    std::optional<double> cpu = 20;
    milliseconds ago{1000};
    bool baseline = false;
    std::uint64_t memory_total = 1000;
    std::uint64_t memory_available = 500;
    std::vector<std::string> unavailable{};
    bool permission_denied = false;
    std::string os = "linux";
};

SharedSample fleet_row_sample(const FleetRowSample& s) {
    auto sample = std::make_shared<MonitorSample>();
    sample->raw_snapshot.os = s.os;
    sample->raw_snapshot.memory = Memory{s.memory_total, s.memory_available};
    sample->raw_snapshot.disks = {{"/", 1000, 600}};
    sample->raw_snapshot.unavailable = s.unavailable;
    sample->raw_snapshot.permission_denied = s.permission_denied;
    sample->cpu_percent = s.cpu;
    sample->taken_at = kFleetRowNow - s.ago;
    sample->baseline = s.baseline;
    sample->interface_rates = {{"eth0", 100, 50}};
    return sample;
}

// Samples must come oldest first, since the last one becomes the latest. An empty list leaves
// latest_sample at its default, as in the preparing case.
MonitorSnapshot fleet_row_monitor(MonitorStatus status, std::vector<FleetRowSample> samples) {
    MonitorSnapshot m;
    m.collection_status = status;
    for (const auto& s : samples)
        m.recent_samples.push_back(fleet_row_sample(s));
    // This shares the object of the last recent sample, so a test that swaps one of the two must
    // decide about the other as well.
    if (!m.recent_samples.empty()) m.latest_sample = m.recent_samples.back();
    return m;
}

vorlinth_domain::Host fleet_row_host() {
    vorlinth_domain::Host host;
    host.id = vorlinth_domain::Uuid::new_v4();
    host.name = "web-1";
    host.address = "10.0.0.1";
    host.tags = {"prod", "web"};
    return host;
}

// A null monitor stands for a host without monitoring. The default host is built anew, with a new
// random id, on each call that omits it.
FleetRow fleet_row_of(const MonitorSnapshot* monitor, bool connected = true,
                      const vorlinth_domain::Host& host = fleet_row_host()) {
    return build_fleet_row(host, {.groups = {},
                                  .connected = connected,
                                  .monitor = monitor,
                                  .policy = {90, 90, 90},
                                  .now = kFleetRowNow,
                                  .no_group_text = "그룹 없음"});
}

using Reasons = std::vector<AttentionReason>;

// A host that is not connected is Offline whatever its monitor says, while stale and the
// collection error still come from the monitor. In these cases a row is stale when its sample is
// older than 15 s or collection has failed, paused or stopped.
TEST(BuildFleetRow, StatusStaleAndReasonsFromTheMonitorAndTheConnection) {
    struct Case {
        const char* what;
        bool connected;
        std::optional<MonitorSnapshot> monitor;
        Status status;
        bool stale;
        Reasons reasons;
        // False in the two cases without a sample; the others keep their CPU value even when stale
        // or offline.
        bool has_cpu = true;
    };
    // CPU 100 is over the threshold, so where three of these bring no Cpu reason, the connection
    // or the age held it back.
    const auto hot = [](milliseconds ago) { return FleetRowSample{.cpu = 100, .ago = ago}; };
    // The delayed case has samples 25.5, 20.5 and 15.5 s old: the gaps of 5 s complete the CPU
    // run, yet the newest is past 15 s, so Delayed is the only reason.
    const Case cases[] = {
        {"offline though collecting: values kept, no reasons", false,
         fleet_row_monitor(MonitorStatus::Collecting, {hot(seconds(10)), hot(seconds(5)), hot(seconds(1))}),
         Status::Offline, false, {}},
        {"offline with an old sample is stale", false, fleet_row_monitor(MonitorStatus::Collecting, {hot(seconds(20))}),
         Status::Offline, true, {}},
        {"connected without a monitor", true, std::nullopt, Status::Uncollected, false, {}, false},
        {"preparing without a sample", true, fleet_row_monitor(MonitorStatus::Preparing, {}), Status::Preparing, false,
         {}, false},
        {"failed keeps the old values", true,
         fleet_row_monitor(MonitorStatus::FailedPermissionDenied, {FleetRowSample{}}), Status::Failed, true,
         {AttentionReason::CollectionError}},
        {"disconnected is a failure, also while offline", false,
         fleet_row_monitor(MonitorStatus::Disconnected, {FleetRowSample{}}), Status::Offline, true,
         {AttentionReason::CollectionError}},
        {"delayed at 15.5 s with CPU 100 gets no threshold reason", true,
         fleet_row_monitor(MonitorStatus::Collecting, {hot(milliseconds(25500)), hot(milliseconds(20500)),
                                                       hot(milliseconds(15500))}),
         Status::Delayed, true, {AttentionReason::Delayed}},
        {"15 s exactly is still fresh", true,
         fleet_row_monitor(MonitorStatus::Collecting, {FleetRowSample{.ago = seconds(15)}}), Status::Collecting, false,
         {}},
        {"paused is stale", true, fleet_row_monitor(MonitorStatus::Paused, {FleetRowSample{}}), Status::Paused, true,
         {}},
        {"stopped", true, fleet_row_monitor(MonitorStatus::Stopped, {FleetRowSample{}}), Status::Stopped, true, {}},
        {"a missing metric", true,
         fleet_row_monitor(MonitorStatus::Collecting, {FleetRowSample{.unavailable = {"load"}}}), Status::Collecting,
         false, {AttentionReason::PartialMetrics}},
        {"a permission problem", true,
         fleet_row_monitor(MonitorStatus::Collecting, {FleetRowSample{.permission_denied = true}}), Status::Collecting,
         false, {AttentionReason::PartialMetrics}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FleetRow row = fleet_row_of(c.monitor ? &*c.monitor : nullptr, c.connected);
        EXPECT_EQ(row.status, c.status);
        EXPECT_EQ(row.stale, c.stale);
        EXPECT_EQ(row.attention, c.reasons);
        EXPECT_EQ(row.cpu_percent.has_value(), c.has_cpu);
        EXPECT_EQ(row.connected, c.connected);
    }
}

// The Cpu reason needs the newest three samples to be complete, at 90 or more, and at most 15 s
// from their neighbours. Samples before those three do not count.
TEST(BuildFleetRow, CpuNeedsThreeNewestSamplesCloseTogetherAboveTheThreshold) {
    struct Case {
        const char* what;
        std::vector<FleetRowSample> samples;
        bool raised;
    };
    const auto at = [](double cpu, int ago_s, bool baseline = false) {
        return FleetRowSample{.cpu = cpu, .ago = seconds(ago_s), .baseline = baseline};
    };
    // Samples 22 and 6 s old are 16 s apart and break the run; 21 and 6 are 15 s apart and pass. A
    // baseline breaks it as the newest or middle sample, but not as the oldest.
    const Case cases[] = {
        {"95, 91, 90 five seconds apart", {at(95, 11), at(91, 6), at(90, 1)}, true},
        {"95, 89, 99", {at(95, 11), at(89, 6), at(99, 1)}, false},
        {"two samples only", {at(95, 6), at(95, 1)}, false},
        {"a 16 s gap between the older two", {at(95, 22), at(95, 6), at(95, 1)}, false},
        {"a 15 s gap passes", {at(95, 21), at(95, 6), at(95, 1)}, true},
        {"a baseline newest", {at(95, 11), at(95, 6), at(95, 1, true)}, false},
        {"a baseline middle", {at(95, 11), at(95, 6, true), at(95, 1)}, false},
        {"a baseline oldest does not prevent it", {at(95, 11, true), at(95, 6), at(95, 1)}, true},
        {"an older cool sample before three hot ones", {at(10, 16), at(95, 11), at(95, 6), at(95, 1)}, true},
        {"an incomplete middle sample",
         {at(95, 11), FleetRowSample{.cpu = 95, .ago = seconds(6), .unavailable = {"load"}}, at(95, 1)}, false},
        {"a missing value", {at(95, 11), FleetRowSample{.cpu = std::nullopt, .ago = seconds(6)}, at(95, 1)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto monitor = fleet_row_monitor(MonitorStatus::Collecting, c.samples);
        const FleetRow row = fleet_row_of(&monitor);
        const bool raised = std::ranges::find(row.attention, AttentionReason::Cpu) != row.attention.end();
        EXPECT_EQ(raised, c.raised);
    }
}

TEST(BuildFleetRow, MemoryAndDiskReasonsAndTheirOrder) {
    const auto full = [](int ago) {
        // Memory is (100 - 5) / 100 = 95 percent used, and three of these 5 s apart complete the
        // CPU run.
        return FleetRowSample{.cpu = 95, .ago = seconds(ago), .memory_total = 100, .memory_available = 5};
    };
    auto monitor = fleet_row_monitor(MonitorStatus::Collecting, {full(11), full(6), full(1)});
    // Copying keeps the timestamp and CPU value, so the replacement still completes the run at 11,
    // 6 and 1 s.
    auto disk_full = std::make_shared<MonitorSample>(*monitor.latest_sample);
    // The used shares are 50 percent for / and 95 for /data. /bad has more free than its total and
    // /zero has no size, so neither yields a share and the maximum stays 95.
    disk_full->raw_snapshot.disks = {{"/", 100, 50}, {"/data", 100, 5}, {"/bad", 100, 500}, {"/zero", 0, 0}};
    monitor.recent_samples.back() = disk_full;
    monitor.latest_sample = disk_full;
    const FleetRow row = fleet_row_of(&monitor);
    EXPECT_EQ(row.attention, (Reasons{AttentionReason::Cpu, AttentionReason::Memory, AttentionReason::Disk}));
    EXPECT_DOUBLE_EQ(*row.disk_percent, 95);
    EXPECT_DOUBLE_EQ(*row.memory_percent, 95);
    EXPECT_FALSE(row.healthy);
}

TEST(BuildFleetRow, ValuesOfTheLatestSample) {
    const auto healthy = fleet_row_monitor(MonitorStatus::Collecting, {FleetRowSample{}});
    FleetRow row = fleet_row_of(&healthy);
    EXPECT_DOUBLE_EQ(*row.cpu_percent, 20);
    EXPECT_DOUBLE_EQ(*row.memory_percent, 50);
    EXPECT_DOUBLE_EQ(*row.disk_percent, 40);
    ASSERT_TRUE(row.network);
    EXPECT_EQ(*row.network, (std::pair<double, double>{100, 50}));
    EXPECT_EQ(row.age, seconds(1));
    EXPECT_EQ(row.os, "Linux");
    EXPECT_TRUE(row.healthy);

    // Without a total there is nothing to divide by: the share is absent, not 0, and that alone
    // keeps the row from being healthy.
    const auto no_memory = fleet_row_monitor(MonitorStatus::Collecting, {FleetRowSample{.memory_total = 0}});
    row = fleet_row_of(&no_memory);
    EXPECT_FALSE(row.memory_percent) << "memory total 0";
    EXPECT_FALSE(row.healthy);
    // 200 free of 100 would come to -100 percent used, so the value is left out.
    const auto more_free = fleet_row_monitor(MonitorStatus::Collecting,
                                             {FleetRowSample{.memory_total = 100, .memory_available = 200}});
    EXPECT_FALSE(fleet_row_of(&more_free).memory_percent) << "available above total";

    auto odd = fleet_row_monitor(MonitorStatus::Collecting, {FleetRowSample{.cpu = 100.5}});
    auto later = std::make_shared<MonitorSample>(*odd.latest_sample);
    // A sample from the future gives no age instead of a negative one, and a missing age does not
    // make the row stale.
    later->taken_at = kFleetRowNow + seconds(3);
    // A sum over eth0 alone would be too low, so one missing rate drops the whole pair.
    later->interface_rates = {{"eth0", 100, 50}, {"eth1", std::nullopt, 1}};
    odd.latest_sample = later;
    row = fleet_row_of(&odd);
    EXPECT_FALSE(row.cpu_percent) << "a share above 100";
    EXPECT_FALSE(row.network) << "one interface without its rate";
    EXPECT_FALSE(row.age) << "a sample stamped after the frame's clock";
    EXPECT_FALSE(row.stale);
}

TEST(BuildFleetRow, GroupNameAndOsFamily) {
    vorlinth_domain::Group group;
    group.id = vorlinth_domain::Uuid::new_v4();
    group.name = "Seoul";
    auto host = fleet_row_host();
    host.group_id = group.id;
    const std::vector<vorlinth_domain::Group> groups{group};
    FleetRowInputs inputs{.groups = groups, .connected = false, .policy = {}, .now = kFleetRowNow,
                          .no_group_text = "(none)"};
    EXPECT_EQ(build_fleet_row(host, inputs).group_name, "Seoul");
    host.group_id = vorlinth_domain::Uuid::new_v4();
    const FleetRow gone = build_fleet_row(host, inputs);
    EXPECT_EQ(gone.group_name, "(none)");
    EXPECT_EQ(gone.group, host.group_id) << "the id stays";
    EXPECT_EQ(gone.os, "") << "never sampled";

    // An unknown system such as freebsd gives an empty string, not its raw name.
    const std::pair<const char*, const char*> families[] = {
        {"linux", "Linux"}, {"macos", "macOS"}, {"windows", "Windows"}, {"Microsoft Windows", "Windows"},
        {"freebsd", ""},    {"", ""},
    };
    for (const auto& [os, family] : families)
        EXPECT_EQ(fleet_os_family(os), family) << os;
}

TEST(BuildFleetRow, AFailedAttemptIsToldApartFromNoConnection) {
    using vorlinth_sessions::SessionState;
    const auto host = vorlinth_domain::Uuid::new_v4();
    std::vector<vorlinth_sessions::TerminalSession> sessions;
    // Sessions pile up in one list, so each check sees the earlier ones too: Closed, then Failed
    // gives true, and a later Connecting gives false although the failed session is still there.
    const auto session_of = [&](SessionState state) {
        sessions.emplace_back("web");
        sessions.back().host_id = host;
        sessions.back().status = state;
    };
    session_of(SessionState::Closed);
    EXPECT_FALSE(host_connection_failed(sessions, host)) << "closed by the user, not failed";
    session_of(SessionState::Failed);
    EXPECT_TRUE(host_connection_failed(sessions, host));
    EXPECT_FALSE(host_connection_failed(sessions, vorlinth_domain::Uuid::new_v4()));
    session_of(SessionState::Connecting);
    EXPECT_FALSE(host_connection_failed(sessions, host)) << "trying again";

    vorlinth_domain::Host record;
    record.id = host;
    record.name = "web";
    FleetRowInputs inputs;
    inputs.connection_failed = true;
    EXPECT_TRUE(build_fleet_row(record, inputs).connection_failed);
    EXPECT_EQ(build_fleet_row(record, inputs).status, Status::Offline);
    // connection_failed is still set here, so a live connection outweighs it.
    inputs.connected = true;
    EXPECT_FALSE(build_fleet_row(record, inputs).connection_failed) << "a connected host is no failed one";
}

}  // namespace
}  // namespace vorlinth_monitoring
