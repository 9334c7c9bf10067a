// Trees of many small files through a loopback sshd, next to OpenSSH's
// "sftp -r" against the same server: 10,000 files of 4 KiB in 100 folders
// (VORLINTH_SFTP_BENCH_FOLDERS sets how many folders of 100 files), fetched
// and sent by our library over a connection of its own and by "sftp -b" with
// "get -r" and "put -r". Both connect and log in with the same key in every
// run. sshd's SFTP sessions (internal-sftp) start in a folder on /dev/shm and
// the local trees lie there too, so the disk is not measured. The two clients
// take turns, three runs each (VORLINTH_SFTP_BENCH_RUNS sets another count);
// afterwards it prints per direction the median time, the ratio of OpenSSH's
// time to ours (above 1: ours is faster), each client's own processor time
// per file with the ratio ours/OpenSSH, and sshd's per file for each client.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "small_file_tree.hpp"
#include "test_support/process.hpp"
#include "test_support/sshd.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_sftp/directory_transfer.hpp"
#include "vorlinth_sftp/root_session.hpp"
#include "vorlinth_ssh/auth/user_auth.hpp"
#include "vorlinth_ssh/chain/connect_chain.hpp"
#include "vorlinth_ssh/connect.hpp"
#include "vorlinth_ssh/runtime.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace vorlinth_sftp;

using bench_support::env_number;
using bench_support::runs_side;
using bench_support::tree_file_size;
using bench_support::tree_files_per_folder;

std::uint64_t folders() {
    return bench_support::tree_folders();
}

// The microseconds are a fraction of the second: 2 s and 500000 us give 2.5.
double seconds_of(const timeval& t) {
    return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6;
}
// User and kernel time together, since moving small files spends much of its time in system calls.
// RUSAGE_SELF sums all threads of this process, the runtime's included; RUSAGE_CHILDREN counts
// only children that have ended and been waited for.
double cpu_of(int who) {
    rusage usage{};
    ::getrusage(who, &usage);
    return seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
}

// The listening sshd's process, found by the configuration file it reads
// (its title, "sshd: /usr/sbin/sshd -D -f <config> ... [listener]", names it).
pid_t find_sshd(const fs::path& config) {
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const auto name = entry.path().filename().string();
        // Process folders in /proc are named by their number, so the first character tells them
        // from entries such as "meminfo". The cast is needed because isdigit is undefined for
        // negative char values.
        if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0]))) continue;
        // A process that ends between the listing and this open leaves the stream empty, so it
        // simply does not match. Arguments are separated by zero bytes, which std::string holds
        // and find() searches across.
        std::ifstream in(entry.path() / "cmdline", std::ios::binary);
        std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The program's path alone would also match another sshd on the machine; the configuration
        // file's path singles out the one this benchmark started.
        if (cmdline.find("/usr/sbin/sshd") != std::string::npos && cmdline.find(config.string()) != std::string::npos)
            return static_cast<pid_t>(std::stol(name));
    }
    throw std::runtime_error("sshd is not running");
}

// Fields of /proc/<pid>/stat after the command's closing parenthesis.
std::vector<std::string> stat_fields(pid_t pid) {
    std::ifstream in(fmt::format("/proc/{}/stat", pid));
    std::string line;
    std::getline(in, line);
    std::vector<std::string> fields;
    std::string field;
    // The command may itself hold spaces and parentheses, so the search runs from the end: "42 (a)
    // b) S 7 ..." yields "S" as field 0 and "7", the parent, as field 1. For a process that is
    // gone the line is empty, npos + 2 wraps to 1, the loop does not run and the result is one
    // empty field.
    for (std::size_t at = line.rfind(')') + 2; at < line.size(); ++at) {
        if (line[at] == ' ') {
            fields.push_back(std::move(field));
            field.clear();
        } else {
            field += line[at];
        }
    }
    // No space follows the last field, so the loop has not stored it yet.
    fields.push_back(field);
    return fields;
}

// How many processes `pid` has now.
std::size_t children_of(pid_t pid) {
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const auto name = entry.path().filename().string();
        if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0]))) continue;
        const auto fields = stat_fields(static_cast<pid_t>(std::stol(name)));
        // Field 1 is the parent's number. The size check passes over processes that vanished since
        // the listing. An ended child that its parent has not yet reaped still has its entry in
        // /proc and is still counted.
        if (fields.size() > 1 && fields[1] == std::to_string(pid)) ++count;
    }
    return count;
}

// The processor seconds of the sessions sshd has reaped so far, once the
// last one has ended (a bounded wait).
double sshd_sessions_cpu(pid_t sshd) {
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    // The kernel adds a child's time to its parent's totals only when the parent reaps it, so
    // reading while a session still has an entry would miss that session. After 30 seconds the
    // totals are read as they stand.
    while (children_of(sshd) > 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto fields = stat_fields(sshd);
    // cutime and cstime, the 16th and 17th fields of the line.
    const double ticks = static_cast<double>(::sysconf(_SC_CLK_TCK));
    // Index 0 is the line's 3rd field, so the 16th and 17th are at 13 and 14. With 100 ticks a
    // second, 150 and 100 ticks make 2.5 s, and one tick spread over 10,000 files is 1 us per
    // file. If sshd is gone there is a single field and at() throws.
    return (std::stod(fields.at(13)) + std::stod(fields.at(14))) / ticks;
}

// Adds up file lengths, not the space they occupy, and leaves folders out, so the sum can be
// compared with files times file size: 10,000 files of 4096 bytes give 40,960,000.
std::uint64_t tree_bytes(const fs::path& folder) {
    std::uint64_t total = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) total += entry.file_size();
    return total;
}

// The server, the trees and the runtime that both directions share. `remote` and `local` are built
// from `shm`, so `shm` must stay declared before them; the process number in its name keeps two
// benchmarks running at once apart.
struct Bench {
    fs::path shm = fs::path("/dev/shm") / fmt::format("vorlinth-sftp-sshd-bench-{}", ::getpid());
    fs::path remote = shm / "remote";
    fs::path local = shm / "local";
    test_support::TempDir home{"vorlinth-sftp-sshd-bench"};
    std::unique_ptr<test_support::SshdServer> sshd;
    pid_t sshd_pid = -1;
    vorlinth_ssh::Runtime runtime;

    Bench() {
        fs::create_directories(remote);
        fs::create_directories(local);
        test_support::SshdOptions options;
        options.replace = {"Subsystem"};
        // The -d option makes each SFTP session start in `remote`, which is why both clients can
        // name remote paths as plain "tree" or "put-ours".
        options.extra_config = {"Subsystem sftp internal-sftp -d " + remote.string()};
        sshd = std::make_unique<test_support::SshdServer>(options);
        sshd_pid = find_sshd(sshd->dir() / "sshd_config");
        // The tree is generated once and then copied, so downloads and uploads move the same names
        // and bytes.
        bench_support::write_small_file_tree(local / "tree");
        fs::copy(local / "tree", remote / "tree", fs::copy_options::recursive);
    }
    ~Bench() {
        // The server goes first, as its sessions work in the folder removed next.
        sshd.reset();
        fs::remove_all(shm);
    }

    // One tree transfer by our library on a connection of its own.
    void ours(bool download, const std::string& destination) {
        // The coroutine reaches its captures through this lambda object, so the object must
        // outlive it; it does, because get() below blocks until the coroutine has finished.
        auto run = [&]() -> asio::awaitable<std::expected<TransferSummary, std::string>> {
            vorlinth_ssh::SshConnectOptions options;
            options.host.name = "bench";
            options.host.address = "127.0.0.1";
            options.host.port = sshd->port();
            options.host.username = sshd->user();
            // Named arguments: g++ 12 destroys class temporaries inside a
            // co_await expression twice.
            const fs::path known_hosts = home / "known_hosts";
            auto accept_once = vorlinth_ssh::new_accept_once_flag(vorlinth_ssh::HostKeyPolicy::AcceptNew);
            vorlinth_ssh::ConnectControl control;
            auto connected = co_await vorlinth_ssh::connect_host(runtime, known_hosts, options, accept_once,
                                                                 vorlinth_ssh::HostKeyPolicy::AcceptNew, control);
            if (!connected) co_return std::unexpected("connect: " + connected.error().message());
            vorlinth_ssh::LoginMethod login{vorlinth_ssh::LoginMethod::PrivateKey{sshd->user_key_path(), std::nullopt}};
            const std::string user = sshd->user();
            vorlinth_ssh::AgentEndpoints no_agents;
            auto logged_in = co_await vorlinth_ssh::authenticate_session(**connected, user, login, no_agents);
            if (!logged_in) co_return std::unexpected("login: " + logged_in.error().message());
            // The session is moved out of `connected` here, so the steps below use `connection`.
            vorlinth_ssh::SshSession connection(std::move(*connected));
            auto session = co_await SftpRootSession::open(connection);
            if (!session) co_return std::unexpected("open: " + session.error().message());
            CancelFlag cancel;
            std::optional<ProgressSender> progress;
            std::optional<ResumeToken> token;
            std::expected<TransferSummary, SftpError> result;
            if (download) {
                fs::path into = local / destination;
                std::string tree = "tree";
                result = co_await download_directory(*session, tree, into, std::move(progress), cancel,
                                                     ConflictPolicy::FailIfExists, token);
            } else {
                fs::path from = local / "tree";
                result = co_await upload_directory(*session, from, destination, std::move(progress), cancel,
                                                   ConflictPolicy::FailIfExists, token);
            }
            // Both closes come before the result is looked at, so a failed transfer also ends its
            // session and connection, and sshd_sessions_cpu() does not have to wait for them. The
            // SFTP session closes before the connection that carries it.
            co_await session->close();
            co_await vorlinth_ssh::close_connection_chain(connection);
            if (!result) co_return std::unexpected(result.error().message());
            co_return std::move(*result);
        };
        // Runs on the runtime's threads while the calling thread waits; an exception thrown in the
        // coroutine comes out of get().
        auto result = asio::co_spawn(runtime.io(), run(), asio::use_future).get();
        if (!result) throw std::runtime_error("our transfer failed: " + result.error());
    }

    void openssh(bool download, const std::string& destination) const {
        const fs::path batch = home / "batch";
        // The temporary stream is closed at the end of this statement, so the batch file is
        // complete before sftp reads it.
        std::ofstream(batch) << (download ? "get -r tree " + (local / destination).string()
                                          : "put -r " + (local / "tree").string() + " " + destination)
                             << "\n";
        // "-F /dev/null" keeps the machine's ssh settings out of the comparison, and the known
        // hosts file in the temporary folder leaves the user's own untouched.
        auto result = test_support::run_process({"sftp", "-q", "-b", batch.string(), "-P", std::to_string(sshd->port()),
                                                 "-i", sshd->user_key_path().string(), "-o", "StrictHostKeyChecking=no",
                                                 "-o", "UserKnownHostsFile=" + (home / "openssh_known_hosts").string(),
                                                 "-F", "/dev/null", sshd->user() + "@127.0.0.1"},
                                                std::chrono::minutes(30));
        if (!result.ok()) throw std::runtime_error("sftp failed: " + result.err);
    }
};

// Built on the first call and destroyed after main returns. main calls it early, so no benchmark
// pays for the setup.
Bench& bench() {
    static Bench shared;
    return shared;
}

// Takes a copy, so sorting leaves the caller's order alone. The list must not be empty. {3, 1, 2}
// gives 2 and {4, 1, 3, 2} gives 2.5.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const auto middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Medians for one client in one direction. Zero seconds means not measured, which main uses to
// leave a direction out.
struct Figures {
    double seconds = 0;
    double client_us_per_file = 0;
    double server_us_per_file = 0;
};
std::map<std::string, std::map<std::string, Figures>> figures;  // direction -> client

// One iteration is a run of each client, so the time the benchmark library reports covers both,
// with the clean-up and the waits for sshd; the figures per client are taken by hand inside the
// loop and published as counters.
void measure(benchmark::State& state, bool download) {
    auto& b = bench();
    const std::string direction = download ? "get -r" : "put -r";
    const double files = static_cast<double>(folders() * tree_files_per_folder);
    std::map<std::string, std::vector<double>> times, clients, servers;
    bool ours_first = true;
    for (auto _ : state) {
        // The order flips each iteration: ours then OpenSSH, then OpenSSH then ours, so a drift in
        // the machine's load does not always fall on the same client.
        for (const bool ours : {ours_first, !ours_first}) {
            const std::string name = ours ? "ours" : "openssh";
            if (!runs_side(name)) continue;
            // Each client has its own target, and its last path component is what the client is
            // given as destination. Copies stay until the same client's next run, so with the two
            // source trees up to six trees lie in /dev/shm, about 246 MB at 100 folders.
            const fs::path landed = download ? b.local / ("got-" + name) : b.remote / ("put-" + name);
            // An old copy must go first: our transfers ask for FailIfExists, and sftp would put
            // the tree inside an existing folder, where the byte check would count both.
            fs::remove_all(landed);
            // This waits for earlier sessions to end, so their time is not charged to this run. It
            // comes before the client's readings because its polling of /proc uses this process's
            // own time.
            const double server_before = sshd_sessions_cpu(b.sshd_pid);
            const double self_before = cpu_of(RUSAGE_SELF);
            const double children_before = cpu_of(RUSAGE_CHILDREN);
            const auto start = Clock::now();
            try {
                if (ours)
                    b.ours(download, landed.filename().string());
                else
                    b.openssh(download, landed.filename().string());
            } catch (const std::exception& failure) {
                state.SkipWithError(failure.what());
                // Leaving before the medians are stored keeps this direction out of the final
                // summary.
                return;
            }
            times[name].push_back(std::chrono::duration<double>(Clock::now() - start).count());
            // Our client runs inside this process, while OpenSSH's is a child, including the ssh
            // process that sftp starts and waits for. It is read before the next wait for sshd,
            // whose polling would otherwise count as ours. 0.5 s over 10,000 files is 50 us per
            // file.
            const double client = ours ? cpu_of(RUSAGE_SELF) - self_before : cpu_of(RUSAGE_CHILDREN) - children_before;
            clients[name].push_back(client * 1e6 / files);
            servers[name].push_back((sshd_sessions_cpu(b.sshd_pid) - server_before) * 1e6 / files);
            if (tree_bytes(landed) != folders() * tree_files_per_folder * tree_file_size) {
                state.SkipWithError("the copy is incomplete");
                return;
            }
        }
        ours_first = !ours_first;
    }
    for (const char* client : {"ours", "openssh"}) {
        // A client left out by runs_side() has no samples, and median() needs at least one.
        if (times[client].empty()) continue;
        // The values follow the order of the members of Figures: seconds, client, server.
        figures[direction][client] = {median(times[client]), median(clients[client]), median(servers[client])};
        state.counters[std::string(client) + "_s"] = figures[direction][client].seconds;
        state.counters[std::string(client) + "_client_us_per_file"] = figures[direction][client].client_us_per_file;
    }
}

void BM_TreeDownload(benchmark::State& state) {
    measure(state, true);
}
void BM_TreeUpload(benchmark::State& state) {
    measure(state, false);
}

// Must stay above the registrations: initialisers in one file run from top to bottom, and both
// read this value before main starts.
const int runs = static_cast<int>(env_number("VORLINTH_SFTP_BENCH_RUNS", 3));
BENCHMARK(BM_TreeDownload)->Iterations(runs)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeUpload)->Iterations(runs)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

// SIGPIPE is ignored so that a write to a connection the server has closed returns an error
// instead of ending the benchmark.
int main(int argc, char** argv) {
    ::signal(SIGPIPE, SIG_IGN);
    benchmark::Initialize(&argc, argv);
    // Checked before the setup, so a mistyped option ends the program without starting a server or
    // writing trees.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench();  // the server and both trees, outside the timings
    benchmark::RunSpecifiedBenchmarks();
    const auto files = folders() * tree_files_per_folder;
    for (auto& [direction, clients] : figures) {
        // A client that was not measured gets a zero entry from the lookup, and the check below
        // then skips the direction, as a ratio needs both.
        const auto ours = clients["ours"];
        const auto theirs = clients["openssh"];
        if (ours.seconds <= 0 || theirs.seconds <= 0) continue;
        // The two ratios point opposite ways: 4 s for OpenSSH against 2 s for ours prints speed
        // 2.00, where higher favours ours, while 30 us against 60 us of client time prints 0.50,
        // where lower does.
        fmt::print(
            "{} of {} files: ours {:.2f} s, OpenSSH {:.2f} s, speed ours/OpenSSH {:.2f}; client CPU per file ours "
            "{:.0f} us, OpenSSH {:.0f} us, ratio {:.2f}; sshd CPU per file for ours {:.0f} us, for OpenSSH {:.0f} us\n",
            direction, files, ours.seconds, theirs.seconds, theirs.seconds / ours.seconds, ours.client_us_per_file,
            theirs.client_us_per_file, ours.client_us_per_file / theirs.client_us_per_file, ours.server_us_per_file,
            theirs.server_us_per_file);
    }
    benchmark::Shutdown();
    return 0;
}
