/*
 * Keeps one processor busy with spinning threads and moves another process's threads onto it, so
 * that they have to compete for its time. The loops run from construction until the destructor
 * sets the stop flag they share.
 */
#include "test_support/busy_processor.hpp"

#include <pthread.h>
#include <sched.h>

#include <cerrno>
#include <filesystem>
#include <string>

namespace test_support {
namespace {

// The highest processor this thread may run on: with 0, 2 and 5 allowed it is 5. Falls back to 0
// when the mask cannot be read.
int last_allowed_processor() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0) return 0;
    int last = 0;
    for (int i = 0; i < CPU_SETSIZE; ++i)
        if (CPU_ISSET(i, &allowed)) last = i;
    return last;
}

cpu_set_t only(int processor) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(processor, &set);
    return set;
}

}  // namespace

BusyProcessor::BusyProcessor(int loops) : processor_(last_allowed_processor()) {
    for (int i = 0; i < loops; ++i) {
        loops_.emplace_back([this] {
            const cpu_set_t set = only(processor_);
            pthread_setaffinity_np(pthread_self(), sizeof(set), &set);
            while (!stop_.load(std::memory_order_relaxed)) {
            }
        });
    }
}

BusyProcessor::~BusyProcessor() {
    // Must come before the joins, which would otherwise wait forever.
    stop_ = true;
    for (std::thread& loop : loops_)
        loop.join();
}

// sched_setaffinity moves a single thread, so each one listed under /proc is moved by itself.
bool BusyProcessor::pin(pid_t pid) const {
    const cpu_set_t set = only(processor_);
    std::error_code error;
    std::filesystem::directory_iterator tasks("/proc/" + std::to_string(pid) + "/task", error);
    if (error) return false;
    bool all = true;
    for (const auto& task : tasks) {
        const pid_t tid = static_cast<pid_t>(std::stol(task.path().filename().string()));
        // A thread that ended meanwhile is no longer there to move.
        if (sched_setaffinity(tid, sizeof(set), &set) != 0 && errno != ESRCH) all = false;
    }
    return all;
}

}  // namespace test_support
