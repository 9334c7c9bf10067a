#pragma once

#include <condition_variable>
#include <mutex>

namespace vorlinth_sessions::testing {

// Threads meeting at a count, as std::latch does: libstdc++ 12's latch waits
// through a proxy that can miss the last wake-up and leave its waiters hanging.
class CountDown {
public:
    explicit CountDown(int count) : left_(count) {}

    void count_down() {
        std::lock_guard lock(mutex_);
        if (--left_ <= 0) reached_.notify_all();
    }
    void wait() {
        std::unique_lock lock(mutex_);
        reached_.wait(lock, [&] { return left_ <= 0; });
    }
    void arrive_and_wait() {
        count_down();
        wait();
    }

private:
    std::mutex mutex_;
    std::condition_variable reached_;
    int left_;
};

}  // namespace vorlinth_sessions::testing
