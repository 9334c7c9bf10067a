/*
 * Gives chain tests three real sshd servers, a listener that never answers, and helpers to connect
 * through them. The servers and their known_hosts file are static and last for the whole suite, so
 * their logs grow from test to test, and a check has to compare counts instead of looking for a
 * first match. `hop` and `hop_to` build the options, `chain` connects them, and `run` executes a
 * command in the session. The last two block on coroutines run by `runtime_`, which is new for
 * each test.
 */
#pragma once

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "test_support/ports.hpp"
#include "test_support/sshd.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_ssh/chain/connect_chain.hpp"
#include "vorlinth_ssh/channels/remote_command.hpp"

namespace vorlinth_ssh::testing {

// A loopback port whose connections the kernel completes but nobody answers:
// an SSH server that never sends its banner.
class SilentListener {
public:
    SilentListener() {
        auto listener = test_support::listen_loopback();
        // ADD_FAILURE is used because the fatal assertions return from the function and do not
        // compile in a constructor.
        if (listener.fd < 0) ADD_FAILURE() << "cannot listen on loopback";
        fd_ = listener.fd;
        port_ = listener.port;
    }
    ~SilentListener() { ::close(fd_); }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    std::uint16_t port() const { return port_; }
    // True once a connection is waiting, within `timeout`.
    bool wait_for_connection(std::chrono::milliseconds timeout) const {
        // A listening socket turns readable when a completed connection waits in its queue.
        // Nothing accepts it here, so the client has a TCP connection and hears nothing.
        pollfd poll_fd{fd_, POLLIN, 0};
        return ::poll(&poll_fd, 1, static_cast<int>(timeout.count())) > 0;
    }

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

// Counts matches that do not overlap: "aa" in "aaaa" is found at 0 and 2, which gives 2. `needle`
// must not be empty, or the search would never move on.
inline std::size_t occurrences(const std::string& text, const std::string& needle) {
    std::size_t count = 0;
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size()))
        ++count;
    return count;
}

// Three sshd instances, each with its own host key, shared by a test suite;
// one known_hosts file holds all three keys, so every hop is checked strictly.
class ChainServers : public ::testing::Test {
protected:
    static constexpr std::chrono::milliseconds connect_timeout{std::chrono::seconds(10)};

    static void SetUpTestSuite() {
        // Without sshd the array stays empty, which is what SetUp tests in order to skip.
        if (!test_support::SshdServer::available()) return;
        files_ = std::make_unique<test_support::TempDir>();
        std::ofstream known_hosts(known_hosts_path());
        for (auto& server : servers_) {
            server = std::make_unique<test_support::SshdServer>();
            // The servers share one address, so the entries use the bracketed form with the port
            // to tell their keys apart.
            known_hosts << "[127.0.0.1]:" << server->port() << ' ' << server->host_public_key() << '\n';
        }
    }
    static void TearDownTestSuite() {
        for (auto& server : servers_)
            server.reset();
        files_.reset();
    }
    void SetUp() override {
        if (!servers_[0]) GTEST_SKIP() << "sshd is not installed";
    }

    static std::filesystem::path known_hosts_path() { return files_->path() / "known_hosts"; }
    static test_support::SshdServer& server(std::size_t index) { return *servers_[index]; }

    // A hop to `port` under its own host record, logging in with `key`.
    static SshConnectOptions hop(std::string name, std::uint16_t port, std::filesystem::path key) {
        SshConnectOptions options;
        // Each call makes a new id, so two hops to the same server count as different hosts, while
        // a copy of the options keeps its id and counts as a repeat.
        options.host.id = vorlinth_domain::Uuid::new_v4();
        options.host.name = std::move(name);
        options.host.address = "127.0.0.1";
        options.host.port = port;
        options.host.username = servers_[0]->user();
        options.login = LoginMethod{LoginMethod::PrivateKey{std::move(key), std::nullopt}};
        return options;
    }
    static SshConnectOptions hop_to(std::size_t index) {
        return hop("hop-" + std::to_string(index + 1), server(index).port(), server(index).user_key_path());
    }

    template <class Awaitable>
    auto wait(Awaitable awaitable) {
        // Rethrows what the coroutine throws. It must not be called on a thread that `runtime_`
        // needs to finish the work.
        return asio::co_spawn(runtime_.io(), std::move(awaitable), asio::use_future).get();
    }

    std::expected<SshSession, SshError> chain(std::vector<SshConnectOptions> hops, CancellationToken cancel = {},
                                              std::chrono::milliseconds timeout = connect_timeout) {
        return wait(connect_chain(runtime_, std::move(hops), timeout, known_hosts_path(), std::move(cancel),
                                  HostKeyPolicy::Strict, AgentEndpoints{}));
    }

    std::expected<RemoteCommandOutput, SshError> run(const SshSession& session, std::string command) {
        return wait(run_remote_command(SshCommandHandle::of(session), std::move(command), 4096, CancellationToken{}));
    }

    // Waits until `needle` appears `count` times in the server's log.
    static bool wait_for_count(const test_support::SshdServer& server, const std::string& needle, std::size_t count) {
        // The server writes its log in its own time, so this polls for up to 10 s. More than
        // `count` matches also pass.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (occurrences(server.log(), needle) < count) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    Runtime runtime_;

private:
    static inline std::array<std::unique_ptr<test_support::SshdServer>, 3> servers_;
    static inline std::unique_ptr<test_support::TempDir> files_;
};

}  // namespace vorlinth_ssh::testing
