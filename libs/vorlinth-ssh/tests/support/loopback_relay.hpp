#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

namespace vorlinth_ssh::testing {

// Serves one connection on a loopback port of its own: sends `preamble`,
// then copies bytes both ways between the client and 127.0.0.1:server_port
// on a thread of the test, so that the test also sees the client's socket
// as the kernel keeps it.
class LoopbackRelay {
public:
    explicit LoopbackRelay(std::uint16_t server_port, std::string preamble = {});
    ~LoopbackRelay();
    LoopbackRelay(const LoopbackRelay&) = delete;
    LoopbackRelay& operator=(const LoopbackRelay&) = delete;

    std::uint16_t port() const { return port_; }
    // TCP segments sent to the client that it has not acknowledged yet; none
    // before the client came.
    std::optional<std::uint32_t> unacknowledged() const;

private:
    void serve(std::uint16_t server_port, std::string preamble);

    int listen_fd_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<int> client_{-1};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace vorlinth_ssh::testing
