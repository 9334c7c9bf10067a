#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

namespace ui_toolkit {

// Repaint requests from any thread, coalesced into one pending deadline; the
// drawing thread waits for it. The waker (set by the platform) interrupts
// that wait and is called only when the deadline moved earlier.
class RepaintSignal {
public:
    using Clock = std::chrono::steady_clock;

    void request() { request_at(Clock::now()); }
    void request_after(std::chrono::duration<double> delay) {
        request_at(Clock::now() + std::chrono::duration_cast<Clock::duration>(delay));
    }
    void request_at(Clock::time_point when);
    void set_waker(std::function<void()> waker);

    // The earliest pending deadline, if any.
    std::optional<Clock::time_point> deadline() const;
    // True when a repaint is due at `now`; the request is then taken.
    bool take_due(Clock::time_point now);

private:
    mutable std::mutex mutex_;
    std::optional<Clock::time_point> deadline_{};
    std::function<void()> waker_{};
};

}  // namespace ui_toolkit
