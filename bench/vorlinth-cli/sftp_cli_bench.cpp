// The console program's SFTP upload and download of one large file (1 GiB by
// default; VORLINTH_SFTP_BENCH_MIB sets another size) next to OpenSSH's
// "sftp -b" doing the same, in one run against one loopback sshd whose SFTP
// sessions start in a folder on /dev/shm. Both clients run as child
// processes, so connecting and logging in count for both. After the runs it
// prints each direction's throughput and the ratio ours/OpenSSH.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "test_support/process.hpp"
#include "test_support/ssh_agent.hpp"
#include "test_support/sshd.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::uint64_t file_bytes() {
    const char* mib = std::getenv("VORLINTH_SFTP_BENCH_MIB");
    return (mib ? std::strtoull(mib, nullptr, 10) : 1024) * 1024 * 1024;
}

struct Bench {
    fs::path shm = fs::path("/dev/shm") / fmt::format("vorlinth-cli-bench-{}", ::getpid());
    fs::path root = shm / "remote";
    fs::path local = shm / "local";
    test_support::TempDir home{"vorlinth-cli-bench"};
    fs::path data_file = home / "vault.json";
    std::unique_ptr<test_support::SshdServer> sshd;
    std::unique_ptr<test_support::SshAgentProcess> agent;
    std::map<std::string, double> seconds;

    Bench() {
        fs::create_directories(root);
        fs::create_directories(local);
        test_support::SshdOptions options;
        options.replace = {"Subsystem"};
        options.extra_config = {"Subsystem sftp internal-sftp -d " + root.string()};
        sshd = std::make_unique<test_support::SshdServer>(options);
        agent = std::make_unique<test_support::SshAgentProcess>();
        agent->add(sshd->user_key_path());
        vorlinth_vault_service::VaultService vault{data_file};
        vault.create_host_in_default_vault("bench", "127.0.0.1", sshd->port(), sshd->user(), std::nullopt);
        vault.set_host_authentication("bench", *vorlinth_domain::HostAuthentication::agent(
                                                   vorlinth_domain::SshAgentBackend::OpenSsh, std::nullopt));
        std::ofstream out(local / "source.bin", std::ios::binary);
        std::mt19937_64 random(7);
        std::vector<std::uint64_t> block(1 << 16);
        for (std::uint64_t written = 0; written < file_bytes(); written += block.size() * 8) {
            for (auto& word : block)
                word = random();
            out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 8));
        }
    }
    ~Bench() { fs::remove_all(shm); }

    void run(std::vector<std::string> args) const {
        test_support::ProcessOptions options;
        options.env = {{"HOME", home.path().string()}, {"SSH_AUTH_SOCK", agent->socket().string()}};
        auto result = test_support::run_process(args, std::chrono::minutes(30), options);
        if (!result.ok()) throw std::runtime_error(args[0] + " failed: " + result.err);
    }

    void ours(const std::string& direction) const {
        std::vector<std::string> args = {VORLINTH_CLI_PROGRAM,    "--data-file", data_file.string(), "sftp",
                                         "--accept-new-host-key", "bench",       direction,          "--overwrite"};
        if (direction == "put") {
            args.push_back((local / "source.bin").string());
            args.push_back("ours.bin");
        } else {
            args.push_back("ours.bin");
            args.push_back((local / "ours-back.bin").string());
        }
        run(args);
    }

    void openssh(const std::string& direction) const {
        const auto batch = home / "batch";
        std::ofstream(batch) << (direction == "put" ? "put " + (local / "source.bin").string() + " theirs.bin\n"
                                                    : "get theirs.bin " + (local / "theirs-back.bin").string() + "\n");
        run({"sftp", "-q", "-b", batch.string(), "-P", std::to_string(sshd->port()), "-o", "StrictHostKeyChecking=no",
             "-o", "UserKnownHostsFile=" + (home / "openssh_known_hosts").string(), sshd->user() + "@127.0.0.1"});
    }
};

Bench& bench() {
    static Bench shared;
    return shared;
}

void measure(benchmark::State& state, const std::string& name, void (Bench::*client)(const std::string&) const,
             const std::string& direction) {
    for (auto _ : state) {
        const auto start = Clock::now();
        (bench().*client)(direction);
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(elapsed);
        bench().seconds[name] = elapsed;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file_bytes()));
}

void BM_OursPut(benchmark::State& state) {
    measure(state, "ours put", &Bench::ours, "put");
}
void BM_OpenSshPut(benchmark::State& state) {
    measure(state, "openssh put", &Bench::openssh, "put");
}
void BM_OursGet(benchmark::State& state) {
    measure(state, "ours get", &Bench::ours, "get");
}
void BM_OpenSshGet(benchmark::State& state) {
    measure(state, "openssh get", &Bench::openssh, "get");
}

BENCHMARK(BM_OursPut)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSshPut)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursGet)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSshGet)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench();  // the server, the agent and the source file, outside the timings
    benchmark::RunSpecifiedBenchmarks();
    const double mib = static_cast<double>(file_bytes()) / (1024 * 1024);
    auto& s = bench().seconds;
    for (const std::string direction : {"put", "get"}) {
        const double ours = s["ours " + direction];
        const double theirs = s["openssh " + direction];
        if (ours <= 0 || theirs <= 0) continue;
        fmt::print("{}: ours {:.0f} MiB/s, OpenSSH {:.0f} MiB/s, ratio ours/OpenSSH {:.2f}\n", direction, mib / ours,
                   mib / theirs, theirs / ours);
    }
    benchmark::Shutdown();
    return 0;
}
