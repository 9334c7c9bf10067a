/*
 * Keeps the earliest requested repaint time under a mutex and wakes the owner when a request moves
 * it forward. The consumer polls with take_due, which clears a deadline once it has passed.
 */
#include "ui_toolkit/repaint.hpp"

namespace ui_toolkit {

void RepaintSignal::request_at(Clock::time_point when) {
    std::function<void()> wake;
    {
        std::lock_guard lock(mutex_);
        if (deadline_ && *deadline_ <= when) return;  // an earlier request covers this one
        deadline_ = when;
        wake = waker_;
    }
    // Called on a copy after the lock is released, so a waker may call back into this object
    // without deadlocking.
    if (wake) wake();
}

void RepaintSignal::set_waker(std::function<void()> waker) {
    std::lock_guard lock(mutex_);
    waker_ = std::move(waker);
}

std::optional<RepaintSignal::Clock::time_point> RepaintSignal::deadline() const {
    std::lock_guard lock(mutex_);
    return deadline_;
}

bool RepaintSignal::take_due(Clock::time_point now) {
    std::lock_guard lock(mutex_);
    if (!deadline_ || *deadline_ > now) return false;
    deadline_.reset();
    return true;
}

}  // namespace ui_toolkit
