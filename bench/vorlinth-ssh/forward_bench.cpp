// Channel and forward throughput next to OpenSSH, in one run against one
// loopback sshd:
//   - a byte pump of our own behind both forwards (download and upload of
//     64 MiB per transfer);
//   - a 50 MB file fetched over HTTP from python3's http.server;
//   - the plain channel download: a remote command's 64 MiB of output read
//     off a session channel ("cat"), next to "ssh host command" through the
//     logged-in master of OpenSSH's forwards (output on /dev/null), and next
//     to a bare libssh client reading it on one thread ("libssh alone": what
//     the protocol library costs by itself);
//   - the latency of one remote command ("true") on an open session.
// Each row runs its sides side by side: a round is one transfer of every side,
// back to back, the order turning round by round, 16 rounds a row
// (VORLINTH_SSH_BENCH_ROUNDS). Every side's processor time is counted on one
// clock, the scheduler's nanosecond count of each thread (schedstat): our
// session and runtime threads, OpenSSH's ssh process, the bare client's
// thread; the sshd's time for each side ("server") the same way. The ratios
// are ours to OpenSSH's over all rounds (in brackets the lowest and highest
// single round); a command's throughput leaves out what "true" costs the same
// side (for OpenSSH also the start of its process).
//
// Figures, Release, ratio ours/OpenSSH, three whole runs in a row, load of the
// machine (15 cores shared with other work) noted:
//
// The clock. Before: our threads in 10 ms ticks, OpenSSH's forward from /proc
// ticks, OpenSSH's cat as children's rusage less a median login, libssh alone
// as thread rusage, each side's transfers in a block of its own (4 rounds).
// After: the one clock above, rounds side by side (old library for both).
//   client CPU per MB  cat      1.24 1.54 1.33 (load 8.4-9.2) -> 1.11 1.07 1.11 (load 7.1-11.9)
//                      download 0.85 0.82 0.81              -> 0.88 0.90 0.80
//                      http     0.92 0.86 0.86              -> 0.86 0.90 0.85
//                      upload   0.92 1.02 0.89              -> 0.93 0.85 0.87
//   throughput         cat      1.04 1.01 0.89 -> 1.10 1.04 1.06, download 0.67 0.74 0.89 -> 0.70 0.84 0.79,
//                      http     0.59 0.88 0.87 -> 0.77 0.73 0.71, upload   1.11 1.08 1.41 -> 1.37 1.26 1.40
// (another three before, load 7.0-7.7: cat 1.45 1.31 0.80.) On the one clock
// libssh alone spends 0.69-0.70 of OpenSSH's client per MB (1.28-1.31 ms,
// OpenSSH 1.84-1.87), and the old program gives 1.16-1.33 ms (0.75-0.94) on
// this machine too: the library leaves room; the 2.0-2.16 ms of earlier runs
// do not come back.
//
// The whole-output reader on the session thread (a terminal's writer, a
// remote command's collector, here a reader that copies each piece once,
// as those do, take what arrives while they wait), runs interleaved with the
// "after" above:
//   cat CPU per MB 1.11 1.07 1.11 -> 0.78 0.79 0.78 (ours 2.00-2.07 -> 1.35-1.42 ms per MB),
//   cat throughput 1.10 1.04 1.06 -> 1.03 0.98 0.91; the forward rows, whose
//   path this does not take, stay within their spread (download CPU 0.80-0.90
//   -> 0.80-0.85, http 0.85-0.90 -> 0.87-0.88, upload 0.85-0.93 -> 0.84-0.93).
//
// The window topped up at half of its 2 MiB, not every 128 KiB (one adjust
// per MB, as OpenSSH's):
//   cat CPU per MB 0.78 0.79 0.78 -> 0.70 0.69 0.69 (ours 1.27-1.28 ms),
//   cat throughput 1.03 0.98 0.91 -> 1.14 1.03 0.97;
//   download 0.80-0.85 -> 0.77-0.81, http 0.87-0.88 -> 0.80-0.85, upload 0.84-0.93 -> 0.86-0.93;
//   download throughput 0.79-0.81 -> 0.69-0.75, http 0.73-0.80 -> 0.71-0.78.
//
// The relays' 8 KiB buffers in place of 32 KiB (forwards only):
//   CPU per MB download 0.77-0.81 -> 0.80-0.81, http 0.80-0.85 -> 0.82-0.87, upload 0.86-0.93 -> 0.92-0.96;
//   throughput download 0.69-0.75 -> 0.67-0.72, http 0.71-0.78 -> 0.70-0.78, upload 1.25-1.42 -> 1.23-1.38.
//
// The first four together, load 7.5-13.4:
//   client CPU per MB  cat 0.72 0.69 0.72, download 0.78 0.80 0.85, http 0.85 0.89 0.87, upload 0.84 0.84 0.86
//   throughput         cat 1.02 1.08 1.00, download 0.78 0.78 0.84, http 0.76 0.67 0.78, upload 1.23 1.20 1.28
//   server per MB      download ours 2.36 2.36 2.36 / OpenSSH's 2.15 2.17 2.16, http 2.23 2.32 2.37 / 2.15 2.06 2.20,
//                      cat 1.94 2.08 2.10 / 1.99 2.25 2.12, upload 1.54 1.49 1.54 / 1.80 1.72 1.79
// What was left then: a download through a forward (HTTP the same) at
// 0.7-0.85 of OpenSSH's throughput while our client spent less per MB. The
// sshd was busy only 0.79 of a download's time for ours (1.00 for OpenSSH's),
// and a scheduler trace showed why: each 64 MiB transfer ended with the sshd,
// our session thread and the reader all asleep for 42-44 ms, the session
// thread woken first. sshd leaves Nagle's algorithm on for a session without
// a terminal, so the tail of a burst waits in its socket for the
// acknowledgement of what went before, and our kernel held that back for its
// delayed-acknowledgement timer (40 ms) with nothing going back to carry it.
//
// The acknowledgement sent at once before the session thread sleeps on input
// it took (OpenSSH's client meets the same wait in some rounds, less often),
// before -> after, runs interleaved, load 3.1-4.3:
//   client CPU per MB  cat      0.72 0.71 0.72 -> 0.80 0.80 0.79, download 0.78 0.82 0.84 -> 0.83 0.99 0.84,
//                      http     0.85 0.80 0.81 -> 0.89 0.98 0.91, upload   1.01 0.86 0.94 -> 0.90 1.01 0.99
//   throughput         cat      1.02 0.90 1.00 -> 1.09 1.07 1.32, download 0.80 0.67 0.59 -> 1.24 1.04 0.86,
//                      http     0.61 0.75 0.67 -> 1.14 1.01 0.98, upload   1.24 1.42 1.35 -> 1.88 1.86 1.78
//   server per MB      download ours 2.18 2.00 1.95 / OpenSSH's 2.01 1.58 1.48 -> 2.02 1.76 2.26 / 2.26 1.73 1.80
//   (our MB/s: download 357-387 -> 438-542, http 322-366 -> 504-590; our
//   ms per MB: download 1.27-1.38 -> 1.59-1.65, OpenSSH's 1.51-1.78 -> 1.66-1.95)
//
// All of it (this program as it is), three whole runs in a row, load 4.0-4.6:
//   client CPU per MB  cat 0.76 0.76 0.76, download 0.92 0.87 0.88, http 0.92 0.86 0.90, upload 0.94 0.92 0.94
//   throughput         cat 1.18 1.03 0.99, download 1.04 1.10 0.98, http 1.10 1.03 1.03, upload 1.93 1.80 1.85
//   server per MB      download ours 1.92 1.90 2.12 / OpenSSH's 1.76 1.98 1.93, cat 2.05 2.44 2.15 / 2.30 2.40 2.09
//   libssh alone (cat) CPU per MB 0.73 0.67 0.73, throughput 1.43 1.44 1.29
// (three runs in a row just before, load 3.1-3.8: CPU per MB cat 0.81-0.82,
// download 0.84-0.92, http 0.88-0.99, upload 0.90-0.93; throughput cat 1.05
// 0.94 0.98, download 1.09 1.16 1.09, http 1.30 1.05 1.20, upload 1.82-2.01.)
//
// What is left. The sshd is what limits the forward rows now: busy all of a
// download's time for both clients, it gives the throughput, and a round
// goes to whichever client it spends less on; a single round swings
// 0.6-2.4 either way (OpenSSH's client meeting the 40 ms wait, other work
// on the machine), a whole row of 16 rounds 0.86-1.24 (download) and
// 0.98-1.30 (http) over the nine runs above; a row under 1.0 is one where
// the sshd spent more per MB on ours (download 2.12 against 1.93 ms in the
// last run). perf of the two sshd sessions
// over 2 s of alternating downloads: kernel 45.7% of its time for ours
// against 43.0%, its own code and libcrypto 49.7% against 52.1%, waking the
// reader of its socket 2.4% against 5.5% (before: 7.6% against 3.2%). Our
// session thread still switches out about 2,600 times a second against
// OpenSSH's client's 750 (sshd: 47 against 38): libssh reads at most 4 KiB
// a poll and so empties the socket and sleeps, where OpenSSH's client finds
// data waiting. The plain channel download stays about even with OpenSSH's
// (0.94-1.32 over nine runs, 0.90-1.02 before) where libssh alone reaches
// 1.27-1.52 on the same sshd, which spends about as much per MB on either
// (ours 2.05-2.44 ms, libssh alone's 2.22-2.33 in the last three runs). A
// scheduler trace of one of our rounds shows no wait in it: 111 ms from
// the command sent to its result (600 MB/s), our session thread asleep 34 ms
// of it, the sshd busy all of it (sharing a core with the "head" it reads
// from). Single rounds run 0.6-2.9 of OpenSSH's either way; what makes the
// slow ones of ours slow is not found.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <libssh/callbacks.h>
#include <libssh/libssh.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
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

// The processor time one task (a thread) has run, in seconds: the
// scheduler's own count in nanoseconds, the first field of its schedstat.
// Every side is counted on this one clock, whether the thread is ours,
// OpenSSH's or the bare libssh client's; the tick counts of /proc's stat
// (10 ms a thread) and rusage's rounding are left alone.
double task_cpu_seconds(const std::string& task) {
    std::ifstream in(task + "/schedstat");
    std::uint64_t nanoseconds = 0;
    in >> nanoseconds;
    return static_cast<double>(nanoseconds) / 1e9;
}

// The same summed over the threads of a process (a /proc folder) whose names
// `counted` takes.
template <class Counted>
double tasks_cpu_seconds(const std::string& process, Counted counted) {
    double total = 0;
    const std::string folder = process + "/task";
    DIR* tasks = ::opendir(folder.c_str());
    if (tasks == nullptr) return 0;
    while (const dirent* entry = ::readdir(tasks)) {
        if (entry->d_name[0] == '.') continue;
        const std::string task = folder + "/" + entry->d_name;
        std::ifstream comm(task + "/comm");
        std::string name;
        std::getline(comm, name);
        if (counted(name)) total += task_cpu_seconds(task);
    }
    ::closedir(tasks);
    return total;
}

// The threads that carry our channels and forwards: the session threads and
// the runtime's.
double our_cpu_seconds() {
    return tasks_cpu_seconds("/proc/self",
                             [](const std::string& name) { return name == "vorlinth-hop" || name == "vorlinth-ssh"; });
}

// Every thread of OpenSSH's client process (it has one).
double process_cpu_seconds(pid_t pid) {
    return tasks_cpu_seconds("/proc/" + std::to_string(pid), [](const std::string&) { return true; });
}

// The loopback sshd's processor time: its listener and the session
// processes it started for each client. Only the session of the client that
// transfers works meanwhile, so the difference around a transfer is what the
// server spent on that client.
double server_cpu_seconds() {
    std::map<pid_t, pid_t> parents;
    std::vector<pid_t> servers;
    DIR* processes = ::opendir("/proc");
    if (processes == nullptr) return 0;
    while (const dirent* entry = ::readdir(processes)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string line;
        std::getline(stat, line);
        const auto open = line.find('(');
        const auto close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 4 >= line.size()) continue;
        const pid_t pid = std::atoi(entry->d_name);
        parents[pid] = std::atoi(line.c_str() + close + 4);  // after ") S "
        if (line.compare(open + 1, close - open - 1, "sshd") == 0) servers.push_back(pid);
    }
    ::closedir(processes);
    double total = 0;
    for (const pid_t server : servers) {
        pid_t up = server;
        for (int depth = 0; depth < 8 && up > 1 && up != ::getpid(); ++depth)
            up = parents.contains(up) ? parents[up] : 0;
        if (up == ::getpid()) total += process_cpu_seconds(server);
    }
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

// A reader that keeps what it reads, as the terminal's events and a remote
// command's output do: each piece of standard output it is handed on the
// session's thread copied once (into one buffer, over and over), as the
// channel copies what it hands out itself into the reader's chunk; and
// counted.
struct KeepingReader final : ChunkTaker {
    std::uint64_t total = 0;
    std::vector<char> kept = std::vector<char>(64 * 1024);

    void count(const ChannelChunk& chunk) {
        if (!chunk.extended) total += chunk.bytes.size();
    }
    std::size_t take(bool extended, std::string_view bytes) override {
        const auto size = bytes.size();
        if (extended) return size;
        total += size;
        while (!bytes.empty()) {
            const auto n = std::min(bytes.size(), kept.size());
            std::memcpy(kept.data(), bytes.data(), n);
            bytes.remove_prefix(n);
        }
        return size;
    }
};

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
        // The same process is the master of the commands OpenSSH runs for
        // the plain channel row, so that they, like ours, run on a session
        // that is already logged in.
        openssh = std::make_unique<test_support::ChildProcess>(std::vector<std::string>{
            "ssh", "-N", "-o", "BatchMode=yes", "-o", "StrictHostKeyChecking=no", "-o", "UserKnownHostsFile=/dev/null",
            "-o", "ExitOnForwardFailure=yes", "-o", "ControlMaster=yes", "-o", "ControlPath=" + control_path(), "-F",
            "/dev/null", "-i", sshd.user_key_path().string(), "-p", std::to_string(sshd.port()), "-L",
            to(openssh_pump, pump.port()), "-L", to(openssh_http, http_port), sshd.user() + "@127.0.0.1"});
        if (!test_support::wait_for_port(openssh_pump) || !test_support::wait_for_port(openssh_http)) {
            throw std::runtime_error("ssh -L did not start");
        }
        if (!test_support::run_process({"ssh", "-F", "/dev/null", "-o", "ControlPath=" + control_path(), "-O", "check",
                                        sshd.user() + "@127.0.0.1"})
                 .ok()) {
            throw std::runtime_error("ssh's control socket did not answer");
        }
    }

    ~Setup() {
        ours_pump.reset();
        ours_http.reset();
        if (hop) hop->close();
    }

    SshCommandHandle handle() const { return SshCommandHandle::of(*hop, std::chrono::seconds(15)); }

    // Our side of the plain channel download: a command's output read off a
    // session channel, as a terminal or a remote command reads it (what
    // arrives while the reader waits taken on the session's thread). The
    // bytes of its standard output, none when it could not run.
    std::optional<std::uint64_t> command_ours(const std::string& command) {
        auto run = [&]() -> asio::awaitable<std::optional<std::uint64_t>> {
            auto channel = co_await SshChannel::open_session(handle(), "opening a command channel");
            if (!channel) co_return std::nullopt;
            if (!co_await (*channel)->request_exec(command, "starting a remote command")) co_return std::nullopt;
            KeepingReader reader;
            ChannelChunk chunk;
            while (true) {
                auto got = co_await (*channel)->read_chunk_into(chunk, CancellationToken{}, &reader);
                if (!got) co_return std::nullopt;
                if (!*got) break;
                reader.count(chunk);
            }
            co_return reader.total;
        };
        return wait(runtime, run());
    }

    // The control socket of OpenSSH's master process.
    std::string control_path() const { return (dir / "openssh-control").string(); }

    // OpenSSH's side: "ssh host command" through the master's control socket
    // (the master opens the channel and writes the output to the descriptor
    // it is handed, /dev/null here; ours drops what it reads too), the shell
    // replaced by ssh. Without the master it would log in itself, which
    // fails here: it has neither the key nor a known host.
    test_support::ProcessResult openssh_command(const std::string& command) const {
        const std::string ssh = "exec ssh -F /dev/null -o ControlPath='" + control_path() + "' -o BatchMode=yes " +
                                sshd.user() + "@127.0.0.1 '" + command + "' > /dev/null";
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

// One side of a row: its transfer (the bytes it moved, 0 for a failure), its
// processor time so far (seconds), and the seconds of each transfer's wall
// time that are not the transfer itself.
struct Contender {
    Side side;
    std::function<std::uint64_t()> transfer;
    std::function<double()> cpu;
    double overhead = 0;
};

// What one side of a row moved and spent, in total and round by round.
struct Tally {
    std::uint64_t bytes = 0;
    double seconds = 0;
    double cpu_seconds = 0;
    double server_cpu_seconds = 0;
    std::vector<double> megabytes_per_second;
    std::vector<double> cpu_ms_per_megabyte;
};

// Each row's sides, in the order they were added.
std::vector<std::pair<std::string, std::map<Side, Tally>>> rows;

std::map<Side, Tally>& row(const std::string& kind) {
    for (auto& [name, sides] : rows)
        if (name == kind) return sides;
    return rows.emplace_back(kind, std::map<Side, Tally>{}).second;
}

// Runs the sides of one row side by side: each of the benchmark's iterations
// is a round of one transfer of every side, back to back, and the order turns
// round by round, so that a load that comes and goes on the machine falls on
// every side alike.
void compare(benchmark::State& state, const std::string& kind, std::vector<Contender> contenders) {
    auto& sides = row(kind);
    std::size_t round = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < contenders.size(); ++i) {
            auto& contender = contenders[(i + round) % contenders.size()];
            const double server_before = server_cpu_seconds();
            const double cpu_before = contender.cpu();
            const auto started = Clock::now();
            const auto moved = contender.transfer();
            const double seconds = std::chrono::duration<double>(Clock::now() - started).count() - contender.overhead;
            const double cpu = contender.cpu() - cpu_before;
            const double server = server_cpu_seconds() - server_before;
            if (moved == 0) {
                state.SkipWithError((std::string(side_name(contender.side)) + ": transfer failed").c_str());
                return;
            }
            auto& tally = sides[contender.side];
            const double megabytes = static_cast<double>(moved) / 1e6;
            tally.bytes += moved;
            tally.seconds += seconds;
            tally.cpu_seconds += cpu;
            tally.server_cpu_seconds += server;
            tally.megabytes_per_second.push_back(megabytes / seconds);
            tally.cpu_ms_per_megabyte.push_back(cpu * 1000 / megabytes);
        }
        ++round;
    }
}

// Our side and OpenSSH's of a row, with the processor time of our threads and
// of OpenSSH's process.
Contender ours(std::function<std::uint64_t()> transfer, double overhead = 0) {
    return {Ours, std::move(transfer), our_cpu_seconds, overhead};
}
Contender openssh(std::function<std::uint64_t()> transfer, double overhead = 0) {
    return {OpenSsh, std::move(transfer), [] { return process_cpu_seconds(setup().openssh->pid()); }, overhead};
}

Setup* instance = nullptr;

Setup& setup() {
    if (instance == nullptr) instance = new Setup();
    return *instance;
}

void BM_Download(benchmark::State& state) {
    auto& s = setup();
    compare(state, "download 64 MiB",
            {ours([&] { return download(s.ours_pump->port(), pump_bytes); }),
             openssh([&] { return download(s.openssh_pump, pump_bytes); })});
}

void BM_Upload(benchmark::State& state) {
    auto& s = setup();
    compare(state, "upload 64 MiB",
            {ours([&] { return upload(s.ours_pump->port(), pump_bytes); }),
             openssh([&] { return upload(s.openssh_pump, pump_bytes); })});
}

std::uint64_t http_file(std::uint16_t port) {
    const auto got = http_get(port, "/file.bin");
    return got > http_file_bytes ? got : 0;
}

void BM_HttpFetch50MB(benchmark::State& state) {
    auto& s = setup();
    compare(state, "http 50 MB",
            {ours([&] { return http_file(s.ours_http->port()); }), openssh([&] { return http_file(s.openssh_http); })});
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
// A channel's callbacks for as long as this lives. Freed before the server's
// close arrived, a channel stays in its session until then, and the callbacks
// of a run that has returned must not be called with it.
class AttachedCallbacks {
public:
    AttachedCallbacks(ssh_channel channel, ssh_channel_callbacks callbacks) : channel_(channel), callbacks_(callbacks) {
        ssh_add_channel_callbacks(channel_, callbacks_);
    }
    ~AttachedCallbacks() { ssh_remove_channel_callbacks(channel_, callbacks_); }
    AttachedCallbacks(const AttachedCallbacks&) = delete;
    AttachedCallbacks& operator=(const AttachedCallbacks&) = delete;

private:
    ssh_channel channel_;
    ssh_channel_callbacks callbacks_;
};

// The plain channel download read by the protocol library alone: a blocking
// libssh session on the benchmark's thread, its data callback counting and
// dropping each packet's bytes (no copy, no other thread), the window as
// libssh keeps it: what the protocol library costs by itself.
class BareLibsshClient {
public:
    explicit BareLibsshClient(const Setup& s) : session_(ssh_new()) {
        int port = s.sshd.port();
        const std::string cipher = "chacha20-poly1305@openssh.com";  // OpenSSH's choice and ours
        const bool process_config = false;  // no ssh_config of this machine's or anybody's
        ssh_options_set(session_.get(), SSH_OPTIONS_PROCESS_CONFIG, &process_config);
        ssh_options_set(session_.get(), SSH_OPTIONS_HOST, "127.0.0.1");
        ssh_options_set(session_.get(), SSH_OPTIONS_PORT, &port);
        ssh_options_set(session_.get(), SSH_OPTIONS_USER, s.sshd.user().c_str());
        ssh_options_set(session_.get(), SSH_OPTIONS_KNOWNHOSTS, "/dev/null");
        ssh_options_set(session_.get(), SSH_OPTIONS_GLOBAL_KNOWNHOSTS, "/dev/null");
        ssh_options_set(session_.get(), SSH_OPTIONS_CIPHERS_C_S, cipher.c_str());
        ssh_options_set(session_.get(), SSH_OPTIONS_CIPHERS_S_C, cipher.c_str());
        ssh_key raw_key = nullptr;
        if (ssh_connect(session_.get()) != SSH_OK ||
            ssh_pki_import_privkey_file(s.sshd.user_key_path().c_str(), nullptr, nullptr, nullptr, &raw_key) !=
                SSH_OK) {
            throw std::runtime_error("libssh could not connect");
        }
        const std::unique_ptr<ssh_key_struct, KeyFree> key(raw_key);
        if (ssh_userauth_publickey(session_.get(), nullptr, key.get()) != SSH_AUTH_SUCCESS) {
            throw std::runtime_error("libssh could not log in");
        }
    }

    // The bytes of the command's standard output, none when it could not run.
    std::optional<std::uint64_t> run(const std::string& command) {
        const std::unique_ptr<ssh_channel_struct, ChannelFree> channel(ssh_channel_new(session_.get()));
        std::uint64_t total = 0;
        ssh_channel_callbacks_struct callbacks{};
        callbacks.userdata = &total;
        callbacks.channel_data_function = [](ssh_session, ssh_channel, void*, std::uint32_t length, int is_stderr,
                                             void* counted) {
            if (is_stderr == 0) *static_cast<std::uint64_t*>(counted) += length;
            return static_cast<int>(length);
        };
        ssh_callbacks_init(&callbacks);
        const AttachedCallbacks attached(channel.get(), &callbacks);
        if (ssh_channel_open_session(channel.get()) != SSH_OK ||
            ssh_channel_request_exec(channel.get(), command.c_str()) != SSH_OK) {
            return std::nullopt;
        }
        while (ssh_channel_is_eof(channel.get()) == 0 && ssh_channel_is_closed(channel.get()) == 0) {
            if (ssh_channel_poll_timeout(channel.get(), 10000, 0) == SSH_ERROR) return std::nullopt;
        }
        ssh_channel_close(channel.get());
        return total;
    }

private:
    std::unique_ptr<ssh_session_struct, SessionFree> session_;
};

// The plain channel download: a remote command's 64 MiB of output, read by
// our client, by OpenSSH's and by libssh alone. Each runs its commands on a
// session that is logged in already, and its throughput leaves out what a
// command without output costs it (the median of three runs of "true";
// OpenSSH's includes the start of its process): all count the transfer alone.
void BM_CatDownload(benchmark::State& state) {
    auto& s = setup();
    BareLibsshClient bare(s);
    const auto run_on = [&](Side side, const std::string& command) -> std::optional<std::uint64_t> {
        switch (side) {
            case Ours:
                return s.command_ours(command);
            case OpenSsh:
                // The remote command's exit status (head's) says that it wrote them all.
                if (!s.openssh_command(command).ok()) return std::nullopt;
                return command == "true" ? 0 : pump_bytes;
            default:
                return bare.run(command);
        }
    };
    const auto fixed_cost = [&](Side side) {
        std::vector<double> seconds;
        for (int i = 0; i < 3; ++i) {
            const auto started = Clock::now();
            if (run_on(side, "true") != 0u) state.SkipWithError("the command \"true\" failed");
            seconds.push_back(std::chrono::duration<double>(Clock::now() - started).count());
        }
        std::sort(seconds.begin(), seconds.end());
        return seconds[1];
    };
    const auto transfer = [&](Side side) {
        return [&, side]() -> std::uint64_t {
            return run_on(side, cat_command(pump_bytes)) == pump_bytes ? pump_bytes : 0;
        };
    };
    compare(state, "cat 64 MiB",
            {ours(transfer(Ours), fixed_cost(Ours)), openssh(transfer(OpenSsh), fixed_cost(OpenSsh)),
             {LibsshAlone, transfer(LibsshAlone), [] { return task_cpu_seconds("/proc/thread-self"); },
              fixed_cost(LibsshAlone)}});
}

void BM_RemoteCommand(benchmark::State& state) {
    auto& s = setup();
    for (auto _ : state) {
        auto result = wait(s.runtime, run_remote_command(s.handle(), "true", 4096, CancellationToken{}));
        if (!result || result->exit_status != 0u) state.SkipWithError("remote command failed");
    }
}

// The lowest and highest ratio of `side` to OpenSSH's among the rounds of a
// row, of the figures `of(tally)`.
template <class Of>
std::pair<double, double> round_range(const std::map<Side, Tally>& sides, Side side, Of of) {
    const auto& mine = of(sides.at(side));
    const auto& theirs = of(sides.at(OpenSsh));
    std::vector<double> ratios;
    for (std::size_t i = 0; i < std::min(mine.size(), theirs.size()); ++i)
        ratios.push_back(mine[i] / theirs[i]);
    if (ratios.empty()) return {0, 0};
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    return {*low, *high};
}

// The rounds of each row: VORLINTH_SSH_BENCH_ROUNDS (1 for the run among the
// tests), else `fallback`.
int rounds(int fallback) {
    const char* set = std::getenv("VORLINTH_SSH_BENCH_ROUNDS");
    if (set == nullptr) return fallback;
    const int n = std::atoi(set);
    return n > 0 ? n : fallback;
}

void print_rows() {
    std::printf("\n%-16s %-13s %9s %9s %9s %7s %8s %13s %8s %13s\n", "row", "side", "MB/s", "ms/MB", "server", "rounds",
                "ratio", "(rounds)", "ratio", "(rounds)");
    for (const auto& [kind, sides] : rows) {
        if (!sides.contains(OpenSsh)) continue;
        const auto& theirs = sides.at(OpenSsh);
        const double their_speed = static_cast<double>(theirs.bytes) / 1e6 / theirs.seconds;
        const double their_cpu = theirs.cpu_seconds * 1000 / (static_cast<double>(theirs.bytes) / 1e6);
        for (const auto& [side, tally] : sides) {
            const double megabytes = static_cast<double>(tally.bytes) / 1e6;
            const double speed = megabytes / tally.seconds;
            const double cpu = tally.cpu_seconds * 1000 / megabytes;
            std::printf("%-16s %-13s %9.1f %9.2f %9.2f %7zu", kind.c_str(), side_name(side), speed, cpu,
                        tally.server_cpu_seconds * 1000 / megabytes, tally.cpu_ms_per_megabyte.size());
            if (side != OpenSsh) {
                const auto speeds = round_range(sides, side, [](const Tally& t) { return t.megabytes_per_second; });
                const auto cpus = round_range(sides, side, [](const Tally& t) { return t.cpu_ms_per_megabyte; });
                std::printf(" %8.2f  (%.2f-%.2f) %8.2f  (%.2f-%.2f)", speed / their_speed, speeds.first, speeds.second,
                            cpu / their_cpu, cpus.first, cpus.second);
            }
            std::printf("\n");
        }
    }
    std::printf(
        "\nms/MB: the client's processor time per MB; server: the sshd's for that client\n"
        "ratio: ours (or libssh alone) to OpenSSH's, MB/s and then CPU per MB, over all rounds (in brackets the "
        "lowest and highest of single rounds)\n");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const int transfers = rounds(16);
    const auto add = [](const char* name, void (*run)(benchmark::State&), int iterations) {
        benchmark::RegisterBenchmark(name, run)->Iterations(iterations)->UseRealTime()->Unit(benchmark::kMillisecond);
    };
    add("BM_Download", BM_Download, transfers);
    add("BM_Upload", BM_Upload, transfers);
    add("BM_HttpFetch50MB", BM_HttpFetch50MB, transfers);
    add("BM_CatDownload", BM_CatDownload, transfers);
    add("BM_RemoteCommand", BM_RemoteCommand, 20);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    print_rows();
    delete instance;
    return 0;
}
