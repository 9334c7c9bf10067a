/*
 * Relays one client connection to a local server, with text put in front of the server's own
 * bytes. The constructor opens the port and starts a thread, which waits, connects onward and
 * copies until one side ends or the destructor sets the stop flag.
 */
#include "support/loopback_relay.hpp"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "test_support/ports.hpp"

namespace vorlinth_ssh::testing {

LoopbackRelay::LoopbackRelay(std::uint16_t server_port, std::string preamble) {
    auto listener = test_support::listen_loopback();
    listen_fd_ = listener.fd;
    port_ = listener.port;
    // Started last, since the thread reads the listening socket set above.
    thread_ = std::thread([this, server_port, preamble = std::move(preamble)] { serve(server_port, preamble); });
}

LoopbackRelay::~LoopbackRelay() {
    stop_ = true;
    thread_.join();
    ::close(listen_fd_);
}

std::optional<std::uint32_t> LoopbackRelay::unacknowledged() const {
    tcp_info info{};
    socklen_t size = sizeof info;
    // Without a client the descriptor is -1, so the call fails and yields nullopt.
    if (::getsockopt(client_.load(), IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return std::nullopt;
    return info.tcpi_unacked;
}

void LoopbackRelay::serve(std::uint16_t server_port, std::string preamble) {
    pollfd waiting{listen_fd_, POLLIN, 0};
    // Wakes every 50 ms to notice stop_, so the destructor's join is short.
    while (!stop_ && ::poll(&waiting, 1, 50) == 0) {
    }
    if (stop_) return;
    const int client = ::accept(listen_fd_, nullptr, nullptr);
    const int server = test_support::connect_loopback(server_port);
    [[maybe_unused]] auto sent = ::send(client, preamble.data(), preamble.size(), MSG_NOSIGNAL);
    client_ = client;
    pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    char buffer[16384];
    bool open = true;
    while (open && !stop_) {
        if (::poll(ends, 2, 50) <= 0) continue;
        for (int side = 0; side < 2 && open; ++side) {
            if (ends[side].revents == 0) continue;
            const auto n = ::recv(ends[side].fd, buffer, sizeof buffer, 0);
            // End of stream, an error or a short send on either side ends both directions.
            open = n > 0 && ::send(ends[1 - side].fd, buffer, static_cast<std::size_t>(n), MSG_NOSIGNAL) == n;
        }
    }
    // Withdrawn before the close, so unacknowledged() doesn't pick up a closed descriptor.
    client_ = -1;
    ::close(client);
    ::close(server);
}

}  // namespace vorlinth_ssh::testing
