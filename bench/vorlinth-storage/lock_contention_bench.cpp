/*
 * Measures how well writers in separate processes share one vault file. The parent saves a vault,
 * forks the writers and then only collects: each child inserts its hosts one after another and
 * sends a single ChildFigures down a pipe they all share. The parent adds up the errors, keeps the
 * largest time and publishes both as counters. The vault has to be on disk before the first fork,
 * because the children's hosts carry its id.
 */
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_folder.hpp"
#include "vorlinth_storage/entity_writers.hpp"
#include "vorlinth_storage/vault_store.hpp"

// Several processes creating hosts in one data file at once, as the desktop
// program and a few scripted command-line runs would. Counts the creations
// that failed (with the time-out of the vault lock, "being changed by another
// program") and the slowest creation, lock wait included.
namespace {

using storage_bench::BenchFolder;
using vorlinth_domain::Uuid;

// VORLINTH_LOCK_BENCH_CREATIONS sets how many hosts each process creates
// (the checks among the tests take a few).
int creations_per_process() {
    const char* value = std::getenv("VORLINTH_LOCK_BENCH_CREATIONS");
    // Text that is not a number gives 0 from atoi, so "0" and "abc" both end up as 1 creation;
    // unset means 200.
    return value ? std::max(1, std::atoi(value)) : 200;
}

// Crosses the pipe as raw bytes, so it must stay trivially copyable, without strings or pointers.
// It must also stay within PIPE_BUF, or the writes of two children could interleave.
struct ChildFigures {
    int errors = 0;
    double slowest_ms = 0;
};

ChildFigures create_hosts(const std::filesystem::path& path, const Uuid& vault_id, int process) {
    ChildFigures figures;
    const vorlinth_storage::VaultHandle handle(path);
    for (int i = 0, n = creations_per_process(); i < n; ++i) {
        vorlinth_domain::Host host;
        host.id = Uuid::new_v4();
        host.vault_id = vault_id;
        // The process number keeps names distinct between writers: process 3 calls its fifth host
        // "3-4".
        host.name = std::to_string(process) + "-" + std::to_string(i);
        host.address = host.name + ".example.net";
        host.username = "deploy";
        const auto start = std::chrono::steady_clock::now();
        auto created = vorlinth_storage::insert_host(handle, host);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        figures.slowest_ms = std::max(figures.slowest_ms, took.count());
        // A failed creation is not retried, and its time has already counted towards the slowest.
        if (!created) ++figures.errors;
    }
    return figures;
}

void BM_ConcurrentHostCreation(benchmark::State& state) {
    const int processes = static_cast<int>(state.range(0));
    int errors = 0;
    double slowest_ms = 0;
    for (auto _ : state) {
        BenchFolder folder;
        const auto path = folder.dir / "vault.json";
        vorlinth_domain::AppData data;
        vorlinth_domain::Vault vault;
        vault.id = Uuid::new_v4();
        vault.name = "Personal";
        data.vaults.push_back(vault);
        if (!vorlinth_storage::save_vault(vorlinth_storage::VaultHandle(path), data)) {
            state.SkipWithError("first save failed");
            return;
        }
        int results[2];
        if (::pipe(results) != 0) {
            state.SkipWithError("pipe failed");
            return;
        }
        std::vector<pid_t> children;
        for (int p = 0; p < processes; ++p) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                // The child leaves through _exit, which skips destructors; a normal return would
                // run BenchFolder's and delete the folder under the other writers.
                const ChildFigures figures = create_hosts(path, vault.id, p);
                (void)!::write(results[1], &figures, sizeof figures);
                ::_exit(0);
            }
            children.push_back(pid);
        }
        ::close(results[1]);
        // Figures arrive in the order the children finish, which a sum and a maximum don't mind.
        // With the parent's write end closed, read returns 0 once no child is left to write,
        // instead of blocking.
        for (int p = 0; p < processes; ++p) {
            ChildFigures figures;
            if (::read(results[0], &figures, sizeof figures) != static_cast<ssize_t>(sizeof figures)) {
                state.SkipWithError("a writer process died");
                break;
            }
            errors += figures.errors;
            slowest_ms = std::max(slowest_ms, figures.slowest_ms);
        }
        ::close(results[0]);
        for (pid_t pid : children) {
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
    }
    state.counters["creations"] = processes * creations_per_process();
    state.counters["errors"] = errors;
    state.counters["slowest_ms"] = slowest_ms;
}

}  // namespace

// Real time is used because the work happens in the children, whose processor time is not the
// parent's. One iteration keeps "creations" (8 x 200 = 1600 by default) in step with the summed
// errors.
BENCHMARK(BM_ConcurrentHostCreation)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
