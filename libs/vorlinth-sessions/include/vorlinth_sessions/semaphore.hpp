#pragma once

#include <asio/awaitable.hpp>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>

#include "vorlinth_sessions/detail/wait_list.hpp"
#include "vorlinth_ssh/cancellation.hpp"

namespace vorlinth_sessions {

namespace detail {
struct SemaphoreState;
}

// One unit taken from a semaphore, given back when the permit goes: it may
// travel with the work it stands for (an output event on its way to the GUI)
// and outlive the semaphore's other users.
class Permit {
public:
    // Holds nothing (returns nothing when it goes).
    Permit() = default;
    Permit(Permit&& other) noexcept : state_(std::move(other.state_)) {}
    Permit& operator=(Permit&& other) noexcept;
    Permit(const Permit&) = delete;
    Permit& operator=(const Permit&) = delete;
    ~Permit() { release(); }

private:
    friend class Semaphore;
    explicit Permit(std::shared_ptr<detail::SemaphoreState> state) : state_(std::move(state)) {}
    void release();

    std::shared_ptr<detail::SemaphoreState> state_;
};

// Why no permit was had.
enum class AcquireRefusal : std::uint8_t {
    NoneFree,   // every permit is taken (try_acquire only)
    Closed,     // the semaphore was closed
    Stopped,    // the stop token fired first
    Cancelled,  // the waiting task was cancelled
};

// A counting semaphore that tasks wait on without blocking a thread. Copies
// share the same permits.
class Semaphore {
public:
    explicit Semaphore(std::size_t permits);

    std::expected<Permit, AcquireRefusal> try_acquire() const;
    // Waits for a permit: one as soon as one is given back.
    asio::awaitable<std::expected<Permit, AcquireRefusal>> acquire(vorlinth_ssh::CancellationToken stop = {}) const;
    // Later acquisitions fail with Closed; permits already out still return.
    void close() const;
    std::size_t available() const;

private:
    // Call with the state's mutex held; none while every permit is out.
    static std::optional<std::expected<Permit, AcquireRefusal>> take_locked(
        const std::shared_ptr<detail::SemaphoreState>& state);

    std::shared_ptr<detail::SemaphoreState> state_;
};

}  // namespace vorlinth_sessions
