#include <benchmark/benchmark.h>

#include <string>

#include "test_support/temp_dir.hpp"
#include "vorlinth_storage/vault_store.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

// Session logs make up most of a data file that records sessions: up to 500
// logs of up to 1 MiB each. Each benchmark runs on a file holding
// `state.range(0)` logs of 256 KiB of terminal output.
namespace {

using namespace vorlinth_domain;
using namespace vorlinth_vault_service;

constexpr std::size_t kOutputBytes = 256 * 1024;

struct LogFile {
    test_support::TempDir dir;
    VaultService service = VaultService::open(dir / "vault.json");
    Uuid host_id;

    explicit LogFile(std::int64_t logs) {
        AppData data;
        Vault vault;
        vault.id = Uuid::new_v4();
        vault.name = "Personal";
        data.vaults.push_back(vault);
        Host host;
        host.id = host_id = Uuid::new_v4();
        host.vault_id = vault.id;
        host.name = "app";
        host.address = "10.0.0.1";
        host.username = "deploy";
        data.hosts.push_back(host);
        data.session_log_settings = {true, 365, 500};
        const std::string line = "drwxr-xr-x  2 deploy deploy 4096 Dec 16 21:00 releases\n";
        std::string output;
        while (output.size() < kOutputBytes)
            output += line;
        for (std::int64_t i = 0; i < logs; ++i) {
            SessionLog log = *make_session_log(vault.id, host.id, "app", 1000 + i, 2000 + i, 0, "exit", output);
            data.session_logs.insert(data.session_logs.begin(), std::move(log));
        }
        if (!vorlinth_storage::save_vault(service.handle(), data)) std::abort();
    }
};

void BM_AppendSessionLog(benchmark::State& state) {
    LogFile file(state.range(0));
    const std::string output(kOutputBytes, 'x');
    std::uint64_t end = 1'000'000;
    for (auto _ : state) {
        auto appended = file.service.append_session_log(file.host_id, end, end + 1, 0, "exit", output);
        benchmark::DoNotOptimize(appended);
        ++end;
        state.PauseTiming();
        // Keep the file at its size: drop the log again.
        if (appended && *appended) (void)file.service.delete_session_log((*appended)->log.id);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AppendSessionLog)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_SearchSessionLogs(benchmark::State& state) {
    LogFile file(state.range(0));
    for (auto _ : state) {
        auto found = file.service.search_session_logs(std::string_view("releases"));
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_SearchSessionLogs)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// A change elsewhere in the file pays for the logs too: it reads the file
// twice (check and write) and writes it once.
void BM_CreateTagBesideLogs(benchmark::State& state) {
    LogFile file(state.range(0));
    int n = 0;
    for (auto _ : state) {
        auto tag = file.service.create_tag("tag" + std::to_string(n++));
        benchmark::DoNotOptimize(tag);
    }
}
BENCHMARK(BM_CreateTagBesideLogs)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
