// Channel and forward throughput next to OpenSSH, in one run against one
// loopback sshd:
//   - a byte pump of our own behind both forwards (download and upload of
//     64 MiB per transfer);
//   - a 50 MB file fetched over HTTP from python3's http.server;
//   - the plain channel download: a remote command's 64 MiB of output read
//     off a session channel ("cat"), next to "ssh host command" with its
//     output on /dev/null (OpenSSH's login, measured alone, left out), and
//     next to a bare libssh client reading it on one thread ("libssh
//     alone": what the protocol library costs by itself);
//   - the latency of one remote command ("true") on an open session.
// After the runs it prints each pair's throughput and the ratio ours/OpenSSH,
// and the processor time each client spent per megabyte (our session and
// runtime threads; the ssh process), which a busy machine disturbs less.
//
// Where our client's time went in the download through a forward (perf,
// Release, load 5-15 on 15 cores shared by other work): libssh takes at most
// 4 KiB off the socket per read and polls before each one (66,000 polls and
// 66,000 reads per 256 MiB against OpenSSH's 11,000 polls and 6,700 reads),
// copies each packet twice and decrypts it: about three quarters of the
// session thread. On top of that, ours: each packet copied into the channel's
// buffer, handed to the runtime's thread (a wake), copied into the relay's
// 8 KiB buffer and sent in 8 KiB pieces, about a quarter of the client's time.
// Now the session thread sends what one pass of its loop received straight to
// the forward's socket while the relay waits (one send per pass, about 160 KiB
// at full speed), and the relay's buffers hold 32 KiB. The window, the packets
// and every byte sent are as before.
//
// Figures of that work, ratio ours/OpenSSH, three runs each, load 8-18:
// client CPU per MB of the download 1.40-1.64 before, 1.09-1.27 after
// pinned and 0.97-1.02 not pinned; http 1.24-1.36 before, 0.90-1.19 after.
//
// Where our client's time goes on the plain channel ("cat": a terminal or a
// remote command reading a large output; perf with call graphs, Release,
// 805 MB under "taskset -c 4-9", load 6.9): libssh's polls, 4 KiB reads and
// window sends with their system calls 39% (in the row's 256 MiB, 73,000 polls
// and 72,000 reads on the session thread against 18,000 polls and 9,000 reads
// of OpenSSH's client, its logins included), its decryption 22%, its parsing
// 3%; the copies 16% (libssh's two per packet and ours into the reader's
// buffer, which the stacks do not tell apart); ours otherwise the hand-over of
// what one pass of the session loop received to the reader's thread (a futex
// wake, then that thread scheduled in; about 22 per MB, one pass taking about
// 47 KiB) 16%, and under 5% besides (allocation, clocks). At the 2.0 ms per MB
// the bench measures that is about 1.5 ms per MB of libssh's own, 0.86 of
// OpenSSH's whole client (1.66-1.86), and about 0.5 ms of ours, two thirds of
// it the hand-over. The reader now gives its buffer back (read_chunk_into), so
// the session copies each packet into memory the reader just used instead of a
// new buffer per piece: about 5% less processor time.
//
// Figures, ratio ours/OpenSSH, side by side in one run each, three runs,
// before (the forward work) and after (the buffer given back), runs
// interleaved; the whole benchmark under "taskset -c 4-9" (both clients,
// sshd and the peers on the same six cores), load 6.2-7.0 / not pinned,
// load 6.5-7.1:
//   client CPU per MB  cat      1.27 1.18 1.25 -> 1.10 1.21 1.17 / 1.21 1.17 1.29 -> 1.19 1.24 1.20
//                      download 1.11 1.07 1.17 -> 1.18 1.13 1.13 / 1.24 1.07 1.09 -> 1.09 1.19 1.09
//                      http     0.94 0.90 0.87 -> 1.03 0.94 1.00 / 0.85 0.81 0.86 -> 0.83 0.90 0.83
//                      upload   0.92 1.18 0.91 -> 0.95 1.02 0.97 / 0.90 0.95 1.02 -> 1.00 0.84 1.09
//   throughput         cat      1.05 1.00 0.98 -> 1.03 0.95 1.00 / 1.15 1.15 1.13 -> 1.04 0.94 1.04
//                      download 1.27 1.04 1.00 -> 1.02 0.95 1.00 / 0.92 0.99 0.80 -> 0.93 1.00 1.00
//                      http     0.80 0.98 0.98 -> 0.74 0.86 0.87 / 0.82 1.02 0.93 -> 0.80 1.01 1.12
//                      upload   1.15 1.07 1.17 -> 1.14 1.11 1.15 / 1.30 1.14 1.09 -> 1.17 1.24 1.11
// Ours per MB for cat: 2.16 2.12 2.16 -> 2.05 2.01 2.01 ms pinned, 2.31 2.24
// 2.12 -> 2.20 2.12 2.01 not pinned; OpenSSH 1.65-1.92 ms. Only cat's path
// changed; the other rows move within their noise (processor time is
// counted in 10 ms ticks: about 0.04 ms per MB per row).
// A second such set (load 4.7-6.8, busier in bursts) spread wider: cat 1.07
// 1.11 1.34 -> 1.00 1.06 0.68 pinned, 0.93 1.12 1.32 -> 1.31 1.06 0.91 not.
// The SFTP and tree benchmarks (their path reads with read_some, which this
// did not change), before -> after, runs interleaved, load 1.7-8.4:
// vorlinth-cli-bench with 256 MiB, three rounds: console put 1.21 1.17 1.27
// -> 1.17 1.18 1.12 of OpenSSH's throughput at 0.73 0.74 0.72 -> 0.71 0.75
// 0.78 of its CPU per MB, get 1.12 1.18 1.06 -> 1.17 1.19 1.13 at 0.96 0.97
// 0.93 -> 0.90 0.96 0.89; vorlinth-cli-tree-bench, six rounds of three runs:
// get -r time 0.71 0.47 0.45 0.39 0.50 0.50 -> 0.46 0.50 0.48 0.52 0.47 0.48
// of OpenSSH's, put -r 0.72 0.64 0.69 0.68 0.65 0.68 -> 0.67 0.72 0.71 0.70
// 0.68 0.65, our client CPU for put -r 2.01 2.10 2.06 2.25 2.14 2.12 -> 2.25
// 2.33 2.20 2.19 2.17 2.05 s; vorlinth-sftp-sshd-bench, three rounds: library
// get -r 1.91 2.14 1.84 -> 2.17 1.93 2.07 times OpenSSH's speed, put -r 1.52
// 1.62 1.54 -> 1.68 1.48 1.47, client CPU per file 0.68 0.61 0.71 -> 0.62 0.66
// 0.64 and 0.98 0.93 0.96 -> 0.87 0.99 0.96 of OpenSSH's.
// The floor of the library itself, measured since: a bare libssh session on
// one thread, blocking, its data callback dropping every packet's bytes (no
// copy, no hand-over, no other thread), libssh 0.10.6 as Debian 12 ships it.
// It reads 4,096 bytes off the socket per poll (strace: poll, recvfrom 4096,
// poll, ...), which no call of its API changes. Three whole runs of this
// benchmark in a row, load 0.5-0.8, not pinned, ratio to OpenSSH's client in
// the same run:
//   client CPU per MB  cat           ours 1.10 1.18 1.06, libssh alone 1.18 1.27 1.18
//                      download      ours 1.15 1.09 1.17
//                      http          ours 0.94 1.04 0.84
//                      upload        ours 1.02 1.04 1.07
//   throughput         cat           ours 1.20 1.08 1.01 (libssh alone 341, 325, 325 MB/s)
//                      download      ours 0.96 1.12 1.03
// Ours per MB for cat 1.86 1.97 1.94 ms, libssh alone 2.00 2.13 2.16 ms,
// OpenSSH 1.69 1.67 1.83 ms: our client already spends less than the
// library's simplest client (its window and batched reads save more than the
// reader's thread costs). Inside ours, libssh's own work (its polls, reads,
// copies and decryption; perf, above) is 0.85-0.9 of OpenSSH's whole client;
// the copy out of each packet, the window top-ups OpenSSH sends as well, and
// for a forward the send to its socket, leave next to nothing for the reader's
// thread, the one part left to take away, and the runs spread by 0.1 either
// way. Batching the reader's wake-ups (one per 128 KiB, or after 1 ms) was
// tried: a third of the wakes, but 0.05-0.15 ms per MB more, as the larger
// buffers left the caches.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <libssh/callbacks.h>
#include <libssh/libssh.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "test_support/ports.hpp"
#include "test_support/process.hpp"
#include "test_support/sshd.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_ssh/auth/user_auth.hpp"
#include "vorlinth_ssh/channels/listening_forward.hpp"
#include "vorlinth_ssh/channels/remote_command.hpp"
#include "vorlinth_ssh/channels/ssh_channel.hpp"
#include "vorlinth_ssh/connect.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using namespace vorlinth_ssh;

constexpr std::uint64_t pump_bytes = 64ull * 1024 * 1024;
constexpr std::size_t http_file_bytes = 50 * 1000 * 1000;

int connect_loopback(std::uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        throw std::runtime_error("cannot connect to port " + std::to_string(port));
    }
    return fd;
}

bool send_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        auto n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Reads to the end of the stream; gives the byte count.
std::uint64_t drain(int fd) {
    std::vector<char> buffer(256 * 1024);
    std::uint64_t total = 0;
    while (true) {
        auto n = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (n <= 0) return total;
        total += static_cast<std::uint64_t>(n);
    }
}

// A loopback server that, per connection, reads "D" or "U" and a count:
// "D" sends that many bytes and closes; "U" reads that many and answers "k".
class BytePump {
public:
    BytePump() {
        listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int on = 1;
        ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listen_fd_, 16);
        socklen_t length = sizeof address;
        ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~BytePump() {
        ::shutdown(listen_fd_, SHUT_RDWR);
        thread_.join();
        ::close(listen_fd_);
    }
    std::uint16_t port() const { return port_; }

private:
    void serve() {
        std::vector<char> block(256 * 1024, 'x');
        while (true) {
            int fd = ::accept(listen_fd_, nullptr, nullptr);
            if (fd < 0) return;
            char head[9];
            std::size_t got = 0;
            while (got < sizeof head) {
                auto n = ::recv(fd, head + got, sizeof head - got, 0);
                if (n <= 0) break;
                got += static_cast<std::size_t>(n);
            }
            std::uint64_t count = 0;
            std::memcpy(&count, head + 1, sizeof count);
            if (got == sizeof head && head[0] == 'D') {
                while (count > 0) {
                    const auto n = std::min<std::uint64_t>(count, block.size());
                    if (!send_all(fd, block.data(), n)) break;
                    count -= n;
                }
            } else if (got == sizeof head && head[0] == 'U') {
                std::uint64_t seen = 0;
                while (seen < count) {
                    auto n = ::recv(fd, block.data(), block.size(), 0);
                    if (n <= 0) break;
                    seen += static_cast<std::uint64_t>(n);
                }
                send_all(fd, "k", 1);
            }
            ::close(fd);
        }
    }

    int listen_fd_ = -1;
    std::uint16_t port_ = 0;
    std::thread thread_;
};

// User plus system time of one /proc stat line, in seconds.
double stat_cpu_seconds(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    const auto close = line.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14 || index == 15) ticks += std::stod(field);
        if (index == 15) break;
    }
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The threads that carry our forwards: the session threads and the runtime's.
double our_cpu_seconds() {
    double total = 0;
    DIR* tasks = ::opendir("/proc/self/task");
    if (tasks == nullptr) return 0;
    while (const dirent* entry = ::readdir(tasks)) {
        if (entry->d_name[0] == '.') continue;
        const std::string task = std::string("/proc/self/task/") + entry->d_name;
        std::ifstream comm(task + "/comm");
        std::string name;
        std::getline(comm, name);
        if (name == "vorlinth-hop" || name == "vorlinth-ssh") total += stat_cpu_seconds(task + "/stat");
    }
    ::closedir(tasks);
    return total;
}

std::uint64_t download(std::uint16_t port, std::uint64_t count) {
    int fd = connect_loopback(port);
    char head[9] = {'D'};
    std::memcpy(head + 1, &count, sizeof count);
    send_all(fd, head, sizeof head);
    const auto got = drain(fd);
    ::close(fd);
    return got;
}

std::uint64_t upload(std::uint16_t port, std::uint64_t count) {
    int fd = connect_loopback(port);
    char head[9] = {'U'};
    std::memcpy(head + 1, &count, sizeof count);
    send_all(fd, head, sizeof head);
    std::vector<char> block(256 * 1024, 'y');
    std::uint64_t left = count;
    while (left > 0) {
        const auto n = std::min<std::uint64_t>(left, block.size());
        if (!send_all(fd, block.data(), n)) break;
        left -= n;
    }
    const auto answer = drain(fd);
    ::close(fd);
    return answer == 1 ? count : 0;
}

std::uint64_t http_get(std::uint16_t port, const std::string& path) {
    int fd = connect_loopback(port);
    const std::string request = "GET " + path + " HTTP/1.0\r\n\r\n";
    send_all(fd, request.data(), request.size());
    const auto got = drain(fd);
    ::close(fd);
    return got;
}

template <class Awaitable>
auto wait(Runtime& runtime, Awaitable awaitable) {
    return asio::co_spawn(runtime.io(), std::move(awaitable), asio::use_future).get();
}

// The remote command of the plain channel download: `count` bytes on its
// standard output.
std::string cat_command(std::uint64_t count) {
    return "head -c " + std::to_string(count) + " /dev/zero";
}

// Processor time, in seconds, of `who` (RUSAGE_CHILDREN: the children this
// process has reaped; RUSAGE_THREAD: the calling thread).
double rusage_cpu_seconds(int who) {
    rusage usage{};
    ::getrusage(who, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double reaped_children_cpu_seconds() { return rusage_cpu_seconds(RUSAGE_CHILDREN); }

struct Setup;
Setup& setup();

// Everything both sides share: one sshd, the targets, our session with its
// forwards, and OpenSSH's forwards to the same targets.
struct Setup {
    test_support::SshdServer sshd;
    test_support::TempDir dir;
    BytePump pump;
    std::uint16_t http_port = 0;
    std::unique_ptr<test_support::ChildProcess> http;
    Runtime runtime;
    std::unique_ptr<HopSession> hop;
    std::optional<ForwardHandle> ours_pump;
    std::optional<ForwardHandle> ours_http;
    std::uint16_t openssh_pump = 0;
    std::uint16_t openssh_http = 0;
    std::unique_ptr<test_support::ChildProcess> openssh;

    Setup() {
        std::string file(http_file_bytes, '\0');
        std::mt19937 generator(5);
        for (auto& b : file)
            b = static_cast<char>(generator());
        test_support::write_file(dir / "file.bin", file);
        http_port = test_support::free_loopback_port();
        http = std::make_unique<test_support::ChildProcess>(
            std::vector<std::string>{"/usr/bin/python3", "-m", "http.server", std::to_string(http_port), "--bind",
                                     "127.0.0.1", "--directory", dir.path().string()});
        if (!test_support::wait_for_port(http_port)) throw std::runtime_error("http.server did not start");

        SshConnectOptions options;
        options.host.name = "bench";
        options.host.address = "127.0.0.1";
        options.host.port = sshd.port();
        options.host.username = sshd.user();
        auto connected = wait(runtime, connect_host(runtime, dir / "known_hosts", options,
                                                    new_accept_once_flag(HostKeyPolicy::AcceptNew),
                                                    HostKeyPolicy::AcceptNew, ConnectControl{}));
        if (!connected) throw std::runtime_error("connect: " + connected.error().message());
        hop = std::move(*connected);
        LoginMethod login{LoginMethod::PrivateKey{sshd.user_key_path(), std::nullopt}};
        auto logged_in = wait(runtime, authenticate_session(*hop, sshd.user(), login, AgentEndpoints{}));
        if (!logged_in) throw std::runtime_error("login: " + logged_in.error().message());

        auto opener = std::make_shared<SessionChannelOpener>(handle());
        ours_pump = start_forward(opener, pump.port());
        ours_http = start_forward(opener, http_port);

        openssh_pump = test_support::free_loopback_port();
        openssh_http = test_support::free_loopback_port();
        const auto to = [](std::uint16_t local, std::uint16_t target) {
            return std::to_string(local) + ":127.0.0.1:" + std::to_string(target);
        };
        openssh = std::make_unique<test_support::ChildProcess>(std::vector<std::string>{
            "ssh", "-N", "-o", "BatchMode=yes", "-o", "StrictHostKeyChecking=no", "-o", "UserKnownHostsFile=/dev/null",
            "-o", "ExitOnForwardFailure=yes", "-F", "/dev/null", "-i", sshd.user_key_path().string(), "-p",
            std::to_string(sshd.port()), "-L", to(openssh_pump, pump.port()), "-L", to(openssh_http, http_port),
            sshd.user() + "@127.0.0.1"});
        if (!test_support::wait_for_port(openssh_pump) || !test_support::wait_for_port(openssh_http)) {
            throw std::runtime_error("ssh -L did not start");
        }
    }

    ~Setup() {
        ours_pump.reset();
        ours_http.reset();
        if (hop) hop->close();
    }

    SshCommandHandle handle() const { return SshCommandHandle::of(*hop, std::chrono::seconds(15)); }

    // Our side of the plain channel download: the command's output read off
    // a session channel, as a terminal or a remote command reads it.
    std::uint64_t cat_ours(std::uint64_t count) {
        auto run = [&]() -> asio::awaitable<std::uint64_t> {
            auto channel = co_await SshChannel::open_session(handle(), "opening a command channel");
            if (!channel) co_return 0;
            if (!co_await (*channel)->request_exec(cat_command(count), "starting a remote command")) co_return 0;
            std::uint64_t total = 0;
            ChannelChunk chunk;
            while (true) {
                auto got = co_await (*channel)->read_chunk_into(chunk, CancellationToken{});
                if (!got || !*got) break;
                if (!chunk.extended) total += chunk.bytes.size();
            }
            co_return total;
        };
        return wait(runtime, run());
    }

    // OpenSSH's side: "ssh host command" with its standard output on
    // /dev/null (ours drops what it reads too), the shell replaced by ssh so
    // that only ssh's time is counted. Each run connects and logs in anew.
    test_support::ProcessResult openssh_command(const std::string& command) const {
        const std::string ssh =
            "exec ssh -o BatchMode=yes -o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null "
            "-F /dev/null -i '" +
            sshd.user_key_path().string() + "' -p " + std::to_string(sshd.port()) + " " + sshd.user() + "@127.0.0.1 '" +
            command + "' > /dev/null";
        return test_support::run_process({"/bin/sh", "-c", ssh}, std::chrono::seconds(120));
    }

    ForwardHandle start_forward(std::shared_ptr<ChannelOpener> opener, std::uint16_t target) {
        ForwardSpec spec;
        spec.bind_host = "127.0.0.1";
        spec.target_host = "127.0.0.1";
        spec.target_port = target;
        auto started = [&]() -> asio::awaitable<std::optional<std::expected<ForwardHandle, SshError>>> {
            co_return co_await start_listening_forward(runtime, std::move(opener), std::move(spec));
        };
        auto forward = std::move(*wait(runtime, started()));
        if (!forward) throw std::runtime_error("forward: " + forward.error().message());
        return std::move(*forward);
    }
};


// Megabytes per second, and processor milliseconds per megabyte, of each
// measured transfer kind, by side.
std::map<std::string, std::map<std::string, double>> throughput;
std::map<std::string, std::map<std::string, double>> cpu_per_megabyte;

enum Side { Ours, OpenSsh, LibsshAlone };
const char* side_name(Side side) {
    switch (side) {
        case Ours:
            return "vorlinth";
        case OpenSsh:
            return "openssh";
        default:
            return "libssh alone";
    }
}

// The same with the processor time counted by `cpu` (seconds so far), and
// `overhead` seconds of each run's wall time (a login) left out of the
// throughput.
template <class Transfer, class Cpu>
void measure_with(benchmark::State& state, const std::string& kind, Side side, Transfer transfer, Cpu cpu,
                  double overhead = 0) {
    std::uint64_t bytes = 0;
    std::uint64_t runs = 0;
    const double cpu_before = cpu();
    const auto started = Clock::now();
    for (auto _ : state) {
        const auto moved = transfer();
        if (moved == 0) state.SkipWithError("transfer failed");
        bytes += moved;
        ++runs;
    }
    const double seconds =
        std::chrono::duration<double>(Clock::now() - started).count() - overhead * static_cast<double>(runs);
    const double megabytes = static_cast<double>(bytes) / 1e6;
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    throughput[kind][side_name(side)] = megabytes / seconds;
    cpu_per_megabyte[kind][side_name(side)] = (cpu() - cpu_before) * 1000 / megabytes;
    state.counters["cpu_ms_per_MB"] = cpu_per_megabyte[kind][side_name(side)];
}

template <class Transfer>
void measure(benchmark::State& state, const std::string& kind, Side side, Transfer transfer) {
    const auto cpu = [&] {
        return side == Ours ? our_cpu_seconds()
                            : stat_cpu_seconds("/proc/" + std::to_string(setup().openssh->pid()) + "/stat");
    };
    measure_with(state, kind, side, transfer, cpu);
}

Setup* instance = nullptr;

Setup& setup() {
    if (instance == nullptr) instance = new Setup();
    return *instance;
}

void BM_Download(benchmark::State& state, Side side) {
    auto& s = setup();
    const auto port = side == Ours ? s.ours_pump->port() : s.openssh_pump;
    measure(state, "download 64 MiB", side, [&] { return download(port, pump_bytes); });
}

void BM_Upload(benchmark::State& state, Side side) {
    auto& s = setup();
    const auto port = side == Ours ? s.ours_pump->port() : s.openssh_pump;
    measure(state, "upload 64 MiB", side, [&] { return upload(port, pump_bytes); });
}

void BM_HttpFetch50MB(benchmark::State& state, Side side) {
    auto& s = setup();
    const auto port = side == Ours ? s.ours_http->port() : s.openssh_http;
    measure(state, "http 50 MB", side, [&] {
        const auto got = http_get(port, "/file.bin");
        return got > http_file_bytes ? got : 0;
    });
}

// The plain channel download. OpenSSH's processor time per run is that of
// the ssh process less what connecting and logging in cost it (the median of
// three runs of "true"), so both sides count only the transfer.
void BM_CatDownload(benchmark::State& state, Side side) {
    auto& s = setup();
    if (side == Ours) {
        measure(state, "cat 64 MiB", side, [&] { return s.cat_ours(pump_bytes); });
        return;
    }
    std::vector<double> login_cpu;
    std::vector<double> login_time;
    for (int i = 0; i < 3; ++i) {
        const double before = reaped_children_cpu_seconds();
        const auto started = Clock::now();
        if (!s.openssh_command("true").ok()) state.SkipWithError("ssh true failed");
        login_time.push_back(std::chrono::duration<double>(Clock::now() - started).count());
        login_cpu.push_back(reaped_children_cpu_seconds() - before);
    }
    std::sort(login_cpu.begin(), login_cpu.end());
    std::sort(login_time.begin(), login_time.end());
    std::uint64_t runs = 0;
    const auto cpu = [&] { return reaped_children_cpu_seconds() - login_cpu[1] * static_cast<double>(runs); };
    const auto transfer = [&]() -> std::uint64_t {
        // The remote command's exit status (head's) says that it wrote them all.
        const bool ok = s.openssh_command(cat_command(pump_bytes)).ok();
        ++runs;
        return ok ? pump_bytes : 0;
    };
    measure_with(state, "cat 64 MiB", side, transfer, cpu, login_time[1]);
}

struct SessionFree {
    void operator()(ssh_session session) const {
        ssh_disconnect(session);
        ssh_free(session);
    }
};
struct ChannelFree {
    void operator()(ssh_channel channel) const { ssh_channel_free(channel); }
};
struct KeyFree {
    void operator()(ssh_key key) const { ssh_key_free(key); }
};

// The same download read by the protocol library alone: a blocking libssh
// session on this thread, its data callback counting and dropping each
// packet's bytes (no copy, no other thread), the window as libssh keeps it.
// No client built on this library can spend less per megabyte, which is what
// the plain channel row is measured against besides OpenSSH.
void BM_CatLibsshAlone(benchmark::State& state) {
    auto& s = setup();
    const std::unique_ptr<ssh_session_struct, SessionFree> session(ssh_new());
    int port = s.sshd.port();
    const std::string cipher = "chacha20-poly1305@openssh.com";  // OpenSSH's choice and ours
    const bool process_config = false;  // no ssh_config of this machine's or anybody's
    ssh_options_set(session.get(), SSH_OPTIONS_PROCESS_CONFIG, &process_config);
    ssh_options_set(session.get(), SSH_OPTIONS_HOST, "127.0.0.1");
    ssh_options_set(session.get(), SSH_OPTIONS_PORT, &port);
    ssh_options_set(session.get(), SSH_OPTIONS_USER, s.sshd.user().c_str());
    ssh_options_set(session.get(), SSH_OPTIONS_KNOWNHOSTS, "/dev/null");
    ssh_options_set(session.get(), SSH_OPTIONS_GLOBAL_KNOWNHOSTS, "/dev/null");
    ssh_options_set(session.get(), SSH_OPTIONS_CIPHERS_C_S, cipher.c_str());
    ssh_options_set(session.get(), SSH_OPTIONS_CIPHERS_S_C, cipher.c_str());
    ssh_key raw_key = nullptr;
    if (ssh_connect(session.get()) != SSH_OK ||
        ssh_pki_import_privkey_file(s.sshd.user_key_path().c_str(), nullptr, nullptr, nullptr, &raw_key) != SSH_OK) {
        state.SkipWithError("libssh could not connect");
        return;
    }
    const std::unique_ptr<ssh_key_struct, KeyFree> key(raw_key);
    if (ssh_userauth_publickey(session.get(), nullptr, key.get()) != SSH_AUTH_SUCCESS) {
        state.SkipWithError("libssh could not log in");
        return;
    }
    const auto transfer = [&]() -> std::uint64_t {
        const std::unique_ptr<ssh_channel_struct, ChannelFree> channel(ssh_channel_new(session.get()));
        std::uint64_t total = 0;
        ssh_channel_callbacks_struct callbacks{};
        callbacks.userdata = &total;
        callbacks.channel_data_function = [](ssh_session, ssh_channel, void*, std::uint32_t length, int is_stderr,
                                             void* counted) {
            if (is_stderr == 0) *static_cast<std::uint64_t*>(counted) += length;
            return static_cast<int>(length);
        };
        ssh_callbacks_init(&callbacks);
        ssh_set_channel_callbacks(channel.get(), &callbacks);
        if (ssh_channel_open_session(channel.get()) != SSH_OK ||
            ssh_channel_request_exec(channel.get(), cat_command(pump_bytes).c_str()) != SSH_OK) {
            return 0;
        }
        while (ssh_channel_is_eof(channel.get()) == 0 && ssh_channel_is_closed(channel.get()) == 0) {
            if (ssh_channel_poll_timeout(channel.get(), 10000, 0) == SSH_ERROR) return 0;
        }
        ssh_channel_close(channel.get());
        return total == pump_bytes ? total : 0;
    };
    measure_with(state, "cat 64 MiB", LibsshAlone, transfer, [] { return rusage_cpu_seconds(RUSAGE_THREAD); });
}

void BM_RemoteCommand(benchmark::State& state) {
    auto& s = setup();
    for (auto _ : state) {
        auto result = wait(s.runtime, run_remote_command(s.handle(), "true", 4096, CancellationToken{}));
        if (!result || result->exit_status != 0u) state.SkipWithError("remote command failed");
    }
}

BENCHMARK_CAPTURE(BM_Download, vorlinth, Ours)->Iterations(4)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Download, openssh, OpenSsh)->Iterations(4)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Upload, vorlinth, Ours)->Iterations(4)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Upload, openssh, OpenSsh)->Iterations(4)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HttpFetch50MB, vorlinth, Ours)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HttpFetch50MB, openssh, OpenSsh)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CatDownload, vorlinth, Ours)->Iterations(4)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CatDownload, openssh, OpenSsh)->Iterations(4)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatLibsshAlone)->Iterations(4)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoteCommand)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n%-18s %14s %14s %8s\n", "transfer", "vorlinth MB/s", "openssh MB/s", "ratio");
    for (const auto& [kind, sides] : throughput) {
        const auto ours = sides.find("vorlinth");
        const auto theirs = sides.find("openssh");
        if (ours == sides.end() || theirs == sides.end()) continue;
        std::printf("%-18s %14.1f %14.1f %8.2f\n", kind.c_str(), ours->second, theirs->second,
                    ours->second / theirs->second);
    }
    std::printf("\n%-18s %14s %14s %8s\n", "CPU ms per MB", "vorlinth", "openssh", "ratio");
    for (const auto& [kind, sides] : cpu_per_megabyte) {
        const auto ours = sides.find("vorlinth");
        const auto theirs = sides.find("openssh");
        if (ours == sides.end() || theirs == sides.end()) continue;
        std::printf("%-18s %14.2f %14.2f %8.2f\n", kind.c_str(), ours->second, theirs->second,
                    ours->second / theirs->second);
        if (const auto alone = sides.find(side_name(LibsshAlone)); alone != sides.end()) {
            std::printf("%-18s %14.2f %14s %8.2f  (libssh alone, one thread, data dropped; %.1f MB/s)\n",
                        kind.c_str(), alone->second, "", alone->second / theirs->second,
                        throughput[kind][side_name(LibsshAlone)]);
        }
    }
    delete instance;
    return 0;
}
