#pragma once

#include <condition_variable>
#include <mutex>

namespace test_support {

// Where a thread waits while the test holds the gate: a person who has not
// answered yet, until the test lets the answer through.
class Gate {
public:
    void hold() {
        std::lock_guard lock(mutex_);
        held_ = true;
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            held_ = false;
        }
        opened_.notify_all();
    }
    // Returns at once while open; otherwise once released.
    void pass() {
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [&] { return !held_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool held_ = false;
};

}  // namespace test_support
