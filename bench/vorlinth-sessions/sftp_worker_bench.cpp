// One file of 1 GiB (VORLINTH_SFTP_WORKER_BENCH_MIB sets another size)
// fetched and sent through the SFTP session worker, next to OpenSSH's
// "sftp -b" with "get" and "put" against the same loopback sshd, whose SFTP
// sessions start in a folder on /dev/shm where the local copies lie too.
// The worker connects once; each of its runs is the time from the request
// to its TransferSucceeded event. Each "sftp" run connects and logs in
// anew, which adds a fraction of a second to its time. The two take turns,
// three runs each; afterwards the median times and the ratio worker/OpenSSH
// (below 1.10: within 10%) are printed per direction.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "test_support/process.hpp"
#include "test_support/sshd.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_domain/records/app_data.hpp"
#include "vorlinth_secrets/secret_store.hpp"
#include "vorlinth_sessions/native_runtime.hpp"
#include "vorlinth_sessions/sftp_worker.hpp"
#include "vorlinth_ssh/known_hosts.hpp"
#include "vorlinth_storage/vault_handle.hpp"
#include "vorlinth_storage/vault_store.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace vorlinth_sessions;

std::uint64_t file_bytes() {
    const char* value = std::getenv("VORLINTH_SFTP_WORKER_BENCH_MIB");
    // Turns MiB into bytes: the default of 1024 becomes 1073741824. The size is thus a whole
    // number of MiB, which the 1 MiB blocks written by WorkerBench rely on. Text that is not a
    // number gives 0.
    return (value ? std::strtoull(value, nullptr, 10) : 1024) << 20;
}

// The key file is the login; nothing is stored.
struct EmptySecretStore final : vorlinth_secrets::SecretStore {
    std::expected<void, vorlinth_secrets::SecretStoreError> write_secret(std::string_view, std::string_view) override {
        return {};
    }
    std::expected<std::optional<vorlinth_secrets::SecretBuffer>, vorlinth_secrets::SecretStoreError> read_secret(
        std::string_view) override {
        // A successful read that found nothing, as opposed to an error.
        return std::optional<vorlinth_secrets::SecretBuffer>();
    }
    std::expected<void, vorlinth_secrets::SecretStoreError> delete_secret(std::string_view) override { return {}; }
};

// Lets wait_for sleep until the worker has news. It counts the wakes instead of setting a flag, so
// a waiter can tell whether one came since it last looked, even if it was not waiting at that
// moment.
struct EventWake final : GuiContext {
    void request_repaint() override {
        {
            std::lock_guard lock(mutex);
            ++count;
        }
        changed.notify_all();
    }
    std::mutex mutex;
    std::condition_variable changed;
    std::uint64_t count = 0;
};

struct WorkerBench {
    // The process id keeps runs at the same time out of each other's folders.
    fs::path shm = fs::path("/dev/shm") / fmt::format("vorlinth-sessions-sftp-bench-{}", ::getpid());
    fs::path remote = shm / "remote";
    fs::path local = shm / "local";
    test_support::TempDir home{"vorlinth-sessions-sftp-bench"};
    std::unique_ptr<test_support::SshdServer> sshd;
    std::shared_ptr<EventWake> wake = std::make_shared<EventWake>();
    std::optional<NativeRuntime> runtime;
    std::shared_ptr<vorlinth_ssh::Runtime> ssh_runtime = std::make_shared<vorlinth_ssh::Runtime>();
    std::optional<SftpSessionHandle> handle;
    std::optional<SftpEventReceiver> events;

    WorkerBench() {
        fs::create_directories(remote);
        fs::create_directories(local);
        test_support::SshdOptions options;
        options.replace = {"Subsystem"};
        // With -d the server's sessions start in remote, so both clients can name files there
        // without a path, such as "big.bin".
        options.extra_config = {"Subsystem sftp /usr/lib/openssh/sftp-server -d " + remote.string()};
        sshd = std::make_unique<test_support::SshdServer>(options);
        std::string block(1 << 20, '\0');
        // Fills the block with bytes computed from their position: varied, yet the same in every
        // run.
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<char>((i * 2654435761u) >> 13);
        std::ofstream out(remote / "big.bin", std::ios::binary);
        for (std::uint64_t written = 0; written < file_bytes(); written += block.size())
            out << block;
        // Must come before the copy: closing writes out what the stream still buffers, and the
        // local file would otherwise be cut short.
        out.close();
        fs::copy_file(remote / "big.bin", local / "big.bin");
        start_worker();
    }
    // Takes things down from the client to the server: the worker is cancelled and its runtime
    // given up to five seconds, then the SSH runtime stops, then sshd, and the folders go last,
    // when nothing uses them. runtime is set here, because a destructor runs only after its
    // constructor has finished.
    ~WorkerBench() {
        if (handle) handle->cancel.cancel();
        handle.reset();
        runtime->shutdown(std::chrono::seconds(5));
        ssh_runtime->stop();
        sshd.reset();
        fs::remove_all(shm);
    }

    // Gives the worker what it needs on disk, a vault with one host and its key login and a
    // known_hosts file, then starts it and waits for the connection. Needs sshd to be running,
    // since port, user and keys come from it.
    void start_worker() {
        vorlinth_domain::AppData data;
        auto vault = vorlinth_domain::Vault::create("Personal");
        vorlinth_domain::Identity identity;
        identity.id = vorlinth_domain::Uuid::new_v4();
        identity.vault_id = vault->id;
        identity.name = "bench key";
        identity.kind.value = vorlinth_domain::IdentityKind::PrivateKey{sshd->user_key_path().string()};
        auto host = vorlinth_domain::Host::create(vault->id, "bench", "127.0.0.1", sshd->port(), sshd->user());
        host->authentication = {vorlinth_domain::HostAuthentication::StoredIdentity{identity.id}};
        // Copied now because host is moved into data below, while the worker's inputs still need
        // the id.
        const auto host_id = host->id;
        data.vaults.push_back(std::move(*vault));
        data.identities.push_back(std::move(identity));
        data.hosts.push_back(std::move(*host));
        vorlinth_storage::VaultHandle vault_file(home.path() / "vault.json");
        if (!vorlinth_storage::save_vault(vault_file, data)) throw std::runtime_error("cannot save the vault");
        const auto known_hosts = home.path() / "known_hosts";
        // Enters the server's key in advance, as nothing here could answer a question about an
        // unknown one. The temporary stream closes at the end of the statement, so the line is in
        // the file before the worker starts.
        std::ofstream(known_hosts) << vorlinth_ssh::known_hosts_lookup_name("127.0.0.1", sshd->port()) << " "
                                   << sshd->host_public_key() << "\n";

        auto built = build_native_runtime(2);
        if (!built) throw std::runtime_error("no runtime");
        runtime.emplace(std::move(*built));
        // The two ends of one session: browser stays here as the handle for requests and
        // cancelling, ends goes to the worker.
        auto [browser, ends] = make_sftp_session();
        handle.emplace(std::move(browser));
        auto [sender, receiver] = unbounded_queue<SftpEvent>();
        events.emplace(std::move(receiver));
        SftpWorkerInputs inputs{
            std::move(sender),
            std::make_shared<const vorlinth_vault_service::VaultService>(home.path() / "vault.json"),
            std::make_shared<EmptySecretStore>(),
            known_hosts,
            wake,
            ssh_runtime,
            std::move(ends),
            host_id};
        if (!runtime->spawn(run_sftp_worker(std::move(inputs)))) throw std::runtime_error("no worker");
        // Returning only once connected keeps connecting and logging in out of the worker's times.
        wait_for<sftp_events::Connected>();
    }

    // Takes events until one of type `Event`; a failure of any kind throws.
    template <class Event>
    void wait_for() {
        while (true) {
            std::uint64_t seen = 0;
            {
                std::lock_guard lock(wake->mutex);
                // Read before the queue is emptied. If an event arrives between the last receive
                // and the wait, count already differs from seen and the wait ends at once; read
                // afterwards, that wake would be missed.
                seen = wake->count;
            }
            while (auto event = events->try_receive()) {
                // Events of other types are taken and dropped; those behind the wanted one stay in
                // the queue for the next call.
                if (std::holds_alternative<Event>(*event)) return;
                if (auto* failed = std::get_if<sftp_events::TransferFailed>(&*event))
                    throw std::runtime_error(failed->message);
                if (auto* failed = std::get_if<sftp_events::Failed>(&*event)) throw std::runtime_error(failed->message);
            }
            std::unique_lock lock(wake->mutex);
            // After a second without a wake the loop looks into the queue again anyway.
            wake->changed.wait_for(lock, std::chrono::seconds(1), [&] { return wake->count != seen; });
        }
    }

    // landed is the full path of the copy in both directions. An upload sends only its file name,
    // which the server resolves in its start folder. FailIfExists means that landed must not exist
    // yet; measure_transfer removes it first.
    void worker(bool download, const fs::path& landed) {
        using vorlinth_sftp::ConflictPolicy;
        auto sent =
            download
                ? send_sftp_request(*handle, sftp_requests::Download{ConflictPolicy::FailIfExists, "big.bin", landed})
                : send_sftp_request(*handle, sftp_requests::Upload{ConflictPolicy::FailIfExists, local / "big.bin",
                                                                   landed.filename().string()});
        if (!sent) throw std::runtime_error(sent.error());
        wait_for<sftp_events::TransferSucceeded>();
    }

    void openssh(bool download, const fs::path& landed) const {
        const fs::path batch = home.path() / "batch";
        // The stream closes at the end of the statement, so the batch is complete before sftp
        // reads it.
        std::ofstream(batch) << (download ? "get big.bin " + landed.string()
                                          : "put " + (local / "big.bin").string() + " " + landed.filename().string())
                             << "\n";
        auto result =
            test_support::run_process({"sftp", "-q", "-b", batch.string(), "-P", std::to_string(sshd->port()), "-i",
                                       sshd->user_key_path().string(), "-o", "StrictHostKeyChecking=no", "-o",
                                       "UserKnownHostsFile=" + (home.path() / "openssh_known_hosts").string(), "-F",
                                       "/dev/null", sshd->user() + "@127.0.0.1"},
                                      std::chrono::minutes(30));
        if (!result.ok()) throw std::runtime_error("sftp failed: " + result.err);
    }
};

WorkerBench& worker_bench() {
    // Made on first use and shared by both directions, so there is one test file and one worker
    // connection.
    static WorkerBench shared;
    return shared;
}

// Takes a copy, so sorting leaves the caller's list in order. values must not be empty. Times of
// 5, 3 and 4 seconds give 4; with an even count it is the mean of the middle two.
double median_of(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const auto middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Filled by measure_transfer and read by main once the benchmarks are done.
std::map<std::string, std::map<std::string, double>> medians;  // direction -> client -> seconds

void measure_transfer(benchmark::State& state, bool download) {
    auto& b = worker_bench();
    const std::string direction = download ? "get" : "put";
    std::map<std::string, std::vector<double>> times;
    bool worker_first = true;
    for (auto _ : state) {
        // Runs each client once per round and swaps the order after each round: worker first in
        // rounds one and three, sftp first in round two. Neither gains by always following the
        // other.
        for (const bool ours : {worker_first, !worker_first}) {
            const std::string name = ours ? "worker" : "openssh";
            const fs::path landed = download ? b.local / ("got-" + name) : b.remote / ("put-" + name);
            // Clears a leftover of an earlier run, which the worker would refuse to overwrite. A
            // missing file is no error.
            fs::remove(landed);
            const auto start = Clock::now();
            try {
                if (ours)
                    b.worker(download, landed);
                else
                    b.openssh(download, landed);
            } catch (const std::exception& failure) {
                // Leaving here skips the medians below, so a failed run adds no figures for main
                // to print.
                state.SkipWithError(failure.what());
                return;
            }
            times[name].push_back(std::chrono::duration<double>(Clock::now() - start).count());
            // Checked after the time is taken, so the check does not count towards it.
            if (fs::file_size(landed) != file_bytes()) {
                state.SkipWithError("the copy is incomplete");
                return;
            }
            // Copies on /dev/shm take up memory; removing each one leaves room for the next.
            fs::remove(landed);
        }
        worker_first = !worker_first;
    }
    for (const char* client : {"worker", "openssh"}) {
        medians[direction][client] = median_of(times[client]);
        // The library's own time covers both clients together, so the time of each is reported as
        // a counter.
        state.counters[std::string(client) + "_s"] = medians[direction][client];
    }
}

void BM_WorkerDownload(benchmark::State& state) {
    measure_transfer(state, true);
}
void BM_WorkerUpload(benchmark::State& state) {
    measure_transfer(state, false);
}
// Real time, because the work is done by other threads and processes, which the CPU time of the
// benchmark's thread would miss.
BENCHMARK(BM_WorkerDownload)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_WorkerUpload)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Goes through the directions that have figures, "get" before "put" as the map sorts them.
    // at() finds both clients, since measure_transfer enters them together.
    for (const auto& [direction, clients] : medians) {
        const double worker = clients.at("worker");
        const double openssh = clients.at("openssh");
        fmt::print("{}: worker {:.2f} s, sftp {:.2f} s, worker/sftp {:.2f}\n", direction, worker, openssh,
                   worker / openssh);
    }
    benchmark::Shutdown();
    return 0;
}
