#pragma once

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <memory>

namespace vorlinth_sessions {

namespace detail {
struct TaskState;
}

// A task running on its own strand. Dropping the handle leaves the task
// running; abort() stops it at the wait it is in (every wait of this
// library, and Asio's own operations, end at once with a cancellation), and
// it ends there unless it ignores that.
class TaskHandle {
public:
    TaskHandle() = default;

    // Safe from any thread, also after the task ended.
    void abort() const;
    // True once the task has ended (or when the handle holds no task).
    bool is_finished() const;

private:
    friend TaskHandle spawn_task(const asio::any_io_executor& executor, asio::awaitable<void> task);
    explicit TaskHandle(std::shared_ptr<detail::TaskState> state) : state_(std::move(state)) {}

    std::shared_ptr<detail::TaskState> state_;
};

// Starts `task` on a new strand of `executor` and returns at once. A failure
// that escapes the task ends it; the thread that ran it goes on.
TaskHandle spawn_task(const asio::any_io_executor& executor, asio::awaitable<void> task);

}  // namespace vorlinth_sessions
