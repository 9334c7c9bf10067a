#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "vorlinth_ssh/ssh_error.hpp"

namespace vorlinth_ssh {

// Bytes one relayed connection moved: `sent` from its originator toward the
// target, `received` back to the originator.
struct RelayBytes {
    std::uint64_t sent = 0;
    std::uint64_t received = 0;
};

// How one relayed connection ended: the bytes it carried, and the failure
// that ended it, if one did.
struct ConnectionEnd {
    RelayBytes carried;
    std::optional<SshError> error;

    // A connection that failed before it carried anything.
    static ConnectionEnd failed(SshError error) { return {{}, std::move(error)}; }
};

// A copy of a forward's counters and its latest connection error.
struct ForwardStatsSnapshot {
    std::uint64_t connections = 0;
    std::uint64_t active = 0;
    std::uint64_t failed = 0;
    std::uint64_t bytes_sent = 0;
    std::uint64_t bytes_received = 0;
    std::optional<std::string> last_error;
};

// The accounting of one running forward, shared by its tasks and its handle.
// Counters are plain atomics; only the error text is behind the mutex.
class ForwardStats {
public:
    std::atomic<std::uint64_t> connections{0};
    std::atomic<std::uint64_t> active{0};
    std::atomic<std::uint64_t> failed{0};
    std::atomic<std::uint64_t> bytes_sent{0};
    std::atomic<std::uint64_t> bytes_received{0};

    // A connection was taken on.
    void start_connection();
    // Records how a connection ended: the bytes it carried count whether it
    // ended in order, was stopped or failed; a failure also counts as one.
    void finish_connection(const ConnectionEnd& end);
    void finish_connection(const SshError& error) { finish_connection(ConnectionEnd{{}, error}); }
    // A connection task that failed without a result of its own.
    void finish_connection_task_failure(std::string text);

    std::optional<std::string> last_error() const;
    // Counters first, then the error text: not one consistent instant.
    ForwardStatsSnapshot snapshot() const;

private:
    void record_failure(std::string text);

    mutable std::mutex mutex_;
    std::optional<std::string> last_error_;
};

}  // namespace vorlinth_ssh
