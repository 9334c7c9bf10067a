/*
 * Runs a coroutine on a strand of its own and hands back a handle that can cancel it or ask
 * whether it has ended, both sides sharing one TaskState.
 */
#include "vorlinth_sessions/task_handle.hpp"

#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/post.hpp>
#include <asio/strand.hpp>
#include <atomic>
#include <exception>

namespace vorlinth_sessions {
namespace detail {

struct TaskState {
    explicit TaskState(asio::strand<asio::any_io_executor> strand) : strand(std::move(strand)) {}

    asio::strand<asio::any_io_executor> strand;
    // Emitted only on the strand, where the task's waits use its slot.
    asio::cancellation_signal abort;
    // Atomic because handles read it from outside the strand.
    std::atomic<bool> finished = false;
};

}  // namespace detail

void TaskHandle::abort() const {
    if (!state_ || state_->finished) return;
    // Only queues the abort; the flag is checked again on the strand because the task may end in
    // between.
    asio::post(state_->strand, [state = state_] {
        if (!state->finished) state->abort.emit(asio::cancellation_type::terminal);
    });
}

bool TaskHandle::is_finished() const {
    return !state_ || state_->finished;
}

TaskHandle spawn_task(const asio::any_io_executor& executor, asio::awaitable<void> task) {
    auto state = std::make_shared<detail::TaskState>(asio::make_strand(executor));
    // The completion handler drops any exception and holds the state, so the signal outlives the
    // task even when the handle is gone.
    asio::co_spawn(
        state->strand, std::move(task),
        asio::bind_cancellation_slot(state->abort.slot(), [state](std::exception_ptr) { state->finished = true; }));
    return TaskHandle(std::move(state));
}

}  // namespace vorlinth_sessions
