#pragma once

#include <chrono>
#include <cstdint>

namespace test_support {

// A TCP port on 127.0.0.1 that was free a moment ago (bound to port 0, then closed).
std::uint16_t free_loopback_port();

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
