#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <asio/co_spawn.hpp>
#include <asio/experimental/as_tuple.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/use_future.hpp>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "test_support/ports.hpp"
#include "vorlinth_ssh/channels/byte_channel.hpp"
#include "vorlinth_ssh/channels/listening_forward.hpp"

namespace vorlinth_ssh::testing {

inline SshError channel_failure(std::string text) {
    ProtocolError error;
    error.text = std::move(text);
    return SshError::connection(std::move(error));
}

// Opens "channels" as plain TCP connections to 127.0.0.1 and the requested
// port, so a forward can be tested without an SSH session. Ports in
// `refused` fail like a channel the server refused.
class FakeOpener final : public ChannelOpener {
public:
    asio::awaitable<std::expected<std::unique_ptr<ByteChannel>, SshError>> open_direct_tcpip(
        DirectTcpipRequest request) override {
        {
            std::lock_guard guard(mutex_);
            requests_.push_back(request);
        }
        if (refused.contains(request.port)) {
            co_return std::unexpected(channel_failure("channel open refused"));
        }
        asio::ip::tcp::socket socket(co_await asio::this_coro::executor);
        auto [ec] = co_await socket.async_connect({asio::ip::make_address("127.0.0.1"), request.port},
                                                  asio::experimental::as_tuple(asio::use_awaitable));
        if (ec) co_return std::unexpected(channel_failure(ec.message()));
        co_return std::make_unique<TcpByteChannel>(std::move(socket));
    }

    std::vector<DirectTcpipRequest> requests() const {
        std::lock_guard guard(mutex_);
        return requests_;
    }

    std::set<std::uint16_t> refused;

private:
    mutable std::mutex mutex_;
    std::vector<DirectTcpipRequest> requests_;
};

// A blocking loopback socket with a receive time-out, for raw protocol cases.
class RawClient {
public:
    // A `receive_window` (bytes) keeps the client's receive buffer that small.
    explicit RawClient(std::uint16_t port, int receive_window = 0) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (receive_window > 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receive_window, sizeof receive_window);
        timeval timeout{5, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient() {
        if (fd_ >= 0) ::close(fd_);
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return connected_; }
    void send(const std::string& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            auto n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return;
            done += static_cast<std::size_t>(n);
        }
    }
    void shutdown_write() { ::shutdown(fd_, SHUT_WR); }
    // Up to `count` bytes; fewer at the end of the stream or the time-out.
    std::string receive(std::size_t count) {
        std::string bytes;
        char buffer[65536];
        while (bytes.size() < count) {
            auto n = ::recv(fd_, buffer, std::min(sizeof buffer, count - bytes.size()), 0);
            if (n <= 0) break;
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
        return bytes;
    }
    std::string receive_all() { return receive(SIZE_MAX); }

private:
    int fd_ = -1;
    bool connected_ = false;
};

// A loopback TCP server on its own thread. Each connection first gets
// `greeting`, then everything it sends is echoed back until it ends.
class EchoServer {
public:
    explicit EchoServer(std::string greeting = {}, std::uint16_t port = 0) : greeting_(std::move(greeting)) {
        auto listener = test_support::listen_loopback(port);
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
    std::uint16_t port() const { return port_; }

private:
    void serve() {
        while (true) {
            int fd = ::accept(listen_fd_, nullptr, nullptr);
            if (fd < 0) return;
            workers_.emplace_back([this, fd] {
                ::send(fd, greeting_.data(), greeting_.size(), MSG_NOSIGNAL);
                char buffer[65536];
                while (true) {
                    auto n = ::recv(fd, buffer, sizeof buffer, 0);
                    if (n <= 0) break;
                    std::size_t done = 0;
                    while (done < static_cast<std::size_t>(n)) {
                        auto w = ::send(fd, buffer + done, static_cast<std::size_t>(n) - done, MSG_NOSIGNAL);
                        if (w <= 0) break;
                        done += static_cast<std::size_t>(w);
                    }
                }
                ::close(fd);
            });
        }
    }

    std::string greeting_;
    int listen_fd_ = -1;
    std::uint16_t port_ = 0;
    std::thread thread_;
    std::vector<std::thread> workers_;
};

inline std::expected<ForwardHandle, SshError> start(Runtime& runtime, std::shared_ptr<ChannelOpener> opener,
                                                    ForwardSpec spec, ListeningForwardOptions options = {}) {
    // The future needs a default-constructible value.
    auto started = [&]() -> asio::awaitable<std::optional<std::expected<ForwardHandle, SshError>>> {
        co_return co_await start_listening_forward(runtime, std::move(opener), std::move(spec), options);
    };
    return std::move(*asio::co_spawn(runtime.io(), started(), asio::use_future).get());
}

// Polls `condition` for up to five seconds.
template <class Condition>
bool eventually(Condition condition) {
    for (int i = 0; i < 500; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

}  // namespace vorlinth_ssh::testing
