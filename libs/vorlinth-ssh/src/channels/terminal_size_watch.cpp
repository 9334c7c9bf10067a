/*
 * Carries the latest terminal size from a sender to a receiver through one shared state guarded by
 * a mutex. A stored size replaces the one before it and raises a version, which the receiver
 * compares with the version it last saw, so sizes sent in a quick burst collapse into the newest.
 * A receiver that finds nothing new parks a callback in the state; a new size, the sender's end or
 * a cancelled stop token then wakes it to look again.
 */
#include <functional>
#include <mutex>

#include "../hand_off.hpp"
#include "vorlinth_ssh/channels/terminal_io.hpp"

namespace vorlinth_ssh {
namespace detail {

struct SizeWatchState {
    std::mutex mutex;
    TerminalSize size;
    std::uint64_t version = 0;
    bool sender_alive = true;
    // There is room for one parked callback, so only one changed() may be waiting on a state at a
    // time.
    std::function<void()> waiter;

    // Takes the callback out under the lock but calls it after release, so whatever it resumes can
    // lock the same mutex.
    void notify() {
        std::function<void()> waiting;
        {
            std::lock_guard lock(mutex);
            waiting = std::exchange(waiter, nullptr);
        }
        if (waiting) waiting();
    }
};

namespace {

// Parks the awaiting coroutine until notify() (or a check that is already
// true under the lock) lets it look again. False when the caller was
// cancelled meanwhile.
asio::awaitable<bool> wait_for_change(std::shared_ptr<SizeWatchState> state, std::function<bool()> ready) {
    return hand_off<bool>(
        [state = std::move(state), ready = std::move(ready)](HandOff<bool> hand) {
            {
                std::lock_guard lock(state->mutex);
                // Checking and parking under one lock leaves no gap in which a send could go
                // unnoticed and the coroutine sleep on.
                if (!ready()) {
                    state->waiter = [hand] { hand(true); };
                    return;
                }
            }
            hand(true);
        },
        false);
}

}  // namespace
}  // namespace detail

TerminalSizeSender::~TerminalSizeSender() {
    hang_up();
}

TerminalSizeSender& TerminalSizeSender::operator=(TerminalSizeSender&& other) noexcept {
    if (this != &other) {
        hang_up();
        state_ = std::move(other.state_);
    }
    return *this;
}

void TerminalSizeSender::hang_up() {
    if (!state_) return;
    {
        std::lock_guard lock(state_->mutex);
        state_->sender_alive = false;
    }
    state_->notify();
    state_.reset();
}

void TerminalSizeSender::send(TerminalSize size) const {
    if (!state_) return;
    {
        std::lock_guard lock(state_->mutex);
        state_->size = size;
        ++state_->version;
    }
    state_->notify();
}

// Unlike send(), a size equal to the stored one is dropped: publishing 80x24 over 80x24 returns
// false and wakes nobody.
bool TerminalSizeSender::publish(TerminalSize size) const {
    if (!state_) return false;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->size == size) return false;
        state_->size = size;
        ++state_->version;
    }
    state_->notify();
    return true;
}

TerminalSizeReceiver::TerminalSizeReceiver(std::shared_ptr<detail::SizeWatchState> state) : state_(std::move(state)) {
    std::lock_guard lock(state_->mutex);
    // The size present at construction counts as seen, so changed() reports only later ones;
    // take() reads it directly.
    seen_ = state_->version;
}

TerminalSize TerminalSizeReceiver::take() {
    std::lock_guard lock(state_->mutex);
    seen_ = state_->version;
    return state_->size;
}

asio::awaitable<std::optional<TerminalSize>> TerminalSizeReceiver::changed(CancellationToken stop) {
    auto state = state_;
    auto registration = stop.on_cancel([state] { state->notify(); });
    while (true) {
        {
            std::lock_guard lock(state->mutex);
            // The version is checked before the sender's end, so a last size sent just before
            // hang-up is still delivered. With version 3 seen, two sends make it 5: one return
            // gives the newest size.
            if (state->version != seen_) {
                seen_ = state->version;
                co_return state->size;
            }
            if (!state->sender_alive) co_return std::nullopt;
        }
        if (stop.is_cancelled()) co_return std::nullopt;
        const std::uint64_t seen = seen_;
        std::function<bool()> ready = [raw = state.get(), seen, stop] {
            return raw->version != seen || !raw->sender_alive || stop.is_cancelled();
        };
        auto waiting = detail::wait_for_change(state, std::move(ready));
        if (!co_await std::move(waiting)) co_return std::nullopt;
    }
}

std::pair<TerminalSizeSender, TerminalSizeReceiver> make_terminal_size_watch(TerminalSize initial) {
    auto state = std::make_shared<detail::SizeWatchState>();
    state->size = initial;
    TerminalSizeReceiver receiver(state);
    return {TerminalSizeSender(std::move(state)), std::move(receiver)};
}

}  // namespace vorlinth_ssh
