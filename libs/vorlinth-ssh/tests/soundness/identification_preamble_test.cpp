#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "connect_support.hpp"
#include "support/scripted_ssh_server.hpp"
#include "test_support/ports.hpp"
#include "test_support/temp_dir.hpp"

namespace vorlinth_ssh {
namespace {

using namespace std::chrono_literals;

// Serves one connection: sends `lines` lines of text, then relays to the
// scripted server, whose identification follows them.
class PreambleRelay {
public:
    PreambleRelay(std::uint16_t server_port, int lines) {
        auto listener = test_support::listen_loopback();
        listen_fd_ = listener.fd;
        port_ = listener.port;
        thread_ = std::thread([this, server_port, lines] { serve(server_port, lines); });
    }
    ~PreambleRelay() {
        stop_ = true;
        thread_.join();
        ::close(listen_fd_);
    }
    std::uint16_t port() const { return port_; }

private:
    void serve(std::uint16_t server_port, int lines) {
        pollfd waiting{listen_fd_, POLLIN, 0};
        while (!stop_ && ::poll(&waiting, 1, 50) == 0) {
        }
        if (stop_) return;
        const int client = ::accept(listen_fd_, nullptr, nullptr);
        const int server = test_support::connect_loopback(server_port);
        std::string preamble;
        for (int i = 0; i < lines; ++i)
            preamble += "please wait while the service starts\r\n";
        [[maybe_unused]] auto sent = ::send(client, preamble.data(), preamble.size(), MSG_NOSIGNAL);
        pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        char buffer[16384];
        bool open = true;
        while (open && !stop_) {
            if (::poll(ends, 2, 50) <= 0) continue;
            for (int side = 0; side < 2 && open; ++side) {
                if (ends[side].revents == 0) continue;
                const auto n = ::recv(ends[side].fd, buffer, sizeof buffer, 0);
                open = n > 0 && ::send(ends[1 - side].fd, buffer, static_cast<std::size_t>(n), MSG_NOSIGNAL) == n;
            }
        }
        ::close(client);
        ::close(server);
    }

    int listen_fd_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The relay and the scripted server run in this process, so their sockets
// count too: the count settles once both have seen the connection end.
bool descriptors_return_to(std::size_t expected) {
    for (int i = 0; i < 2000; ++i) {
        if (testing::open_descriptors() == expected) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

TEST(IdentificationPreamble, UpTo1024LinesBeforeTheServersIdentificationAreSkipped) {
    testing::ScriptedSshServer server;
    test_support::TempDir dir;
    Runtime runtime;
    // The runtime's reactor and libssh open descriptors of their own at the
    // first connection and keep them; a count taken right after a connection
    // may still hold its sockets. So: one connection first, then count once
    // its sockets are gone.
    const auto sockets = testing::open_sockets();
    {
        PreambleRelay relay(server.port(), 0);
        auto connected = testing::connect(runtime, dir / "known_hosts", testing::target(relay.port()),
                                          HostKeyPolicy::AcceptNew);
        ASSERT_TRUE(connected) << connected.error().message();
        (*connected)->close();
    }
    for (int i = 0; i < 2000 && testing::open_sockets() != sockets; ++i)
        std::this_thread::sleep_for(10ms);
    const auto descriptors = testing::open_descriptors();
    for (const int lines : {0, 1024, 1025}) {
        {
            PreambleRelay relay(server.port(), lines);
            auto connected = testing::connect(runtime, dir / "known_hosts", testing::target(relay.port()),
                                              HostKeyPolicy::AcceptNew);
            if (lines <= 1024) {
                ASSERT_TRUE(connected) << lines << ": " << connected.error().message();
                (*connected)->close();
            } else {
                ASSERT_FALSE(connected) << lines;
                EXPECT_EQ(connected.error().message(),
                          "SSH connection failed: the server sent more than 1024 lines before its identification");
            }
        }
        EXPECT_TRUE(descriptors_return_to(descriptors))
            << lines << " lines: expected " << descriptors << " descriptors, have:\n"
            << testing::describe_open_descriptors();
    }
}

}  // namespace
}  // namespace vorlinth_ssh
