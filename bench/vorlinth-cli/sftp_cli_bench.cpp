// The console program's SFTP upload and download of one large file (1 GiB by
// default; VORLINTH_SFTP_BENCH_MIB sets another size) next to OpenSSH's
// "sftp -b" doing the same, in one run against one loopback sshd whose SFTP
// sessions start in a folder on /dev/shm. Both clients run as child
// processes, so connecting and logging in count for both; they take turns,
// five runs each. After the runs it prints each direction's median
// throughput, the ratio ours/OpenSSH, and each client's own processor time
// per megabyte. With VORLINTH_SFTP_BENCH_DELAY_MS set, both clients reach
// sshd through a loopback relay that holds every byte that long in each
// direction, as a distant server would.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "cli_sftp_rig.hpp"
#include "delayed_pump.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::uint64_t file_bytes() {
    const char* mib = std::getenv("VORLINTH_SFTP_BENCH_MIB");
    return (mib ? std::strtoull(mib, nullptr, 10) : 1024) * 1024 * 1024;
}

int delay_ms() {
    const char* delay = std::getenv("VORLINTH_SFTP_BENCH_DELAY_MS");
    return delay ? std::atoi(delay) : 0;
}

// A loopback port in front of `target` whose connections hold every byte
// `delay` in each direction.
class DelayRelay {
public:
    DelayRelay(std::uint16_t target, std::chrono::milliseconds delay) : target_(target), delay_(delay) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = loopback(0);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 8) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length))
            throw std::runtime_error("cannot listen for the relay");
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { accept_loop(); });
    }
    ~DelayRelay() {
        ::shutdown(listener_, SHUT_RDWR);
        acceptor_.join();
        for (auto& link : links_)
            link.join();
        ::close(listener_);
    }
    std::uint16_t port() const { return port_; }

private:
    static sockaddr_in loopback(std::uint16_t port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        return address;
    }

    void accept_loop() {
        for (;;) {
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) return;
            links_.emplace_back([this, client] {
                const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                const sockaddr_in address = loopback(target_);
                if (::connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
                    std::thread up([&] {
                        bench_support::delayed_pump(client, server, delay_, [&] { ::shutdown(server, SHUT_WR); });
                    });
                    bench_support::delayed_pump(server, client, delay_, [&] { ::shutdown(client, SHUT_WR); });
                    up.join();
                }
                ::close(server);
                ::close(client);
            });
        }
    }

    std::uint16_t target_;
    std::chrono::milliseconds delay_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::thread acceptor_;
    std::vector<std::thread> links_;  // touched by the acceptor alone until it ends
};

struct Bench {
    bench_support::CliSftpRig rig{"vorlinth-cli-bench"};
    std::unique_ptr<DelayRelay> relay;

    Bench() {
        const fs::path local = rig.local();
        std::uint16_t port = rig.sshd().port();
        if (delay_ms() > 0) {
            relay = std::make_unique<DelayRelay>(port, std::chrono::milliseconds(delay_ms()));
            port = relay->port();
        }
        rig.save_host(port);
        std::ofstream out(local / "source.bin", std::ios::binary);
        std::mt19937_64 random(7);
        std::vector<std::uint64_t> block(1 << 16);
        for (std::uint64_t written = 0; written < file_bytes(); written += block.size() * 8) {
            for (auto& word : block)
                word = random();
            out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 8));
        }
        out.close();
        // Downloads have their files even when uploads are not run.
        fs::copy_file(local / "source.bin", rig.root() / "ours.bin");
        fs::copy_file(local / "source.bin", rig.root() / "theirs.bin");
    }

    void ours(const std::string& direction) const {
        const fs::path local = rig.local();
        if (direction == "put")
            rig.ours(VORLINTH_CLI_PROGRAM, {"put", "--overwrite", (local / "source.bin").string(), "ours.bin"});
        else
            rig.ours(VORLINTH_CLI_PROGRAM, {"get", "--overwrite", "ours.bin", (local / "ours-back.bin").string()});
    }

    void openssh(const std::string& direction) const {
        const fs::path local = rig.local();
        rig.openssh(direction == "put" ? "put " + (local / "source.bin").string() + " theirs.bin\n"
                                       : "get theirs.bin " + (local / "theirs-back.bin").string() + "\n");
    }
};

Bench& bench() {
    static Bench shared;
    return shared;
}

using bench_support::children_cpu;
using bench_support::median;

struct Figures {
    double mib_per_s = 0;
    double cpu_ms_per_mb = 0;
};
std::map<std::string, std::map<std::string, Figures>> figures;  // direction -> client

// One direction by both clients in turn, each iteration one run of each in
// alternating order, so a change of load on the shared machine falls on both
// alike; the medians are kept.
void measure(benchmark::State& state, const std::string& direction) {
    const double mib = static_cast<double>(file_bytes()) / (1024 * 1024);
    const double megabytes = static_cast<double>(file_bytes()) / 1e6;
    std::map<std::string, std::vector<double>> rates, cpus;
    bool ours_first = true;
    for (auto _ : state) {
        for (const bool ours : {ours_first, !ours_first}) {
            const double cpu_before = children_cpu();
            const auto start = Clock::now();
            try {
                if (ours)
                    bench().ours(direction);
                else
                    bench().openssh(direction);
            } catch (const std::exception& failure) {
                // Reported, and the folders on /dev/shm still go at exit.
                state.SkipWithError(failure.what());
                return;
            }
            const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            const std::string client = ours ? "ours" : "openssh";
            rates[client].push_back(mib / elapsed);
            cpus[client].push_back((children_cpu() - cpu_before) * 1000 / megabytes);
        }
        ours_first = !ours_first;
    }
    for (const char* client : {"ours", "openssh"}) {
        figures[direction][client] = {median(rates[client]), median(cpus[client])};
        state.counters[std::string(client) + "_MiB_per_s"] = figures[direction][client].mib_per_s;
        state.counters[std::string(client) + "_cpu_ms_per_MB"] = figures[direction][client].cpu_ms_per_mb;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(2 * state.iterations() * file_bytes()));
}

void BM_Put(benchmark::State& state) {
    measure(state, "put");
}
void BM_Get(benchmark::State& state) {
    measure(state, "get");
}

BENCHMARK(BM_Put)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Get)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench();  // the server, the agent and the source file, outside the timings
    benchmark::RunSpecifiedBenchmarks();
    for (const std::string direction : {"put", "get"}) {
        const auto ours = figures[direction]["ours"];
        const auto theirs = figures[direction]["openssh"];
        if (ours.mib_per_s <= 0 || theirs.mib_per_s <= 0) continue;
        fmt::print(
            "{}: ours {:.0f} MiB/s, OpenSSH {:.0f} MiB/s, ratio ours/OpenSSH {:.2f}; client CPU ours {:.2f} ms/MB, "
            "OpenSSH {:.2f} ms/MB, ratio {:.2f}\n",
            direction, ours.mib_per_s, theirs.mib_per_s, ours.mib_per_s / theirs.mib_per_s, ours.cpu_ms_per_mb,
            theirs.cpu_ms_per_mb, ours.cpu_ms_per_mb / theirs.cpu_ms_per_mb);
    }
    benchmark::Shutdown();
    return 0;
}
