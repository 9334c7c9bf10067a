/*
 * Pushes hand-built host snapshots into a MonitorState and checks what is derived from them: the
 * baseline flag, a CPU share, rates for the interfaces and a queue bounded by count and age. A
 * sample is derived against the one pushed before it, so the order of pushes decides the result.
 * Time comes from a fake clock, so ages of many minutes are tested without waiting. The later
 * checks hand snapshots and stored samples to the helpers for percentages, totals and chart
 * points.
 */
#include <gtest/gtest.h>

#include "vorlinth_monitoring/monitor_sample.hpp"

namespace vorlinth_monitoring {
namespace {

using std::chrono::seconds;

// A fake monotonic clock that starts anywhere and a wall clock of its own.
struct PushClock {
    MonitorClock::time_point start = MonitorClock::time_point(std::chrono::hours(1000));
    SampleClocks at(seconds offset) const {
        // Both clocks move by the same offset, the wall clock in milliseconds: at 5 s the pair is
        // start + 5 s and 1'700'000'005'000.
        return {start + offset, static_cast<WallClockMs>(1'700'000'000'000) + offset.count() * 1000};
    }
};

// Two of these snapshots share os and boot, so the second can be compared with the first unless a
// test changes one of them. cpu_busy stays unset, which leaves the counters as the source of a CPU
// share. Memory is 250 available of 1000, the 75 % that the chart points expect.
RawSnapshot linux_snapshot(std::uint64_t busy, std::uint64_t total, double uptime,
                           std::vector<Network> network = {{"eth0", 1000, 500}}) {
    RawSnapshot s;
    s.os = "linux";
    s.boot = "1700000000";
    s.uptime = uptime;
    s.cpu = Cpu{busy, total};
    s.memory = Memory{1000, 250};
    s.network = std::move(network);
    return s;
}

// Carries a ready-made CPU share and no counters or interfaces, so the expected rates are an empty
// list.
RawSnapshot macos_snapshot(double busy, double uptime) {
    RawSnapshot s;
    s.os = "macos";
    s.boot = "1700000000";
    s.uptime = uptime;
    s.cpu_busy = busy;
    return s;
}

TEST(PushSample, WhatTheSecondSampleDerivesAgainstTheFirst) {
    struct Case {
        const char* what;
        RawSnapshot first;
        RawSnapshot second;
        // Handed to the second push; true forces a baseline even where os, boot and counters would
        // allow a comparison.
        bool fresh = false;
        bool baseline;
        std::optional<double> cpu;
        std::vector<InterfaceRate> rates;
    };
    const auto rx_tx = [](std::optional<double> rx, std::optional<double> tx, std::string name = "eth0") {
        return InterfaceRate{std::move(name), rx, tx};
    };
    // This snapshot and other_os differ from a comparable second one in a single field, so that
    // field alone explains the baseline.
    auto rebooted = linux_snapshot(150, 1100, 110);
    rebooted.boot = "1700000999";
    auto other_os = linux_snapshot(150, 1100, 110);
    other_os.os = "windows";
    // Both boots are empty and therefore equal, yet equality is not enough: without a boot value
    // nothing shows that the counters belong together.
    auto no_boot_a = linux_snapshot(100, 1000, 100);
    no_boot_a.boot.clear();
    auto no_boot_b = linux_snapshot(150, 1100, 110);
    no_boot_b.boot.clear();
    // The total stays at 1000, so the counters span no CPU time to divide by and the host's 42.0
    // has to step in.
    auto equal_totals = linux_snapshot(100, 1000, 110);
    equal_totals.cpu_busy = 42.0;
    auto busy_over = macos_snapshot(150, 110);
    // In the first case busy grows by 50 while total grows by 100, giving 50 %. Received bytes
    // grow by 2000 over 10 s of uptime, giving 200 per second. The divisor is the uptime
    // difference, not the 5 s between the pushes, which would give 400. With duplicate names both
    // later entries are measured from the first eth0: (2000 - 1000) / 10 = 100 and (1500 - 1000) /
    // 10 = 50; the earlier 9000 is ignored.
    const std::vector<Case> cases = {
        {"counters of one boot", linux_snapshot(100, 1000, 100), linux_snapshot(150, 1100, 110,
                                                                               {{"eth0", 3000, 1500}}),
         false, false, 50.0, {rx_tx(200.0, 100.0)}},
        {"a reboot is a baseline", linux_snapshot(100, 1000, 100), rebooted, false, true, std::nullopt,
         {rx_tx(std::nullopt, std::nullopt)}},
        {"another os is a baseline", linux_snapshot(100, 1000, 100), other_os, false, true, std::nullopt,
         {rx_tx(std::nullopt, std::nullopt)}},
        {"an empty boot is a baseline", no_boot_a, no_boot_b, false, true, std::nullopt,
         {rx_tx(std::nullopt, std::nullopt)}},
        {"a fresh start is a baseline", linux_snapshot(100, 1000, 100), linux_snapshot(150, 1100, 110), true, true,
         std::nullopt, {rx_tx(std::nullopt, std::nullopt)}},
        {"equal totals fall back to the host's own share", linux_snapshot(100, 1000, 100), equal_totals, false, false,
         42.0, {rx_tx(0.0, 0.0)}},
        {"a counter going back gives one absent rate", linux_snapshot(100, 1000, 100),
         linux_snapshot(150, 1100, 110, {{"eth0", 10, 600}}), false, false, 50.0, {rx_tx(std::nullopt, 10.0)}},
        {"busy above total gives no counter share", linux_snapshot(100, 1000, 100), linux_snapshot(300, 1100, 110),
         false, false, std::nullopt, {rx_tx(0.0, 0.0)}},
        {"a new interface has no rate; duplicates compare with the first",
         linux_snapshot(100, 1000, 100, {{"eth0", 1000, 500}, {"eth0", 9000, 9000}}),
         linux_snapshot(150, 1100, 110, {{"eth0", 2000, 500}, {"eth0", 1500, 700}, {"wlan0", 5, 5}}), false, false,
         50.0, {rx_tx(100.0, 0.0), rx_tx(50.0, 20.0), rx_tx(std::nullopt, std::nullopt, "wlan0")}},
        {"no elapsed time gives no rates", linux_snapshot(100, 1000, 100), linux_snapshot(150, 1100, 100), false,
         false, 50.0, {rx_tx(std::nullopt, std::nullopt)}},
        {"macOS shares come from the host", macos_snapshot(10, 100), macos_snapshot(20, 110), false, false, 20.0, {}},
        {"a host share above 100 is none", macos_snapshot(10, 100), busy_over, false, false, std::nullopt, {}},
    };
    const PushClock clock;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MonitorState state;
        push_sample(state, c.first, true, clock.at(seconds(0)));
        push_sample(state, c.second, c.fresh, clock.at(seconds(5)));
        // A baseline does not clear the queue: after a reboot or a fresh start the earlier sample
        // is still there.
        ASSERT_EQ(state.recent_samples.size(), 2u);
        const auto& sample = *state.latest_sample;
        EXPECT_EQ(sample.baseline, c.baseline);
        EXPECT_EQ(sample.cpu_percent, c.cpu);
        EXPECT_EQ(sample.interface_rates, c.rates);
        EXPECT_EQ(state.collection_status, MonitorStatus::Collecting);
        EXPECT_EQ(sample.taken_at, clock.at(seconds(5)).now);
        EXPECT_EQ(sample.wall_clock_ms, clock.at(seconds(5)).wall_clock_ms);
    }
}

TEST(PushSample, TheFirstSampleIsABaselineWithCpuOnlyFromTheHost) {
    const PushClock clock;
    MonitorState linux_state;
    // fresh is false here, so the baseline follows from having no earlier sample. The counters 100
    // of 1000 are not turned into a 10 % share, as there is nothing to subtract.
    push_sample(linux_state, linux_snapshot(100, 1000, 100), false, clock.at(seconds(0)));
    const auto& first = *linux_state.latest_sample;
    EXPECT_TRUE(first.baseline);
    EXPECT_EQ(first.cpu_percent, std::nullopt) << "Linux shows its share from the second sample";
    // The interface is still listed, with both rates absent rather than zero.
    EXPECT_EQ(first.interface_rates, (std::vector<InterfaceRate>{{"eth0", std::nullopt, std::nullopt}}));

    MonitorState mac_state;
    push_sample(mac_state, macos_snapshot(37.5, 100), false, clock.at(seconds(0)));
    // Being a baseline does not hide a share that the host worked out itself.
    EXPECT_EQ(mac_state.latest_sample->cpu_percent, 37.5);
    EXPECT_TRUE(mac_state.latest_sample->baseline);
}

TEST(PushSample, TheQueueKeeps120SamplesAndNoneOlderThan600Seconds) {
    const PushClock clock;
    MonitorState state;
    // The samples span 129 s, far below the age limit, so the count alone trims the queue: 130
    // pushes drop those of seconds 0 to 9 and leave second 10 in front.
    for (int i = 0; i < 130; ++i)
        push_sample(state, linux_snapshot(i, 1000 + i, 100 + i), false, clock.at(seconds(i)));
    ASSERT_EQ(state.recent_samples.size(), kMaxRecentSamples);
    EXPECT_EQ(state.recent_samples.front()->taken_at, clock.at(seconds(10)).now);
    EXPECT_EQ(state.recent_samples.back(), state.latest_sample);

    // At 600 s after the oldest it stays; a second later it goes.
    MonitorState aged;
    push_sample(aged, linux_snapshot(0, 1000, 100), false, clock.at(seconds(0)));
    push_sample(aged, linux_snapshot(1, 1001, 101), false, clock.at(seconds(300)));
    push_sample(aged, linux_snapshot(2, 1002, 102), false, clock.at(seconds(600)));
    EXPECT_EQ(aged.recent_samples.size(), 3u) << "exactly 600 s survives a push";
    // At an age of exactly 600 s the two paths differ: a push keeps the sample, the expiry removes
    // it. The result tells whether anything was removed, hence false when the same call is
    // repeated.
    EXPECT_TRUE(prune_expired_samples(aged, kMaxSampleAge, clock.at(seconds(600)).now));
    EXPECT_EQ(aged.recent_samples.size(), 2u) << "but not the expiry";
    EXPECT_FALSE(prune_expired_samples(aged, kMaxSampleAge, clock.at(seconds(600)).now));
    // The sample of second 300 is now 601 s old and goes during the push; the one of second 600
    // stays beside the new one.
    push_sample(aged, linux_snapshot(3, 1003, 103), false, clock.at(seconds(901)));
    EXPECT_EQ(aged.recent_samples.size(), 2u);
    EXPECT_EQ(aged.recent_samples.front()->taken_at, clock.at(seconds(600)).now);

    // Ageing empties the queue, never the latest sample or the status.
    aged.collection_status = MonitorStatus::Stopped;
    // The youngest sample is 1099 s old by now, so the whole queue expires.
    EXPECT_TRUE(prune_expired_samples(aged, kMaxSampleAge, clock.at(seconds(2000)).now));
    EXPECT_TRUE(aged.recent_samples.empty());
    ASSERT_TRUE(aged.latest_sample);
    EXPECT_EQ(aged.collection_status, MonitorStatus::Stopped);
}

TEST(DerivedValues, MemoryDisksTotalsAndChartPoints) {
    RawSnapshot s = linux_snapshot(0, 1, 1);
    s.memory = Memory{1000, 2000};
    EXPECT_EQ(memory_used_percent(s), 0.0) << "available above total counts as none used";
    // A total of zero gives no percentage at all, not 0 %.
    s.memory = Memory{0, 0};
    EXPECT_EQ(memory_used_percent(s), std::nullopt);
    s.memory = Memory{400, 100};
    EXPECT_EQ(memory_used_percent(s), 75.0);
    // The disk without size is passed over, /a is 10 % used and /b 80 %; /c has more available
    // than its total and must not win.
    s.disks = {{"/", 0, 0}, {"/a", 100, 90}, {"/b", 100, 20}, {"/c", 100, 200}};
    EXPECT_EQ(largest_disk_used_percent(s), 80.0);
    s.disks = {{"/", 0, 0}};
    EXPECT_EQ(largest_disk_used_percent(s), std::nullopt);
    // As df counts it: what is used (size less free) of what a user can fill
    // (used and available), blocks kept back for root being neither. A disk
    // whose df said 46 % was taken for 80 % full when the rest counted used.
    const Disk kept_back{"/", 1000, 540, 460};
    EXPECT_EQ(disk_used_bytes(kept_back), 460u);
    EXPECT_DOUBLE_EQ(*disk_used_percent(kept_back), 46.0);
    // /b has no used figure, so 100 - 60 = 40 % is taken for it and the 46 % of the first disk is
    // the larger.
    s.disks = {kept_back, {"/b", 100, 60}};
    EXPECT_DOUBLE_EQ(*largest_disk_used_percent(s), 46.0);
    EXPECT_EQ(disk_used_bytes(Disk{"/b", 100, 20}), 80u) << "without Used: size less available";

    MonitorSample sample;
    // Present rates are added up, 10 + 5 = 15; a direction in which no interface has a rate stays
    // absent instead of becoming 0.
    sample.interface_rates = {{"a", 10.0, std::nullopt}, {"b", 5.0, std::nullopt}};
    const auto totals = transfer_totals(sample);
    EXPECT_EQ(totals.received_per_sec, 15.0);
    EXPECT_EQ(totals.sent_per_sec, std::nullopt);

    const PushClock clock;
    MonitorState state;
    push_sample(state, linux_snapshot(100, 1000, 100), false, clock.at(seconds(0)));
    push_sample(state, linux_snapshot(150, 1100, 110), false, clock.at(seconds(10)));
    const std::vector<SharedSample> copied(state.recent_samples.begin(), state.recent_samples.end());
    // Ages count back from the given time: 12.5 s after the start, the samples of seconds 0 and 10
    // are 12.5 s and 2.5 s old.
    const auto points =
        recent_resource_points(copied, clock.at(seconds(12)).now + std::chrono::milliseconds(500));
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].cpu_percent, std::nullopt);
    EXPECT_FLOAT_EQ(points[0].age_seconds, 12.5f);
    EXPECT_EQ(points[0].memory_percent, 75.0);
    EXPECT_EQ(points[1].cpu_percent, 50.0);
    EXPECT_FLOAT_EQ(points[1].age_seconds, 2.5f);
    // Seen from second 5, the sample of second 10 would be -5 s old; the age is held at zero.
    EXPECT_EQ(recent_resource_points(copied, clock.at(seconds(5)).now)[1].age_seconds, 0.0f)
        << "a sample stamped later is 0 s old";
}

}  // namespace
}  // namespace vorlinth_monitoring
