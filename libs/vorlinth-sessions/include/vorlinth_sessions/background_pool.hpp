#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <variant>

#include "vorlinth_domain/io_error.hpp"

namespace vorlinth_sessions {

inline constexpr std::size_t kBackgroundQueueJobs = 32;

using BackgroundJob = std::move_only_function<void()>;

namespace detail {
struct BackgroundPoolState;
}

// A few named threads for blocking file and computation work, fed through a
// queue of 32 jobs that a caller never waits on. Jobs run in parallel on the
// threads (one at a time on a pool of one), in submission order. A job that
// throws ends; its thread takes the next one.
class BackgroundPool {
public:
    BackgroundPool(BackgroundPool&&) noexcept = default;
    BackgroundPool& operator=(BackgroundPool&&) noexcept = default;
    BackgroundPool(const BackgroundPool&) = delete;
    // The threads run what is queued, then end; nothing waits for them.
    ~BackgroundPool();

    // Queues the job without waiting. Refused (the job dropped unrun):
    // "background queue is full" (would block) while 32 jobs wait,
    // "background workers stopped" (broken pipe) when no thread is left.
    std::expected<void, vorlinth_domain::IoError> try_submit(BackgroundJob job) const;

private:
    friend std::expected<BackgroundPool, vorlinth_domain::IoError> start_background_pool(const std::string& name,
                                                                                         std::size_t threads);
    explicit BackgroundPool(std::shared_ptr<detail::BackgroundPoolState> state) : state_(std::move(state)) {}

    std::shared_ptr<detail::BackgroundPoolState> state_;
};

// Starts `threads` detached threads named "<name>-0", "<name>-1", ... Fails
// with a thread's start error (the threads already started then end).
std::expected<BackgroundPool, vorlinth_domain::IoError> start_background_pool(const std::string& name,
                                                                              std::size_t threads);

// Where a pool is started on first use and kept: the running pool, or the
// text of the error that kept it from starting. Set once.
class BackgroundPoolSlot {
public:
    BackgroundPoolSlot() = default;
    BackgroundPoolSlot(const BackgroundPoolSlot&) = delete;

private:
    friend std::expected<void, vorlinth_domain::IoError> submit_background_job(BackgroundPoolSlot& slot,
                                                                               const std::string& name,
                                                                               std::size_t threads, BackgroundJob job);
    std::once_flag started_;
    std::variant<std::monostate, BackgroundPool, std::string> pool_;
};

// Starts the slot's pool on first use, then queues the job without waiting.
// A pool that failed to start refuses every job with its start error's text.
std::expected<void, vorlinth_domain::IoError> submit_background_job(BackgroundPoolSlot& slot, const std::string& name,
                                                                    std::size_t threads, BackgroundJob job);

// The process-wide pools, never stopped (their threads end with the
// process): "vorlinth-io", 2 threads, for saving files, sending reports and
// writing exports; "vorlinth-cpu", 1 thread, for expensive computation (the
// app lock's password check).
std::expected<void, vorlinth_domain::IoError> submit_io_job(BackgroundJob job);
std::expected<void, vorlinth_domain::IoError> submit_cpu_job(BackgroundJob job);

}  // namespace vorlinth_sessions
