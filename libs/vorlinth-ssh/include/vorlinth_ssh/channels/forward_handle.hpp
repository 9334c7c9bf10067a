#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "vorlinth_ssh/cancellation.hpp"
#include "vorlinth_ssh/channels/forward_spec.hpp"
#include "vorlinth_ssh/channels/forward_stats.hpp"
#include "vorlinth_ssh/ssh_error.hpp"

namespace vorlinth_ssh {

// The end of a forward's background task, set once by the task.
class ForwardTaskResult {
public:
    void set(std::expected<void, SshError> result);
    bool is_set() const;
    std::expected<void, SshError> wait() const;
    // None when the task has not ended within `timeout`.
    std::optional<std::expected<void, SshError>> wait_for(std::chrono::milliseconds timeout) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::optional<std::expected<void, SshError>> result_;
};

// A running forward. Dropping the handle stops the forward; its task then
// winds down by itself.
class ForwardHandle {
public:
    ForwardHandle(std::string address, std::uint16_t port, ForwardKind kind, CancellationToken stop,
                  std::shared_ptr<ForwardStats> stats, std::shared_ptr<ForwardTaskResult> task);
    ForwardHandle(ForwardHandle&& other) noexcept;
    ForwardHandle& operator=(ForwardHandle&& other) noexcept;
    ~ForwardHandle();

    // Local and dynamic: the IP the listener is bound to. Remote: the bind
    // host as given.
    const std::string& address() const { return address_; }
    // Local and dynamic: the port bound. Remote: the effective server port.
    std::uint16_t port() const { return port_; }
    ForwardKind kind() const { return kind_; }
    const CancellationToken& stop() const { return *stop_; }
    const std::shared_ptr<ForwardStats>& stats() const { return stats_; }

    // True when the task has ended, for any reason. Never blocks.
    bool is_finished() const;
    // Waits for the task's end and gives its result.
    std::expected<void, SshError> wait() const;
    std::optional<std::expected<void, SshError>> wait_for(std::chrono::milliseconds timeout) const;

private:
    std::string address_;
    std::uint16_t port_ = 0;
    ForwardKind kind_ = ForwardKind::Local;
    std::optional<CancellationToken> stop_;
    std::shared_ptr<ForwardStats> stats_;
    std::shared_ptr<ForwardTaskResult> task_;
};

// A copy of the forward's counters and its latest connection error.
ForwardStatsSnapshot forward_error(const ForwardHandle& handle);

}  // namespace vorlinth_ssh
