#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "large_inventory.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_storage/entity_writers.hpp"
#include "vorlinth_storage/vault_store.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

// A large inventory: 10,000 hosts in 200 groups (three levels deep), about
// 10 MB of data file. Every
// operation reads the whole file, so these are what a click costs there.
namespace {

using namespace vorlinth_domain;
using namespace vorlinth_vault_service;

constexpr int kHosts = 10000;

double peak_rss_mib() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

// A line of /proc/self/status ("VmRSS", "VmHWM") in MiB.
double status_mib(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field + ":")) return std::stod(line.substr(field.size() + 1)) / 1024.0;
    }
    return 0;
}

struct Inventory {
    test_support::TempDir dir;
    VaultService service = VaultService::open(dir / "vault.json");
    Uuid vault_id;

    Inventory() {
        const AppData data = bench_support::large_inventory(kHosts);
        vault_id = data.vaults[0].id;
        if (!vorlinth_storage::save_vault(service.handle(), data)) std::abort();
    }

    void report(benchmark::State& state) const {
        const auto bytes = std::filesystem::file_size(service.handle().path());
        state.counters["file_mib"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
        state.counters["peak_rss_mib"] = peak_rss_mib();
    }
};

void BM_InventoryLoad(benchmark::State& state) {
    Inventory inventory;
    for (auto _ : state) {
        auto loaded = vorlinth_storage::load_vault(inventory.service.handle());
        if (!loaded) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(loaded);
    }
    inventory.report(state);
}
BENCHMARK(BM_InventoryLoad)->Unit(benchmark::kMillisecond);

// A load through a new handle each time, as after another program's save.
template <auto load>
void load_from_file(benchmark::State& state) {
    Inventory inventory;
    for (auto _ : state) {
        const vorlinth_storage::VaultHandle handle(inventory.service.handle().path());
        auto loaded = load(handle);
        if (!loaded) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(loaded);
    }
    inventory.report(state);
}

void BM_InventoryLoadFromFile(benchmark::State& state) {
    load_from_file<&vorlinth_storage::load_vault>(state);
}
BENCHMARK(BM_InventoryLoadFromFile)->Unit(benchmark::kMillisecond);

// The same for a reader, which shares the handle's parsed data set instead of
// taking a copy of it.
void BM_InventoryLoadSharedFromFile(benchmark::State& state) {
    load_from_file<&vorlinth_storage::load_vault_shared>(state);
}
BENCHMARK(BM_InventoryLoadSharedFromFile)->Unit(benchmark::kMillisecond);

// The memory one load takes at its peak beyond what the process held before
// (the high-water mark is reset first), as a multiple of the file's size.
void BM_InventoryLoadPeakMemory(benchmark::State& state) {
    Inventory inventory;
    const double file_mib =
        static_cast<double>(std::filesystem::file_size(inventory.service.handle().path())) / (1024.0 * 1024.0);
    double peak = 0;
    for (auto _ : state) {
        const vorlinth_storage::VaultHandle handle(inventory.service.handle().path());
        ::malloc_trim(0);
        const double before = status_mib("VmRSS");
        std::ofstream("/proc/self/clear_refs") << "5";
        {
            auto loaded = vorlinth_storage::load_vault(handle);
            if (!loaded) state.SkipWithError("load failed");
            benchmark::DoNotOptimize(loaded);
            peak = std::max(peak, status_mib("VmHWM") - before);
        }
    }
    state.counters["load_peak_mib"] = peak;
    state.counters["load_peak_per_file_size"] = peak / file_mib;
}
BENCHMARK(BM_InventoryLoadPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

// A needle no host matches on its own fields: every host walks its groups.
void BM_InventorySearch(benchmark::State& state) {
    Inventory inventory;
    for (auto _ : state) {
        auto found = inventory.service.search_hosts(std::string_view("rack17"));
        if (!found) state.SkipWithError("search failed");
        benchmark::DoNotOptimize(found);
    }
    inventory.report(state);
}
BENCHMARK(BM_InventorySearch)->Unit(benchmark::kMillisecond);

void BM_InventoryInsertHost(benchmark::State& state) {
    Inventory inventory;
    int n = 0;
    for (auto _ : state) {
        auto host = inventory.service.create_host(inventory.vault_id, "new-" + std::to_string(n++), "192.0.2.1", 22,
                                                  "root", std::nullopt, true);
        if (!host) state.SkipWithError("insert failed");
    }
    inventory.report(state);
}
BENCHMARK(BM_InventoryInsertHost)->Unit(benchmark::kMillisecond);

// The memory one host insert takes at its peak beyond what the process held
// before (the handle's kept data set included), as a multiple of the file's
// size; the insert follows an earlier one, as clicks do.
void BM_InventoryInsertPeakMemory(benchmark::State& state) {
    Inventory inventory;
    const double file_mib =
        static_cast<double>(std::filesystem::file_size(inventory.service.handle().path())) / (1024.0 * 1024.0);
    double peak = 0;
    int n = 0;
    for (auto _ : state) {
        ::malloc_trim(0);
        const double before = status_mib("VmRSS");
        std::ofstream("/proc/self/clear_refs") << "5";
        auto host = inventory.service.create_host(inventory.vault_id, "peak-" + std::to_string(n++), "192.0.2.1", 22,
                                                  "root", std::nullopt, true);
        if (!host) state.SkipWithError("insert failed");
        peak = std::max(peak, status_mib("VmHWM") - before);
    }
    state.counters["insert_peak_mib"] = peak;
    state.counters["insert_peak_per_file_size"] = peak / file_mib;
}
BENCHMARK(BM_InventoryInsertPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_InventoryEditHost(benchmark::State& state) {
    Inventory inventory;
    bool on = false;
    for (auto _ : state) {
        auto host = inventory.service.set_host_favorite("app-5000", on = !on);
        if (!host) state.SkipWithError("edit failed");
    }
    inventory.report(state);
}
BENCHMARK(BM_InventoryEditHost)->Unit(benchmark::kMillisecond);

}  // namespace
