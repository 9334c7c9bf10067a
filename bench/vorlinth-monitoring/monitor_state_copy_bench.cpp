// What a frame copies of the host monitors: 50 of them, each with a full
// queue of 120 samples, read under their locks into the frame's copies.
// The samples are shared, so a copy costs the pointers, not the snapshots.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vorlinth_monitoring/host_monitor.hpp"

namespace {

// The network counters grow with i, by 1000 and 500 per sample, while boot stays the same: the
// samples look like one machine that keeps running. i = 0 gives counters of zero.
vorlinth_monitoring::RawSnapshot monitor_state_copy_bench_snapshot(int i) {
    vorlinth_monitoring::RawSnapshot snapshot;
    snapshot.os = "linux";
    snapshot.os_id = "debian";
    snapshot.boot = "1748841600";
    snapshot.uptime = 1000.0 + i;
    for (int d = 0; d < 8; ++d)
        snapshot.disks.push_back({"/srv/" + std::to_string(d), 1u << 30, 1u << 29});
    for (int n = 0; n < 8; ++n)
        snapshot.network.push_back(
            {"eth" + std::to_string(n), 1000u * static_cast<unsigned>(i), 500u * static_cast<unsigned>(i)});
    return snapshot;
}

// Holds both sides of each monitor: the writer of its state and the handle that reads it. The
// writers are declared first and so are destroyed after the handles.
struct MonitorStateCopyBenchFleet {
    std::vector<std::unique_ptr<vorlinth_monitoring::MonitorStateWriter>> writers;
    std::vector<std::unique_ptr<vorlinth_monitoring::MonitorHandle>> monitors;

    MonitorStateCopyBenchFleet() {
        const auto start = vorlinth_monitoring::MonitorClock::now();
        for (int host = 0; host < 50; ++host) {
            auto [state_writer, state_reader] = vorlinth_sessions::watch_cell(vorlinth_monitoring::MonitorState{});
            auto [command_writer, command_reader] =
                vorlinth_sessions::watch_cell(vorlinth_monitoring::MonitorCommand::Run);
            // Fills the whole queue in one change. Both clocks advance by five seconds per sample,
            // so the last one lies 595 seconds after start.
            state_writer.change([&](vorlinth_monitoring::MonitorState& state) {
                for (int i = 0; i < 120; ++i)
                    vorlinth_monitoring::push_sample(
                        state, monitor_state_copy_bench_snapshot(i), i == 0,
                        {.now = start + std::chrono::seconds(5 * i), .wall_clock_ms = static_cast<vorlinth_monitoring::WallClockMs>(1'750'000'000'000 + 5000 * i)});
                return true;
            });
            // The tokens and task handles are default ones: no collector runs behind these
            // monitors, and their state stays as filled while the copies are timed.
            monitors.push_back(std::make_unique<vorlinth_monitoring::MonitorHandle>(
                std::move(state_reader), std::move(command_writer), vorlinth_ssh::CancellationToken{},
                vorlinth_sessions::TaskHandle{}, vorlinth_sessions::TaskHandle{}, vorlinth_ssh::CancellationToken{}));
            writers.push_back(std::make_unique<vorlinth_monitoring::MonitorStateWriter>(std::move(state_writer)));
        }
    }
};

void CopyFiftyMonitorsOf120Samples(benchmark::State& state) {
    const MonitorStateCopyBenchFleet fleet;
    for (auto _ : state) {
        std::vector<vorlinth_monitoring::MonitorSnapshot> copies;
        // Room for all 50 copies at once, so that moving them while the vector grows does not
        // count as copying cost.
        copies.reserve(fleet.monitors.size());
        for (const auto& monitor : fleet.monitors)
            copies.push_back(vorlinth_monitoring::read_monitor_snapshot(*monitor));
        // Together with the next line this makes the compiler treat the copies as used; otherwise
        // it could drop work whose result nobody reads.
        benchmark::DoNotOptimize(copies.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(CopyFiftyMonitorsOf120Samples)->Unit(benchmark::kMicrosecond);

}  // namespace
