// One frame of the fleet page's model for a large inventory: 2,000 hosts,
// 50 of them monitored with a full queue of 120 samples. The page builds
// every row, refreshes the row order and walks the visible rows each frame;
// the first benchmark sorts in every frame (a query that keeps changing),
// the second keeps the order (the page watched while samples arrive).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "vorlinth_monitoring/fleet_order.hpp"
#include "vorlinth_monitoring/fleet_row.hpp"

namespace {

// A fixed time instead of the real clock, so that the age of each sample is the same in every
// frame and every run. It lies far enough from zero for the oldest sample, 600 seconds earlier, to
// stay positive.
const vorlinth_monitoring::MonitorClock::time_point kFleetBenchNow{std::chrono::hours(1000)};

// monitors has no host ids: entry k belongs to the host at index 40 * k, and fleet_bench_rows
// relies on this.
struct FleetBenchInventory {
    std::vector<vorlinth_domain::Host> hosts;
    std::vector<vorlinth_domain::Group> groups;
    std::vector<vorlinth_monitoring::MonitorSnapshot> monitors;
};

FleetBenchInventory fleet_bench_inventory() {
    FleetBenchInventory inventory;
    for (int g = 0; g < 40; ++g) {
        vorlinth_domain::Group group;
        group.id = vorlinth_domain::Uuid::new_v4();
        group.name = "region-" + std::to_string(g);
        inventory.groups.push_back(group);
    }
    for (int i = 0; i < 2000; ++i) {
        vorlinth_domain::Host host;
        host.id = vorlinth_domain::Uuid::new_v4();
        // Names repeat after 700 hosts: numbers 0 to 599 occur three times and 600 to 699 twice,
        // so sorting by name meets equal names.
        host.name = "서버-" + std::to_string(i % 700) + "-web";
        host.address = "10.0." + std::to_string(i / 250) + "." + std::to_string(i % 250);
        // i % 41 runs to 40, one past the last of the 40 groups, and that value is turned into 0.
        // Hosts 40 and 41 thus both land in group 0, which gets about twice as many hosts as the
        // others.
        host.group_id = inventory.groups[static_cast<std::size_t>(i % 41 == 40 ? 0 : i % 41)].id;
        host.tags = {"prod", "tier-" + std::to_string(i % 3)};
        inventory.hosts.push_back(std::move(host));
    }
    for (int m = 0; m < 50; ++m) {
        vorlinth_monitoring::MonitorSnapshot monitor;
        monitor.collection_status = vorlinth_monitoring::MonitorStatus::Collecting;
        for (int s = 0; s < 120; ++s) {
            auto sample = std::make_shared<vorlinth_monitoring::MonitorSample>();
            sample->raw_snapshot.os = "linux";
            sample->raw_snapshot.memory = vorlinth_monitoring::Memory{16ull << 30, (4ull + m % 8) << 30};
            for (int d = 0; d < 4; ++d)
                sample->raw_snapshot.disks.push_back({"/mnt/" + std::to_string(d), 500ull << 30, (100ull + d) << 30});
            // Runs through 40 to 99 and starts one step later for each monitor. The newest sample
            // (s = 119) has 99 for monitor 0, 40 for monitor 1 and 88 for monitor 49, so the sort
            // by CPU has 50 different values to order.
            sample->cpu_percent = 40.0 + (m + s) % 60;
            // Oldest first, five seconds apart: sample 0 is 600 seconds old and sample 119 is 5
            // seconds old.
            sample->taken_at = kFleetBenchNow - std::chrono::seconds(5 * (120 - s));
            sample->baseline = s == 0;
            sample->interface_rates = {{"eth0", 1.5e6, 2.5e5}, {"eth1", 1e3, 2e3}};
            monitor.recent_samples.push_back(sample);
        }
        // Points at the same sample as the end of the queue, so the two cannot disagree.
        monitor.latest_sample = monitor.recent_samples.back();
        inventory.monitors.push_back(std::move(monitor));
    }
    return inventory;
}

std::vector<vorlinth_monitoring::FleetRow> fleet_bench_rows(const FleetBenchInventory& inventory) {
    std::vector<vorlinth_monitoring::FleetRow> rows;
    rows.reserve(inventory.hosts.size());
    for (std::size_t i = 0; i < inventory.hosts.size(); ++i) {
        // Picks 50 of the 2,000 hosts; i / 40 then runs from 0 to 49 (host 1960 gives 49) and
        // stays within monitors. Monitored hosts also count as connected, as does every seventh
        // host.
        const bool monitored = i % 40 == 0;
        rows.push_back(vorlinth_monitoring::build_fleet_row(
            inventory.hosts[i], {.groups = inventory.groups,
                                 .connected = monitored || i % 7 == 0,
                                 .monitor = monitored ? &inventory.monitors[i / 40] : nullptr,
                                 .policy = {90, 90, 90},
                                 .now = kFleetBenchNow,
                                 .no_group_text = "그룹 없음"}));
    }
    return rows;
}

void FleetFrameSortingEveryFrame(benchmark::State& state) {
    const auto inventory = fleet_bench_inventory();
    vorlinth_monitoring::RowOrderCache cache;
    vorlinth_desktop_prefs::Query query;
    query.search = "web";
    query.sort = vorlinth_desktop_prefs::Sort::Name;
    for (auto _ : state) {
        const auto rows = fleet_bench_rows(inventory);
        // Rows and query are the same in each round, so without this the order from the round
        // before could be used again and the sorting would not be measured.
        cache.forget();
        vorlinth_monitoring::refresh_row_order(cache, rows, query);
        auto visible = vorlinth_monitoring::visible_fleet_rows(cache, rows, query);
        benchmark::DoNotOptimize(visible);
    }
}
BENCHMARK(FleetFrameSortingEveryFrame)->Unit(benchmark::kMillisecond);

void FleetFrameKeepingTheOrder(benchmark::State& state) {
    const auto inventory = fleet_bench_inventory();
    // Lives across the rounds and is not forgotten here, so an order made in the first frame is
    // there for the later ones. The rows are still built anew each time.
    vorlinth_monitoring::RowOrderCache cache;
    vorlinth_desktop_prefs::Query query;
    query.sort = vorlinth_desktop_prefs::Sort::Cpu;
    query.descending = true;
    for (auto _ : state) {
        const auto rows = fleet_bench_rows(inventory);
        vorlinth_monitoring::refresh_row_order(cache, rows, query);
        auto visible = vorlinth_monitoring::visible_fleet_rows(cache, rows, query);
        benchmark::DoNotOptimize(visible);
    }
}
BENCHMARK(FleetFrameKeepingTheOrder)->Unit(benchmark::kMillisecond);

}  // namespace
