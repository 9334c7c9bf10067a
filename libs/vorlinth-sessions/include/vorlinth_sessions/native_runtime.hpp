#pragma once

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <chrono>
#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "vorlinth_sessions/oneshot.hpp"
#include "vorlinth_sessions/sessions_error.hpp"
#include "vorlinth_sessions/task_handle.hpp"

namespace vorlinth_sessions {

// Every thread of the runtime, worker and blocking alike, carries this name.
inline constexpr const char* kNativeThreadName = "vorlinth-native";
// How long shutdown waits for running tasks before it abandons them.
inline constexpr std::chrono::milliseconds kNativeShutdownLimit{500};
// Blocking threads start as blocking jobs need them, up to this many.
inline constexpr std::size_t kMaxBlockingThreads = 64;

// The processors this process may run on; none when that can't be read.
std::optional<unsigned> available_parallelism();

// Worker threads for a processor count: the count clamped to 2 to 4; 2 when
// it is unknown (or 0).
std::size_t native_worker_count(std::optional<unsigned> processors);

// How a shutdown ended.
struct NativeShutdown {
    // Threads still busy when the time limit passed, left running: the
    // process must end without running static destructors
    // (end_process_after_shutdown), which they might still use.
    std::size_t abandoned_threads = 0;
};

namespace detail {
struct NativeRuntimeCore;
}

// The desktop's shared asynchronous runtime: worker threads for the session
// tasks (sockets, pipes, timers through Asio) and blocking threads for work
// that must not hold a worker (a device's open, an elevation prompt). Created
// once at start, shut down once at the end; nothing may be spawned after.
class NativeRuntime {
public:
    NativeRuntime(NativeRuntime&&) noexcept;
    NativeRuntime& operator=(NativeRuntime&&) = delete;
    NativeRuntime(const NativeRuntime&) = delete;
    // Shuts down with the usual time limit when that was not done yet.
    ~NativeRuntime();

    std::size_t worker_count() const;
    // The executor of the worker threads (for tasks a task starts itself).
    asio::any_io_executor executor() const;

    // Starts a task on a strand of its own; RuntimeStopped after shutdown.
    std::expected<TaskHandle, SessionsError> spawn(asio::awaitable<void> task) const;
    // Runs `job` on a blocking thread; RuntimeStopped after shutdown. A job
    // that throws ends; its thread goes on.
    std::expected<void, SessionsError> spawn_blocking(std::move_only_function<void()> job) const;

    // An executor whose work items run as blocking jobs, for a library that
    // hands its blocking step to an executor (a serial port's open). Work
    // given to it after shutdown is dropped unrun.
    asio::any_io_executor blocking_executor() const;

    // Runs `job` on a blocking thread and waits for its result without
    // holding a worker; RuntimeStopped after shutdown or when the job ended
    // without a result (it threw, or the runtime stopped before it ran).
    template <class Job, class Result = std::invoke_result_t<Job&>>
    asio::awaitable<std::expected<Result, SessionsError>> run_blocking(Job job) const {
        auto channel = oneshot<Result>();
        auto result = std::move(channel.second);
        auto started = spawn_blocking(
            [reply = std::move(channel.first), job = std::move(job)]() mutable { reply.send(std::invoke(job)); });
        if (!started) co_return std::unexpected(started.error());
        auto answer = co_await result.receive();
        if (!answer) co_return std::unexpected(SessionsError::of(SessionsError::Kind::RuntimeStopped));
        co_return std::move(*answer);
    }

    // Stops the runtime: for the first half of `limit` the queued work runs
    // out (aborted tasks reach their end), then what is still queued or
    // suspended is dropped and running tasks get the rest of `limit` to
    // return from what they are doing; threads still busy then are
    // abandoned. Later spawns fail with RuntimeStopped.
    NativeShutdown shutdown(std::chrono::milliseconds limit = kNativeShutdownLimit);

private:
    friend std::expected<NativeRuntime, SessionsError> build_native_runtime(std::size_t workers);
    explicit NativeRuntime(std::shared_ptr<detail::NativeRuntimeCore> core) : core_(std::move(core)) {}

    std::shared_ptr<detail::NativeRuntimeCore> core_;
};

// Starts the runtime with `workers` worker threads; no blocking thread starts
// before the first blocking job. Fails (RuntimeStart) when a thread can't be
// started.
std::expected<NativeRuntime, SessionsError> build_native_runtime(
    std::size_t workers = native_worker_count(available_parallelism()));

// Ends the process at once with `status`, after flushing the standard
// streams, and without static destructors or exit handlers: the last step of
// the desktop's shutdown, when runtime or pool threads may still be running.
[[noreturn]] void end_process_after_shutdown(int status);

}  // namespace vorlinth_sessions
