#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

namespace vorlinth_desktop {

// A file the window saves, written by a thread of its own. A save syncs the
// file and its backup to the disk, which a slow or busy disk makes take
// seconds; the window goes on drawing meanwhile. Only the latest content
// matters: a write queued while another runs replaces any still waiting, so
// a burst of saves is written at most twice. `Result` is what one write
// gives (its success or its error).
template <class Result>
class LatestWriter {
public:
    // One write: it builds, serialises and writes the content it holds.
    using Write = std::function<Result()>;
    struct Outcome {
        // The number `queue` gave the write.
        std::uint64_t save = 0;
        Result result;
    };

    LatestWriter() = default;
    // Writes what is still queued, then ends (the thread's stop).
    ~LatestWriter() = default;
    LatestWriter(const LatestWriter&) = delete;
    LatestWriter& operator=(const LatestWriter&) = delete;

    // Its number, counted from 1.
    std::uint64_t queue(Write write) {
        std::uint64_t save = 0;
        {
            std::lock_guard lock(mutex_);
            save = ++queued_;
            pending_ = Pending{save, std::move(write)};
            // Started on the first save: an app that never saves has no
            // thread to stop.
            if (!thread_.joinable()) thread_ = std::jthread([this](std::stop_token stop) { run(std::move(stop)); });
        }
        changed_.notify_all();
        return save;
    }
    // Called on the writer's thread after each write, so that the window
    // takes in the outcome without waiting for input.
    void set_waker(std::function<void()> waker) {
        std::lock_guard lock(mutex_);
        waker_ = std::move(waker);
    }
    // The outcomes of the writes ended since the last call, in order.
    std::vector<Outcome> take_outcomes() {
        std::lock_guard lock(mutex_);
        return std::exchange(outcomes_, {});
    }
    // The number of the last write queued.
    std::uint64_t last_queued() const {
        std::lock_guard lock(mutex_);
        return queued_;
    }
    // Until nothing waits to be written or is being written.
    void wait() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !pending_ && !writing_; });
    }

private:
    struct Pending {
        std::uint64_t save = 0;
        Write write;
    };

    void run(std::stop_token stop) {
        std::unique_lock lock(mutex_);
        for (;;) {
            // A stop still writes what waits: the last change before the
            // program ends is not lost.
            changed_.wait(lock, stop, [this] { return pending_.has_value(); });
            if (!pending_) return;
            Pending next = std::move(*pending_);
            pending_.reset();
            writing_ = true;
            lock.unlock();
            Outcome outcome{.save = next.save, .result = next.write()};
            lock.lock();
            writing_ = false;
            outcomes_.push_back(std::move(outcome));
            const auto waker = waker_;
            lock.unlock();
            changed_.notify_all();
            if (waker) waker();
            lock.lock();
        }
    }

    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    std::optional<Pending> pending_;
    std::uint64_t queued_ = 0;
    bool writing_ = false;
    std::vector<Outcome> outcomes_;
    std::function<void()> waker_;
    // Last: it stops and joins before the state above it goes.
    std::jthread thread_;
};

}  // namespace vorlinth_desktop
