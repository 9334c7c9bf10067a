// Transfer throughput next to OpenSSH's own client, in one run: our download
// and upload of one large file (1 GiB by default; the variable
// VORLINTH_SFTP_BENCH_MIB sets another size) and "sftp -D" doing the same,
// in turns, five runs each, then whole trees both ways (10,000 files of 4 KiB
// in 100 folders, and 10 files of 64 MiB) against "sftp -r". Each run talks
// to a fresh OpenSSH sftp-server over pipes rooted in a folder on /dev/shm,
// so neither the disk nor a cipher is measured, only the clients and the one
// server they share. After the runs it prints each direction's throughput
// (the median for single files), the ratio ours/OpenSSH, the processor time
// per megabyte of client and server together and, for single files, of the
// client alone and how busy the server was. With
// VORLINTH_SFTP_BENCH_DELAY_MS set, every byte between client and server
// passes a relay that holds it that long in each direction, as a distant
// server would.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <asio/co_spawn.hpp>
#include <asio/local/stream_protocol.hpp>
#include <asio/use_future.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "delayed_pump.hpp"
#include "vorlinth_sftp/directory_transfer.hpp"
#include "vorlinth_sftp/root_session.hpp"
#include "vorlinth_ssh/channels/byte_channel.hpp"
#include "vorlinth_ssh/runtime.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace vorlinth_sftp;

constexpr const char* sftp_server = "/usr/lib/openssh/sftp-server";

std::uint64_t file_bytes() {
    const char* mib = std::getenv("VORLINTH_SFTP_BENCH_MIB");
    return (mib ? std::strtoull(mib, nullptr, 10) : 1024) * 1024 * 1024;
}

// VORLINTH_SFTP_BENCH_SIDE=vorlinth (or openssh) runs one client alone, for
// a profile of it.
bool runs_side(const std::string& side) {
    const char* only = std::getenv("VORLINTH_SFTP_BENCH_SIDE");
    return only == nullptr || side == only;
}

// The runtime's threads: 2, as the console program has, unless
// VORLINTH_SFTP_BENCH_THREADS says otherwise.
std::size_t runtime_threads() {
    const char* threads = std::getenv("VORLINTH_SFTP_BENCH_THREADS");
    return threads ? std::strtoull(threads, nullptr, 10) : 2;
}

int delay_ms() {
    const char* delay = std::getenv("VORLINTH_SFTP_BENCH_DELAY_MS");
    return delay ? std::atoi(delay) : 0;
}

double seconds_of(const timeval& t) {
    return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6;
}
double cpu_of(const rusage& r) {
    return seconds_of(r.ru_utime) + seconds_of(r.ru_stime);
}

double self_cpu() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return cpu_of(usage);
}

pid_t spawn(const std::vector<std::string>& argv, int in_fd, int out_fd) {
    std::vector<char*> args;
    for (auto& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (in_fd >= 0) posix_spawn_file_actions_adddup2(&actions, in_fd, 0);
    if (out_fd >= 0) posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
    pid_t pid = -1;
    const int failed = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) throw std::runtime_error("cannot start " + argv[0]);
    return pid;
}

// Waits for a child; its processor time and that of the children it
// waited for.
double reap(pid_t pid) {
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    return cpu_of(usage);
}

// The program's second role, as the server command of both clients:
// sftp-server on this program's input and output, or with a delay behind a
// relay that delays each direction. Once the server ended it writes the
// server's processor seconds and its own with the server's to `cpu_file`,
// so that a client's own time can be told from the server's.
int serve(int delay, const std::string& folder, const std::string& cpu_file) {
    const std::vector<std::string> command = {sftp_server, "-e", "-l", "ERROR", "-d", folder};
    double server_cpu = 0;
    if (delay == 0) {
        server_cpu = reap(spawn(command, -1, -1));
    } else {
        int pair[2];
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair);
        const pid_t server = spawn(command, pair[0], pair[0]);
        ::close(pair[0]);
        const std::chrono::milliseconds hold(delay);
        std::thread up([&] { bench_support::delayed_pump(0, pair[1], hold, [&] { ::shutdown(pair[1], SHUT_WR); }); });
        bench_support::delayed_pump(pair[1], 1, hold, [] { ::close(1); });
        up.join();
        server_cpu = reap(server);
    }
    std::ofstream(cpu_file) << server_cpu << " " << self_cpu() + server_cpu << "\n";
    return 0;
}

std::string self_program() {
    return fs::read_symlink("/proc/self/exe").string();
}

// The server command for a client: this program serving `folder`.
std::vector<std::string> server_command(const fs::path& folder, const fs::path& cpu_file) {
    return {self_program(), "--serve", std::to_string(delay_ms()), folder.string(), cpu_file.string()};
}

// Processor seconds of one run.
struct Cpu {
    double client = 0;
    double server = 0;
    double total() const { return client + server; }
};

// What serve() wrote: the server's seconds and those of serve() as a whole.
std::pair<double, double> served_cpu(const fs::path& cpu_file) {
    std::pair<double, double> seconds;
    std::ifstream(cpu_file) >> seconds.first >> seconds.second;
    return seconds;
}

enum class Job { FileDown, FileUp, TreeDown, TreeUp };

// Random bytes from a fixed seed.
void write_random(const fs::path& path, std::uint64_t bytes, std::uint64_t seed) {
    std::ofstream out(path, std::ios::binary);
    std::mt19937_64 generator(seed);
    std::vector<std::uint64_t> block(std::min<std::uint64_t>(1 << 17, (bytes + 7) / 8));
    for (std::uint64_t written = 0; written < bytes; written += block.size() * 8) {
        for (auto& word : block)
            word = generator();
        out.write(reinterpret_cast<const char*>(block.data()),
                  static_cast<std::streamsize>(std::min<std::uint64_t>(block.size() * 8, bytes - written)));
    }
}

struct Setup {
    vorlinth_ssh::Runtime runtime{runtime_threads(), 2};
    fs::path root;
    fs::path local;
    std::uint64_t bytes = file_bytes();

    Setup() {
        root = fs::path("/dev/shm") / ("vorlinth-sftp-bench-" + std::to_string(::getpid()));
        local = root / "local";
        fs::create_directories(root / "served");
        fs::create_directories(local);
        write_random(root / "served" / "big", bytes, 7);
        fs::copy_file(root / "served" / "big", local / "big");
    }
    ~Setup() { fs::remove_all(root); }

    // One transfer by our client; processor seconds of client and server.
    Cpu ours(bool download) { return ours_run(download ? Job::FileDown : Job::FileUp, "big", "got", "put"); }

    // A transfer of `what` on a fresh session: `source` names the source on
    // either side, `got` a download's local destination and `put` an upload's
    // remote one. Throws when it fails.
    Cpu ours_run(Job what, std::string source, std::string got, std::string put) {
        int fds[2];
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds);
        const pid_t server_pid = spawn(server_command(root / "served", root / "cpu"), fds[1], fds[1]);
        ::close(fds[1]);
        const double before = self_cpu();
        auto run = [&]() -> asio::awaitable<std::expected<TransferSummary, SftpError>> {
            asio::local::stream_protocol::socket socket(runtime.io(), asio::local::stream_protocol(), fds[0]);
            auto session = co_await SftpRootSession::open_stream(
                std::make_unique<vorlinth_ssh::LocalByteChannel>(std::move(socket)));
            if (!session) co_return std::unexpected(session.error());
            // Named arguments: GCC 12 mishandles class temporaries inside co_await.
            const bool down = what == Job::FileDown || what == Job::TreeDown;
            std::string remote = down ? source : put;
            fs::path file = local / (down ? got : source);
            CancelFlag cancel;
            std::optional<ProgressSender> progress;
            std::optional<ResumeToken> token;
            std::expected<TransferSummary, SftpError> result;
            switch (what) {
                case Job::FileDown:
                    result = co_await session->download_file(remote, file, ConflictPolicy::Overwrite,
                                                             std::move(progress), cancel);
                    break;
                case Job::FileUp:
                    result = co_await session->upload_file(file, remote, ConflictPolicy::Overwrite, std::move(progress),
                                                           cancel);
                    break;
                case Job::TreeDown:
                    result = co_await download_directory(*session, remote, file, std::move(progress), cancel,
                                                         ConflictPolicy::Overwrite, token);
                    break;
                case Job::TreeUp:
                    result = co_await upload_directory(*session, file, remote, std::move(progress), cancel,
                                                       ConflictPolicy::Overwrite, token);
                    break;
            }
            co_await session->close();
            co_return result;
        };
        auto result = asio::co_spawn(runtime.io(), run(), asio::use_future).get();
        const double client = self_cpu() - before;
        reap(server_pid);
        if (!result) throw std::runtime_error("our transfer failed: " + result.error().message());
        return {client, served_cpu(root / "cpu").first};
    }

    // The same by "sftp -D"; the processor seconds of sftp and its server.
    Cpu openssh(bool download) {
        return openssh_run(download ? "get big " + (local / "got").string()
                                    : "put " + (local / "big").string() + " put");
    }

    // One batch command by "sftp -D".
    Cpu openssh_run(const std::string& command_line) {
        const fs::path batch = root / "batch";
        std::ofstream(batch) << command_line << "\n";
        std::string command;
        for (const auto& word : server_command(root / "served", root / "cpu"))
            command += (command.empty() ? "" : " ") + word;
        const pid_t pid = spawn({"/usr/bin/sftp", "-q", "-b", batch.string(), "-D", command}, -1, -1);
        const double all = reap(pid);
        const auto [server, serving] = served_cpu(root / "cpu");
        return {all - serving, server};
    }
};

Setup* instance = nullptr;
Setup& setup() {
    if (instance == nullptr) instance = new Setup();
    return *instance;
}

std::map<std::string, std::map<std::string, double>> throughput;
std::map<std::string, std::map<std::string, double>> cpu_per_megabyte;
std::map<std::string, std::map<std::string, double>> client_cpu_per_megabyte;
// The server's processor seconds per second of the run: near 1, the
// server's one thread bounds the transfer.
std::map<std::string, std::map<std::string, double>> server_busy;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const auto middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// One direction by both clients in turn, each iteration one run of each in
// alternating order, so a change of load on the shared machine falls on both
// alike; the tables get the medians.
void measure_file(benchmark::State& state, bool download) {
    auto& s = setup();
    const std::string kind = download ? "download" : "upload";
    const double megabytes = static_cast<double>(s.bytes) / 1e6;
    std::map<std::string, std::vector<double>> rates, cpus, client_cpus, busy;
    bool ours_first = true;
    for (auto _ : state) {
        for (const bool ours : {ours_first, !ours_first}) {
            if (!runs_side(ours ? "vorlinth" : "openssh")) continue;
            fs::remove(s.local / "got");
            fs::remove(s.root / "served" / "put");
            const auto started = Clock::now();
            const Cpu cpu = ours ? s.ours(download) : s.openssh(download);
            const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
            const auto landed = download ? s.local / "got" : s.root / "served" / "put";
            if (fs::file_size(landed) != s.bytes) state.SkipWithError("the copy is incomplete");
            const std::string side = ours ? "vorlinth" : "openssh";
            rates[side].push_back(megabytes / seconds);
            cpus[side].push_back(cpu.total() * 1000 / megabytes);
            client_cpus[side].push_back(cpu.client * 1000 / megabytes);
            busy[side].push_back(cpu.server / seconds);
        }
        ours_first = !ours_first;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(2 * s.bytes * state.iterations()));
    for (const char* side : {"vorlinth", "openssh"}) {
        if (rates[side].empty()) continue;
        throughput[kind][side] = median(rates[side]);
        cpu_per_megabyte[kind][side] = median(cpus[side]);
        client_cpu_per_megabyte[kind][side] = median(client_cpus[side]);
        server_busy[kind][side] = median(busy[side]);
        state.counters[std::string(side) + "_MB_per_s"] = throughput[kind][side];
        state.counters[std::string(side) + "_client_cpu_ms_per_MB"] = client_cpu_per_megabyte[kind][side];
    }
    if (!rates["vorlinth"].empty() && !rates["openssh"].empty())
        state.counters["ratio"] = throughput[kind]["vorlinth"] / throughput[kind]["openssh"];
}

void BM_File(benchmark::State& state, bool download) {
    measure_file(state, download);
}

BENCHMARK_CAPTURE(BM_File, download, true)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_File, upload, false)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

// The two trees, made once on both sides.
struct Tree {
    const char* name;
    std::uint64_t bytes;
    std::uint64_t files;
};
// VORLINTH_SFTP_BENCH_FOLDERS sets how many folders of 100 small files
// the small tree has (100 by default); fewer suit a run through the relay.
std::uint64_t small_folders() {
    const char* folders = std::getenv("VORLINTH_SFTP_BENCH_FOLDERS");
    return folders ? std::strtoull(folders, nullptr, 10) : 100;
}
const Tree small_tree{"small-files", small_folders() * 100 * 4096ULL, small_folders() * 100};
constexpr Tree large_tree{"large-files", 10 * (64ULL << 20), 10};

// Each tree is made when it is first measured, so a filtered run makes
// only the trees it needs.
void make_tree(Setup& s, const Tree& tree) {
    static std::map<std::string, bool> made;
    if (std::exchange(made[tree.name], true)) return;
    for (const fs::path& side : {s.root / "served", s.local}) {
        if (&tree == &small_tree) {
            for (std::uint64_t folder = 0; folder < small_folders(); ++folder) {
                const fs::path at = side / small_tree.name / fmt::format("d{}", folder);
                fs::create_directories(at);
                for (int file = 0; file < 100; ++file)
                    write_random(at / fmt::format("f{}", file), 4096, folder * 100 + file);
            }
        } else {
            fs::create_directories(side / large_tree.name);
            for (int file = 0; file < 10; ++file)
                write_random(side / large_tree.name / fmt::format("big{}", file), 64ULL << 20, 1000 + file);
        }
    }
}

// The bytes of the files below a folder.
std::uint64_t tree_bytes(const fs::path& folder) {
    std::uint64_t total = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) total += entry.file_size();
    return total;
}

void measure_tree(benchmark::State& state, const Tree& tree, bool download, bool ours) {
    auto& s = setup();
    make_tree(s, tree);
    const std::string kind = std::string(tree.name) + (download ? " get" : " put");
    const std::string side = ours ? "vorlinth" : "openssh";
    const fs::path landed = download ? s.local / "got" : s.root / "served" / "put";
    double cpu = 0, seconds = 0;
    std::uint64_t bytes = 0;
    double client = 0;
    for (auto _ : state) {
        fs::remove_all(landed);
        const auto started = Clock::now();
        if (ours) {
            const Cpu used = s.ours_run(download ? Job::TreeDown : Job::TreeUp, tree.name, "got", "put");
            cpu += used.total();
            client += used.client;
        } else {
            cpu += s.openssh_run(download ? "get -r " + std::string(tree.name) + " " + landed.string()
                                          : "put -r " + (s.local / tree.name).string() + " put")
                       .total();
        }
        seconds += std::chrono::duration<double>(Clock::now() - started).count();
        if (tree_bytes(landed) != tree.bytes) state.SkipWithError("the copy is incomplete");
        bytes += tree.bytes;
    }
    fs::remove_all(landed);
    const double megabytes = static_cast<double>(bytes) / 1e6;
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    state.counters["files_per_s"] = static_cast<double>(tree.files) * state.iterations() / seconds;
    throughput[kind][side] = megabytes / seconds;
    cpu_per_megabyte[kind][side] = cpu * 1000 / megabytes;
    state.counters["cpu_ms_per_MB"] = cpu_per_megabyte[kind][side];
    const double files = static_cast<double>(tree.files) * state.iterations();
    state.counters["cpu_us_per_file"] = cpu * 1e6 / files;
    if (ours) state.counters["client_cpu_us_per_file"] = client * 1e6 / files;
}

void BM_TreeDownload(benchmark::State& state, const Tree* tree, bool ours) {
    measure_tree(state, *tree, true, ours);
}
void BM_TreeUpload(benchmark::State& state, const Tree* tree, bool ours) {
    measure_tree(state, *tree, false, ours);
}

BENCHMARK_CAPTURE(BM_TreeDownload, small_vorlinth, &small_tree, true)
    ->Iterations(2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TreeDownload, small_openssh, &small_tree, false)
    ->Iterations(2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TreeUpload, small_vorlinth, &small_tree, true)
    ->Iterations(2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TreeUpload, small_openssh, &small_tree, false)
    ->Iterations(2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TreeDownload, large_vorlinth, &large_tree, true)
    ->Iterations(2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TreeDownload, large_openssh, &large_tree, false)
    ->Iterations(2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TreeUpload, large_vorlinth, &large_tree, true)
    ->Iterations(2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TreeUpload, large_openssh, &large_tree, false)
    ->Iterations(2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void print_table(const char* title, const std::map<std::string, std::map<std::string, double>>& table) {
    std::printf("\n%-18s %14s %14s %8s\n", title, "vorlinth", "openssh", "ratio");
    for (const auto& [kind, sides] : table) {
        const auto ours = sides.find("vorlinth");
        const auto theirs = sides.find("openssh");
        if (ours == sides.end() || theirs == sides.end()) continue;
        std::printf("%-18s %14.2f %14.2f %8.2f\n", kind.c_str(), ours->second, theirs->second,
                    ours->second / theirs->second);
    }
}

}  // namespace

int main(int argc, char** argv) {
    ::signal(SIGPIPE, SIG_IGN);
    if (argc == 5 && std::string(argv[1]) == "--serve") return serve(std::atoi(argv[2]), argv[3], argv[4]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    print_table("MB/s", throughput);
    print_table("CPU ms/MB", cpu_per_megabyte);
    print_table("client CPU ms/MB", client_cpu_per_megabyte);
    print_table("server busy", server_busy);
    delete instance;
    return 0;
}
