#pragma once

#include <asio/awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "vorlinth_ssh/auth/login_method.hpp"
#include "vorlinth_ssh/connect.hpp"

namespace vorlinth_ssh {

// What the host editor shows after one connection test.
struct HostConnectionTestOutcome {
    enum class Kind { Connected, ServerResponded, NewHostKey, ChangedHostKey, Failed };
    Kind kind = Kind::Failed;
    std::uint64_t elapsed_ms = 0;  // Connected, ServerResponded
    std::string fingerprint;       // NewHostKey, ChangedHostKey: "SHA256:…"
    std::string message;           // Failed

    static HostConnectionTestOutcome connected(std::uint64_t ms) { return {Kind::Connected, ms, {}, {}}; }
    static HostConnectionTestOutcome server_responded(std::uint64_t ms) { return {Kind::ServerResponded, ms, {}, {}}; }
    static HostConnectionTestOutcome new_host_key(std::string fp) { return {Kind::NewHostKey, 0, std::move(fp), {}}; }
    static HostConnectionTestOutcome changed_host_key(std::string fp) {
        return {Kind::ChangedHostKey, 0, std::move(fp), {}};
    }
    static HostConnectionTestOutcome failed(std::string text) { return {Kind::Failed, 0, {}, std::move(text)}; }
    bool operator==(const HostConnectionTestOutcome&) const = default;
};

// Written by the test task, read by the GUI on later frames.
struct HostConnectionTestSlot {
    std::mutex mutex;
    std::optional<HostConnectionTestOutcome> outcome;

    std::optional<HostConnectionTestOutcome> get() {
        std::lock_guard guard(mutex);
        return outcome;
    }
};

inline constexpr std::chrono::seconds host_test_connect_timeout{10};
inline constexpr std::chrono::seconds host_test_authentication_limit{10};

// Logs a connected hop in, giving up at the limit or when the token fires.
using HostTestLogin = std::move_only_function<asio::awaitable<std::expected<void, SshError>>(
    HopSession& session, CancellationToken cancel, std::chrono::seconds limit)>;

HostConnectionTestOutcome classify_host_test_result(const std::expected<void, SshError>& result,
                                                    std::uint64_t elapsed_ms);

// One attempt to reach the host, log in and leave again. Never changes
// known_hosts: a new or changed server key ends the attempt with its
// fingerprint. Stores the outcome in `slot`, then calls `request_frame`.
asio::awaitable<void> run_host_connection_test(Runtime& runtime, SshConnectOptions host,
                                               std::filesystem::path known_hosts_path, HostTestLogin login,
                                               std::shared_ptr<HostConnectionTestSlot> slot,
                                               std::function<void()> request_frame);

// The same with one of the login methods, as the host editor builds it.
asio::awaitable<void> run_host_connection_test(Runtime& runtime, SshConnectOptions host,
                                               std::filesystem::path known_hosts_path, LoginMethod login,
                                               std::shared_ptr<HostConnectionTestSlot> slot,
                                               std::function<void()> request_frame);

}  // namespace vorlinth_ssh
