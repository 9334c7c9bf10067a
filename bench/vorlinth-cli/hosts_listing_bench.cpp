// "vorlinth_cli hosts" on large inventories, as a person runs it: the program
// as a child process, its output sent to /dev/null. Each inventory has its
// hosts in 200 groups three levels deep (tags inherited), and is listed whole
// and searched broadly ("site-1" matches about one host in nine through its
// group names), in text and JSON. The time to beat is the same program
// loading the same file and printing one line ("vaults"): after the runs the
// bench prints each listing's median wall and processor time, and each as a
// multiple of that load's.
// VORLINTH_HOSTS_BENCH_SIZES sets other inventory sizes ("10000,50000").
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "large_inventory.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_storage/vault_store.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace vorlinth_domain;

constexpr int kRuns = 11;

std::vector<int> inventory_sizes() {
    const char* text = std::getenv("VORLINTH_HOSTS_BENCH_SIZES");
    std::vector<int> sizes;
    std::stringstream list(text ? text : "10000,50000");
    for (std::string item; std::getline(list, item, ',');)
        if (const int size = std::atoi(item.c_str()); size > 0) sizes.push_back(size);
    return sizes;
}

// The benchmarks' large inventory, `hosts` big; half the hosts take their
// user name from their group, and a few are favourites.
fs::path write_inventory(const fs::path& folder, int hosts) {
    AppData data = bench_support::large_inventory(hosts);
    for (std::size_t i = 0; i < data.groups.size(); ++i)
        data.groups[i].username = "ops" + std::to_string(i % 7);
    for (std::size_t i = 0; i < data.hosts.size(); ++i) {
        data.hosts[i].inherit_username = i % 2 == 0;
        data.hosts[i].favorite = i % 97 == 0;
    }
    const fs::path file = folder / fmt::format("vault-{}.json", hosts);
    if (!vorlinth_storage::save_vault(vorlinth_storage::VaultHandle(file), data)) std::abort();
    return file;
}

// One run of the program: its wall time and the processor time it used
// (user and system), which a busy machine disturbs less.
struct RunTimes {
    double wall = -1;  // negative when the program failed
    double processor = 0;
};

// One run of the program to its end, standard output to /dev/null.
RunTimes run_program(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto started = Clock::now();
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return {};
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0) {
    }
    const std::chrono::duration<double> elapsed = Clock::now() - started;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return {elapsed.count(), seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

struct Listing {
    std::string name;
    std::vector<std::string> args;
};

const std::vector<Listing>& listings() {
    static const std::vector<Listing> all = {
        {"load (vaults)", {"vaults"}},
        {"hosts", {"hosts"}},
        {"hosts --json", {"--json", "hosts"}},
        {"hosts --search site-1", {"hosts", "--search", "site-1"}},
        {"hosts --search site-1 --json", {"--json", "hosts", "--search", "site-1"}},
    };
    return all;
}

struct Results {
    test_support::TempDir folder{"vorlinth-hosts-bench"};
    std::map<int, fs::path> files;
    std::map<std::pair<int, std::string>, std::vector<double>> seconds;
    std::map<std::pair<int, std::string>, std::vector<double>> processor;

    const fs::path& file(int hosts) {
        auto found = files.find(hosts);
        if (found == files.end()) found = files.emplace(hosts, write_inventory(folder.path(), hosts)).first;
        return found->second;
    }
};

Results& results() {
    static Results shared;
    return shared;
}

void BM_Listing(benchmark::State& state, int hosts, const Listing& listing) {
    std::vector<std::string> args = {VORLINTH_CLI_PROGRAM, "--data-file", results().file(hosts).string()};
    args.insert(args.end(), listing.args.begin(), listing.args.end());
    auto& times = results().seconds[{hosts, listing.name}];
    auto& processor = results().processor[{hosts, listing.name}];
    for (auto _ : state) {
        const RunTimes run = run_program(args);
        if (run.wall < 0) {
            state.SkipWithError("the program failed");
            return;
        }
        times.push_back(run.wall);
        processor.push_back(run.processor);
        state.SetIterationTime(run.wall);
    }
    state.counters["hosts"] = hosts;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void print_summary() {
    fmt::print("\n{:>7}  {:<30} {:>10} {:>8} {:>10} {:>8}\n", "hosts", "command", "wall s", "x load", "cpu s",
               "x load");
    const auto ratio = [](double value, double load) { return load > 0 ? value / load : 0; };
    for (const int hosts : inventory_sizes()) {
        const double load = median(results().seconds[{hosts, listings().front().name}]);
        const double load_cpu = median(results().processor[{hosts, listings().front().name}]);
        for (const auto& listing : listings()) {
            const double wall = median(results().seconds[{hosts, listing.name}]);
            const double cpu = median(results().processor[{hosts, listing.name}]);
            fmt::print("{:>7}  {:<30} {:>10.3f} {:>8.2f} {:>10.3f} {:>8.2f}\n", hosts, listing.name, wall,
                       ratio(wall, load), cpu, ratio(cpu, load_cpu));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    for (const int hosts : inventory_sizes()) {
        for (const auto& listing : listings()) {
            benchmark::RegisterBenchmark(fmt::format("hosts{}/{}", hosts, listing.name).c_str(), BM_Listing, hosts,
                                         listing)
                ->UseManualTime()
                ->Iterations(kRuns)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    print_summary();
    return 0;
}
