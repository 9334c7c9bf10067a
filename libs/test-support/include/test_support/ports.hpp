#pragma once

#include <chrono>
#include <cstdint>

namespace test_support {

// A TCP port on 127.0.0.1 that was free a moment ago (bound to port 0, then closed).
std::uint16_t free_loopback_port();

// Polls 127.0.0.1:port until a connection succeeds or the time-out passes.
bool wait_for_port(std::uint16_t port, std::chrono::milliseconds timeout = std::chrono::seconds(10));

}  // namespace test_support
