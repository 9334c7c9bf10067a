#include "qt/painting_threads.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace ui_toolkit::qt {
namespace {

// Whether this thread is running a share: a job shared again from inside
// one (a band of a window whose fill is shared by rows) runs on the thread
// that has it, as the kept threads are taken.
thread_local bool in_share = false;

class Sharing {
public:
    Sharing() : was_(in_share) { in_share = true; }
    ~Sharing() { in_share = was_; }
    Sharing(const Sharing&) = delete;
    Sharing& operator=(const Sharing&) = delete;

private:
    bool was_;
};

class PaintingThreads {
public:
    PaintingThreads() {
        // Asked once: glibc reads /sys for every hardware_concurrency(),
        // about 0.9 ms of a frame that fills and copies the whole window.
        const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1U, 4U) - 1;
        for (unsigned i = 0; i < count; ++i)
            threads_.emplace_back([this] { work(); });
    }
    ~PaintingThreads() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        // (the threads are joined as the vector goes)
    }
    PaintingThreads(const PaintingThreads&) = delete;
    PaintingThreads& operator=(const PaintingThreads&) = delete;

    int size() const { return static_cast<int>(threads_.size()) + 1; }

    void run(int shares, const std::function<void(int)>& job) {
        // Tried only outside a share: the thread running one may own it.
        std::unique_lock busy(running_, std::defer_lock);
        if (in_share || shares <= 1 || threads_.empty() || !busy.try_lock()) {
            for (int i = 0; i < shares; ++i)
                job(i);
            return;
        }
        {
            std::lock_guard lock(mutex_);
            job_ = &job;
            next_share_ = 1;
            shares_ = shares;
            left_ = shares - 1;
            ++round_;
        }
        wake_.notify_all();
        const Sharing sharing;
        job(0);
        // Shares no thread has taken yet are walked here too.
        for (;;) {
            int share = 0;
            {
                std::lock_guard lock(mutex_);
                if (next_share_ >= shares_) break;
                share = next_share_++;
            }
            job(share);
            std::lock_guard lock(mutex_);
            --left_;
        }
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return left_ == 0; });
        job_ = nullptr;
    }

private:
    void work() {
        std::uint64_t seen = 0;
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || (round_ != seen && next_share_ < shares_); });
            if (stopping_) return;
            seen = round_;
            while (next_share_ < shares_) {
                const int share = next_share_++;
                const std::function<void(int)>* job = job_;
                lock.unlock();
                {
                    const Sharing sharing;
                    (*job)(share);
                }
                lock.lock();
                if (--left_ == 0) done_.notify_one();
            }
        }
    }

    std::mutex running_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(int)>* job_ = nullptr;
    int next_share_ = 0, shares_ = 0, left_ = 0;
    std::uint64_t round_ = 0;
    bool stopping_ = false;
    std::vector<std::jthread> threads_;
};

PaintingThreads& kept_threads() {
    static PaintingThreads threads;
    return threads;
}

}  // namespace

int painting_threads() {
    return kept_threads().size();
}

void share_painting(int shares, const std::function<void(int)>& job) {
    kept_threads().run(shares, job);
}

}  // namespace ui_toolkit::qt
