// The console program itself fetching and sending a tree of many small files
// ("vorlinth_cli sftp bench get -r" and "put -r") next to OpenSSH's "sftp -b"
// with "get -r" and "put -r", in one run against one loopback sshd whose
// SFTP sessions start in a folder on /dev/shm, where the local trees lie too.
// The tree holds 10,000 files of 4 KiB in 100 folders
// (VORLINTH_SFTP_BENCH_FOLDERS sets how many folders of 100 files). Both
// clients are child processes that connect and log in through the same agent
// in every run; they take turns, five runs each (VORLINTH_SFTP_BENCH_RUNS
// sets another count; VORLINTH_SFTP_BENCH_SIDE=ours or openssh runs one
// alone, for a profile). After every run each file that arrived is compared
// byte for byte with its source, outside the timing. At the end it prints per
// direction the median time and the median client processor time (the
// child's user and system time, its own children's included) of each, both
// as ratios ours/OpenSSH (below 1: ours takes less), and the load average.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli_sftp_rig.hpp"
#include "small_file_tree.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using bench_support::tree_file;
using bench_support::tree_files_per_folder;
using bench_support::tree_folders;

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file of `copy` holds exactly its source's bytes, and nothing else
// is there.
void check_copy(const fs::path& source, const fs::path& copy) {
    std::uint64_t entries = 0;
    for (auto it = fs::recursive_directory_iterator(copy); it != fs::recursive_directory_iterator(); ++it)
        ++entries;
    if (entries != tree_folders() * (tree_files_per_folder + 1))
        throw std::runtime_error(fmt::format("{} holds {} entries", copy.string(), entries));
    for (std::uint64_t folder = 0; folder < tree_folders(); ++folder)
        for (std::uint64_t file = 0; file < tree_files_per_folder; ++file)
            if (contents(tree_file(copy, folder, file)) != contents(tree_file(source, folder, file)))
                throw std::runtime_error("a copied file differs: " + tree_file(copy, folder, file).string());
}

struct Bench {
    bench_support::CliSftpRig rig{"vorlinth-cli-tree-bench"};

    Bench() {
        rig.save_host(rig.sshd().port());
        bench_support::write_small_file_tree(rig.local() / "tree");
        fs::copy(rig.local() / "tree", rig.root() / "tree", fs::copy_options::recursive);
    }

    // Where one client's copy lands.
    fs::path landing(bool download, const std::string& client) const {
        return download ? rig.local() / ("got-" + client) : rig.root() / ("put-" + client);
    }

    void ours(bool download) const {
        const fs::path into = landing(download, "ours");
        if (download)
            rig.ours(VORLINTH_CLI_PROGRAM, {"get", "-r", "tree", into.string()});
        else
            rig.ours(VORLINTH_CLI_PROGRAM, {"put", "-r", (rig.local() / "tree").string(), into.filename().string()});
    }

    void openssh(bool download) const {
        const fs::path into = landing(download, "openssh");
        rig.openssh(download ? "get -r tree " + into.string() + "\n"
                             : "put -r " + (rig.local() / "tree").string() + " " + into.filename().string() + "\n");
    }
};

Bench& bench() {
    static Bench shared;
    return shared;
}

struct Figures {
    double seconds = 0;
    double cpu_seconds = 0;
};
std::map<std::string, std::map<std::string, Figures>> figures;  // direction -> client

// One direction by both clients in turn, each iteration one run of each in
// alternating order, so a change of load on the shared machine falls on both
// alike; the medians are kept.
void measure(benchmark::State& state, bool download) {
    auto& b = bench();
    const std::string direction = download ? "get -r" : "put -r";
    std::map<std::string, std::vector<double>> times, cpus;
    bool ours_first = true;
    for (auto _ : state) {
        for (const bool ours : {ours_first, !ours_first}) {
            const std::string client = ours ? "ours" : "openssh";
            if (!bench_support::runs_side(client)) continue;
            const fs::path landed = b.landing(download, client);
            fs::remove_all(landed);
            const double cpu_before = bench_support::children_cpu();
            const auto start = Clock::now();
            try {
                if (ours)
                    b.ours(download);
                else
                    b.openssh(download);
                times[client].push_back(std::chrono::duration<double>(Clock::now() - start).count());
                cpus[client].push_back(bench_support::children_cpu() - cpu_before);
                check_copy(b.rig.local() / "tree", landed);
            } catch (const std::exception& failure) {
                // Reported, and the folders on /dev/shm still go at exit.
                state.SkipWithError(failure.what());
                return;
            }
        }
        ours_first = !ours_first;
    }
    for (const char* client : {"ours", "openssh"}) {
        if (times[client].empty()) continue;
        figures[direction][client] = {bench_support::median(times[client]), bench_support::median(cpus[client])};
        state.counters[std::string(client) + "_s"] = figures[direction][client].seconds;
        state.counters[std::string(client) + "_cpu_s"] = figures[direction][client].cpu_seconds;
    }
}

void BM_TreeDownload(benchmark::State& state) {
    measure(state, true);
}
void BM_TreeUpload(benchmark::State& state) {
    measure(state, false);
}

const int runs = static_cast<int>(bench_support::env_number("VORLINTH_SFTP_BENCH_RUNS", 5));
BENCHMARK(BM_TreeDownload)->Iterations(runs)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeUpload)->Iterations(runs)->UseRealTime()->Unit(benchmark::kMillisecond);

std::string load_average() {
    double load[3] = {};
    if (::getloadavg(load, 3) != 3) return "unknown";
    return fmt::format("{:.1f} {:.1f} {:.1f}", load[0], load[1], load[2]);
}

}  // namespace

int main(int argc, char** argv) {
    ::signal(SIGPIPE, SIG_IGN);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench();  // the server, the agent and both trees, outside the timings
    const std::string load_before = load_average();
    benchmark::RunSpecifiedBenchmarks();
    const auto files = tree_folders() * tree_files_per_folder;
    for (auto& [direction, clients] : figures) {
        const auto ours = clients["ours"];
        const auto theirs = clients["openssh"];
        if (ours.seconds <= 0 || theirs.seconds <= 0) continue;
        fmt::print(
            "{} of {} files: time ours {:.2f} s, OpenSSH {:.2f} s, ratio ours/OpenSSH {:.2f}; client CPU ours {:.2f} "
            "s, OpenSSH {:.2f} s, ratio {:.2f}\n",
            direction, files, ours.seconds, theirs.seconds, ours.seconds / theirs.seconds, ours.cpu_seconds,
            theirs.cpu_seconds, ours.cpu_seconds / theirs.cpu_seconds);
    }
    fmt::print("load average before the runs {}, after them {}\n", load_before, load_average());
    benchmark::Shutdown();
    return 0;
}
