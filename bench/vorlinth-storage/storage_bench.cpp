/*
 * Times whole-file saves, whole-file loads and single-host inserts on a large generated vault,
 * once with hosts only and once with session logs added. Each benchmark builds its data with
 * large_data and saves it before the timed loop, so neither the generation nor that first save is
 * timed. Afterwards report turns the final file size into throughput and adds the process's peak
 * memory.
 */
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_folder.hpp"
#include "vorlinth_storage/entity_writers.hpp"
#include "vorlinth_storage/vault_store.hpp"

namespace {

using storage_bench::BenchFolder;
using vorlinth_domain::AppData;
using vorlinth_domain::Uuid;

constexpr int kHosts = 10000;
constexpr int kSessionLogs = 500;
// With 500 logs this makes 500 MiB of log text in memory, before anything is encoded.
constexpr std::size_t kLogBytes = 1024 * 1024;

// The peak covers the whole life of the process and never falls, so it includes building the test
// data and whatever benchmarks ran earlier.
double peak_rss_mib() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

// Terminal output of about `bytes` bytes: prompt lines and listings.
std::string terminal_output(std::size_t bytes, int seed) {
    std::string out;
    // A round adds at most 93 bytes for seed 0, so the overshoot of the last one fits in the spare
    // 128 without a reallocation.
    out.reserve(bytes + 128);
    for (int line = 0; out.size() < bytes; ++line) {
        out += "deploy@web-" + std::to_string(seed) + ":~$ ls -la /var/log/app" + std::to_string(line % 97) +
               "\n-rw-r--r-- 1 deploy deploy  " + std::to_string(line * 37 % 100000) +
               " Dec 16 21:" + std::to_string(line % 60) + " app.log\n";
    }
    // Cuts to the exact size, possibly in the middle of a line.
    out.resize(bytes);
    return out;
}

AppData large_data(int hosts, int logs) {
    AppData data;
    vorlinth_domain::Vault vault;
    vault.id = Uuid::new_v4();
    vault.name = "Personal";
    data.vaults.push_back(vault);
    for (int i = 0; i < hosts; ++i) {
        vorlinth_domain::Host host;
        host.id = Uuid::new_v4();
        host.vault_id = vault.id;
        host.name = "host-" + std::to_string(i);
        host.address =
            "10." + std::to_string(i / 65536) + "." + std::to_string(i / 256 % 256) + "." + std::to_string(i % 256);
        host.username = "deploy";
        host.tags = {"prod", "web"};
        data.hosts.push_back(std::move(host));
    }
    const std::string content = terminal_output(kLogBytes, 0);
    for (int i = 0; i < logs; ++i) {
        vorlinth_domain::SessionLog log;
        log.id = Uuid::new_v4();
        log.vault_id = vault.id;
        // Wraps around when there are more logs than hosts; hosts must be above zero if any logs
        // are asked for.
        log.host_id = data.hosts[static_cast<std::size_t>(i % hosts)].id;
        log.host_name = data.hosts[static_cast<std::size_t>(i % hosts)].name;
        // Logs start a minute apart and last 30 seconds, so they never overlap.
        log.started_at_ms = 1765900000000ULL + static_cast<std::uint64_t>(i) * 60000;
        log.ended_at_ms = log.started_at_ms + 30000;
        log.reason = "closed";
        log.content = content;
        data.session_logs.push_back(std::move(log));
    }
    // Equal to kSessionLogs but written as a literal, so it does not follow a change of that
    // constant.
    data.session_log_settings.max_entries = 500;
    return data;
}

void report(benchmark::State& state, std::uint64_t file_bytes) {
    // Counts one full file per iteration, also for an insert that changes a single record.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file_bytes));
    state.counters["file_mib"] = static_cast<double>(file_bytes) / (1024.0 * 1024.0);
    state.counters["peak_rss_mib"] = peak_rss_mib();
}

// Run each benchmark on its own (--benchmark_filter) to read its own peak.
void BM_SaveLargeVault(benchmark::State& state) {
    // Declared before the handle, so it is destroyed after it and the folder outlives the handle.
    BenchFolder folder;
    const vorlinth_storage::VaultHandle handle(folder.dir / "vault.json");
    const AppData data = large_data(kHosts, static_cast<int>(state.range(0)));
    // Makes the timed saves replace an existing file rather than create the first one.
    if (!vorlinth_storage::save_vault(handle, data)) state.SkipWithError("first save failed");
    for (auto _ : state) {
        if (!vorlinth_storage::save_vault(handle, data)) state.SkipWithError("save failed");
    }
    report(state, std::filesystem::file_size(handle.path()));
}

void BM_LoadLargeVault(benchmark::State& state) {
    BenchFolder folder;
    const vorlinth_storage::VaultHandle handle(folder.dir / "vault.json");
    {
        // The inner scope frees the generated data before loading starts, though the peak memory
        // figure still remembers it.
        const AppData data = large_data(kHosts, static_cast<int>(state.range(0)));
        if (!vorlinth_storage::save_vault(handle, data)) state.SkipWithError("save failed");
    }
    for (auto _ : state) {
        auto loaded = vorlinth_storage::load_vault(handle);
        if (!loaded) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(loaded);
    }
    report(state, std::filesystem::file_size(handle.path()));
}

// One record-level change: lock, load, change, save.
void BM_InsertHostIntoLargeVault(benchmark::State& state) {
    BenchFolder folder;
    const vorlinth_storage::VaultHandle handle(folder.dir / "vault.json");
    const AppData data = large_data(kHosts, static_cast<int>(state.range(0)));
    if (!vorlinth_storage::save_vault(handle, data)) state.SkipWithError("save failed");
    // Copying a stored host keeps a valid vault id.
    vorlinth_domain::Host host = data.hosts.front();
    for (auto _ : state) {
        // A new id each round makes every insert a new record, so the file grows by one host per
        // iteration.
        host.id = Uuid::new_v4();
        if (!vorlinth_storage::insert_host(handle, host)) state.SkipWithError("insert failed");
    }
    report(state, std::filesystem::file_size(handle.path()));
}

}  // namespace

// The argument is the number of session logs, 0 or 500; the host count stays at 10000 in both.
BENCHMARK(BM_SaveLargeVault)->Arg(0)->Arg(kSessionLogs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadLargeVault)->Arg(0)->Arg(kSessionLogs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InsertHostIntoLargeVault)->Arg(0)->Arg(kSessionLogs)->Unit(benchmark::kMillisecond)->Iterations(3);
