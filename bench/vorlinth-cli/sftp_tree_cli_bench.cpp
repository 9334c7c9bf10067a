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
//
// Where the console program's processor time went (perf over its put -r and
// get -r of the 10,000-file tree, RelWithDebInfo, load about 10 on 15 cores,
// and perf stat per run for the counts): neither the progress output (stderr
// is a pipe here, which gets none), the data file (read once), stat calls (four a
// file, a few per cent, on the pool) nor a digest (none without
// --verify-sha256). About 60 % was in the kernel, in the hand-offs between
// the session thread, the runtime and the local pool: the session thread's
// polls and sends (a loopback send also pays for sshd's receive) and about
// 6.5 context switches a file. A file's batch left in 1.2 to 1.4 SSH packets,
// because the first request of a batch started the writer at once and its
// wake reached the session thread before the rest were queued (more so on an
// idle machine, whose threads wake at once); after every reply came one poll
// more that found nothing; and every file was one job on the pool and one
// hand-off back.
// What changed, one at a time: the writer starts once the turn on the strand
// is over (a batch is one packet and one send), the session loop polls again
// only after a full 4 KiB read, and small files are read (put) or stored
// (get) on the pool in runs of up to 16 files and 1 MiB, one job each.
// - Before and after, interleaved in the same minutes (perf stat, 5 runs each,
//   load 12-13 on 15 cores; OpenSSH's sftp and ssh beside them): processor
//   time put -r 1.96 s -> 1.44 s (OpenSSH 2.63 s), get -r 1.98 s -> 1.55 s
//   (OpenSSH 3.34 s); per file context switches 6.6 -> 5.3 up, 6.4 -> 4.8
//   down (OpenSSH 13.4 and 17.6), sends 1.23 -> 1.03 and 1.42 -> 1.11, polls
//   6.4 -> 4.1 and 7.0 -> 4.8, futex calls 8.2 -> 5.6 and 7.8 -> 4.9.
// - This benchmark after the change, five runs (load 9.1-10.1): get -r 4.31 s
//   against 8.35 s (0.52), client CPU 1.90 s against 3.54 s (0.54); put -r
//   4.11 s against 5.89 s (0.70), CPU 1.77 s against 2.52 s (0.70). Ten runs
//   (load 12.0-13.2): get -r 0.51 and 0.55, put -r 0.63 and 0.59.
// - Before it, five runs (load 8.7-13.8): get -r 10.17 s against 35.61 s,
//   CPU 3.09 s against 12.99 s; put -r 5.68 s against 8.64 s (0.66), CPU
//   2.22 s against 3.80 s (0.58). On a quiet machine (load 3.6) the README's
//   earlier figures were 0.98 and 1.05 of OpenSSH's processor time: there
//   every thread wakes at once, so hand-offs and split batches cost most.
//   None of these runs was on a quiet machine.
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
