#pragma once

// Steps of the port-forward scenario: a small echo server on loopback for a
// forward to reach, and bytes sent through a local port and read back.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "test_support/ports.hpp"

namespace vorlinth_desktop::port_forward_steps {

// A loopback TCP server on its own thread that sends back whatever each
// connection sends it, until that connection ends.
class EchoServer {
public:
    EchoServer() {
        const auto listener = test_support::listen_loopback();
        listen_fd_ = listener.fd;
        port_ = listener.port;
        thread_ = std::thread([this] { serve(); });
    }
    ~EchoServer() {
        ::shutdown(listen_fd_, SHUT_RDWR);
        thread_.join();
        ::close(listen_fd_);
        for (auto& worker : workers_)
            worker.join();
    }
    EchoServer(const EchoServer&) = delete;
    EchoServer& operator=(const EchoServer&) = delete;

    bool ok() const { return listen_fd_ >= 0; }
    std::uint16_t port() const { return port_; }

private:
    void serve() {
        while (true) {
            const int fd = ::accept(listen_fd_, nullptr, nullptr);
            if (fd < 0) return;
            workers_.emplace_back([fd] {
                char buffer[16384];
                while (true) {
                    const auto n = ::recv(fd, buffer, sizeof buffer, 0);
                    if (n <= 0) break;
                    for (std::size_t done = 0; done < static_cast<std::size_t>(n);) {
                        const auto w = ::send(fd, buffer + done, static_cast<std::size_t>(n) - done, MSG_NOSIGNAL);
                        if (w <= 0) break;
                        done += static_cast<std::size_t>(w);
                    }
                }
                ::close(fd);
            });
        }
    }

    int listen_fd_ = -1;
    std::uint16_t port_ = 0;
    std::thread thread_;
    std::vector<std::thread> workers_;
};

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
