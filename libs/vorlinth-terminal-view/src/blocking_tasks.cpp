/*
 * Runs each job on a thread of its own, kept in a list that a mutex guards; a thread that cannot
 * start is reported as false.
 */
#include "vorlinth_terminal_view/blocking_tasks.hpp"

#include <pthread.h>

#include <system_error>

namespace vorlinth_terminal_view {

ThreadPerTask::ThreadPerTask(std::string name) : name_(std::move(name)) {}

// The jthreads join as they go.
ThreadPerTask::~ThreadPerTask() = default;

bool ThreadPerTask::spawn_blocking(std::function<void()> job) {
    const std::lock_guard lock(mutex_);
    try {
        // Linux thread names hold at most 15 bytes before the terminator.
        threads_.emplace_back([job = std::move(job), name = name_.substr(0, 15)] {
            pthread_setname_np(pthread_self(), name.c_str());
            job();
        });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

}  // namespace vorlinth_terminal_view
