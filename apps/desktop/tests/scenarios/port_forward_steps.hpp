#pragma once

// Steps of the port-forward scenario: bytes sent through a local port and
// read back (the SSH library's tests' echo server answers at the far end).
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "../../../../libs/vorlinth-ssh/tests/channels/forward_test_support.hpp"
#include "test_support/ports.hpp"

namespace vorlinth_desktop::port_forward_steps {

// Connects to 127.0.0.1:`port`, sends `bytes` (from a thread of its own, so
// a long message cannot fill both directions' buffers) and reads until as
// many came back, the peer ended, or 30 seconds passed without a byte. What
// came back; empty when the connection was refused.
inline std::string round_trip(std::uint16_t port, const std::string& bytes) {
    const int fd = test_support::connect_loopback(port);
    if (fd < 0) return {};
    std::thread writer([fd, &bytes] {
        for (std::size_t done = 0; done < bytes.size();) {
            const auto w = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (w <= 0) return;
            done += static_cast<std::size_t>(w);
        }
    });
    std::string back;
    char buffer[16384];
    while (back.size() < bytes.size()) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 30000) <= 0) break;
        const auto n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        back.append(buffer, static_cast<std::size_t>(n));
    }
    // A writer still blocked (the far end stopped reading) returns now.
    ::shutdown(fd, SHUT_RDWR);
    writer.join();
    ::close(fd);
    return back;
}

// Whether anything accepts connections on 127.0.0.1:`port` now.
inline bool port_open(std::uint16_t port) {
    const int fd = test_support::connect_loopback(port);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

}  // namespace vorlinth_desktop::port_forward_steps
