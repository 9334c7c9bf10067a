#pragma once

#include <chrono>
#include <cstdint>

namespace test_support {

// A TCP port on 127.0.0.1 that was free a moment ago, picked at random
// outside the kernel's ephemeral range: a port the kernel hands out for
// port 0 or for an outgoing connection's source could be taken by another
// test program between this call and the server's bind, and a stranger's
// connections would then land on this test's listener (or the reverse).
std::uint16_t free_loopback_port();

// The ports free_loopback_port draws from, [first, last]: below the
// ephemeral range (or above it when it starts too low to leave room).
struct PortRange {
    std::uint16_t first = 0;
    std::uint16_t last = 0;
};
PortRange unclaimed_port_range(PortRange ephemeral);

// A listening TCP socket on 127.0.0.1 (port 0: one the kernel picks), with
// the port it got; fd is -1 when it could not be set up.
struct LoopbackListener {
    int fd = -1;
    std::uint16_t port = 0;
};
LoopbackListener listen_loopback(std::uint16_t port = 0, int backlog = 16);

// A blocking TCP connection to 127.0.0.1:port, or -1.
int connect_loopback(std::uint16_t port);

// Polls 127.0.0.1:port until a connection succeeds or the time-out passes.
bool wait_for_port(std::uint16_t port, std::chrono::milliseconds timeout = std::chrono::seconds(10));

}  // namespace test_support
