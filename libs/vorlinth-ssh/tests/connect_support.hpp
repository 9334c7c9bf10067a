#pragma once

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>
#include <filesystem>
#include <string>

#include "vorlinth_ssh/connect.hpp"

namespace vorlinth_ssh::testing {

inline SshConnectOptions target(std::uint16_t port, std::string address = "127.0.0.1") {
    SshConnectOptions options;
    options.host.name = "target";
    options.host.address = std::move(address);
    options.host.port = port;
    options.host.username = "tester";
    return options;
}

using ConnectResult = std::expected<std::unique_ptr<HopSession>, SshError>;

// Runs one connect on the runtime and waits for its result.
inline ConnectResult connect(Runtime& runtime, const std::filesystem::path& known_hosts, SshConnectOptions options,
                             HostKeyPolicy policy, ConnectControl control = {}) {
    return asio::co_spawn(runtime.io(),
                          connect_host(runtime, known_hosts, std::move(options), new_accept_once_flag(policy), policy,
                                       std::move(control)),
                          asio::use_future)
        .get();
}

// The number of open descriptors of this process.
inline std::size_t open_descriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// The number of open sockets of this process.
inline std::size_t open_sockets() {
    std::size_t count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        count += std::filesystem::read_symlink(entry.path(), error).string().starts_with("socket:") ? 1 : 0;
    return count;
}

// What each open descriptor of this process refers to, for failure messages.
inline std::string describe_open_descriptors() {
    std::string listing;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        listing += entry.path().filename().string() + " -> " +
                   std::filesystem::read_symlink(entry.path(), error).string() + "\n";
    }
    return listing;
}

}  // namespace vorlinth_ssh::testing
