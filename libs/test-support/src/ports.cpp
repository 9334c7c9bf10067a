/*
 * Finds loopback TCP ports for test servers and opens, reaches and waits for them. Ports are drawn
 * from outside the kernel's ephemeral range, because the kernel hands out ports inside it to any
 * outgoing connection, which could take one between the choice and the server's own bind.
 */
#include "test_support/ports.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <stdexcept>
#include <thread>

namespace test_support {
namespace {

sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return addr;
}

// Linux's default when the file cannot be read.
constexpr PortRange default_ephemeral{32768, 60999};
// Below this, ports belong to system services more often.
constexpr std::uint16_t lowest_test_port = 10000;
// A smaller gap beside the ephemeral range is not used.
constexpr std::uint16_t room_needed = 2000;
constexpr int attempts = 200;

// Read as unsigned, so that values above 65535 are rejected before they are narrowed to 16 bits.
PortRange ephemeral_range() {
    std::ifstream file("/proc/sys/net/ipv4/ip_local_port_range");
    unsigned first = 0;
    unsigned last = 0;
    if (!(file >> first >> last) || first == 0 || last > 65535 || first > last) return default_ephemeral;
    return {static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(last)};
}

// SO_REUSEADDR is not set, so a port with connections in TIME_WAIT counts as taken too. The answer
// holds for this moment, as the socket is closed again.
bool bindable(std::uint16_t port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in addr = loopback(port);
    const bool ok = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
}

std::uint16_t kernel_picked_port() {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    sockaddr_in addr = loopback(0);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        throw std::runtime_error("bind failed");
    }
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

}  // namespace

// Prefers the ports below the range, then those above: 32768-60999 gives 10000-32767, 1024-60999
// gives 61000-65535, and 1024-65535 leaves neither, which free_loopback_port() tells by a first
// port of 0.
PortRange unclaimed_port_range(PortRange ephemeral) {
    if (ephemeral.first >= lowest_test_port + room_needed)
        return {lowest_test_port, static_cast<std::uint16_t>(ephemeral.first - 1)};
    if (ephemeral.last <= 65535 - room_needed) return {static_cast<std::uint16_t>(ephemeral.last + 1), 65535};
    return {};
}

std::uint16_t free_loopback_port() {
    const auto range = unclaimed_port_range(ephemeral_range());
    if (range.first != 0) {
        thread_local std::mt19937 draw{std::random_device{}()};
        std::uniform_int_distribution<unsigned> pick(range.first, range.last);
        // Random draws make it unlikely that tests running side by side try the same port.
        for (int i = 0; i < attempts; ++i) {
            const auto port = static_cast<std::uint16_t>(pick(draw));
            if (bindable(port)) return port;
        }
    }
    // The ephemeral range leaves no room on this machine: the kernel's pick is
    // still free now, only less sure to stay so.
    return kernel_picked_port();
}

// With port 0 the kernel picks one, and getsockname puts it into the result. The caller has to
// close the descriptor.
LoopbackListener listen_loopback(std::uint16_t port, int backlog) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return {};
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr = loopback(port);
    socklen_t len = sizeof addr;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, backlog) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        close(fd);
        return {};
    }
    return {fd, ntohs(addr.sin_port)};
}

int connect_loopback(std::uint16_t port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in addr = loopback(port);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// A successful probe is closed at once, so the server sees one connection without data. A timeout
// of zero returns false without trying.
bool wait_for_port(std::uint16_t port, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        sockaddr_in addr = loopback(port);
        bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        close(fd);
        if (ok) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}  // namespace test_support
