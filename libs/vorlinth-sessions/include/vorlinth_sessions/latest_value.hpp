#pragma once

#include <asio/awaitable.hpp>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "vorlinth_sessions/detail/wait_list.hpp"
#include "vorlinth_ssh/cancellation.hpp"

namespace vorlinth_sessions {

// A terminal's size travels through the SSH core's own size watch
// (vorlinth_ssh::make_terminal_size_watch), which every terminal transport
// reads; this channel carries any other value whose newest state alone
// matters (the folder a browser wants listed next).

namespace detail {

template <class T>
struct LatestValueState {
    explicit LatestValueState(T initial) : value(std::move(initial)) {}

    std::mutex mutex;
    WaitList receiver_waits;
    T value;
    std::uint64_t version = 0;
    bool sender_alive = true;
    bool receiver_alive = true;
};

}  // namespace detail

template <class T>
class LatestValueSender;
template <class T>
class LatestValueReceiver;
template <class T>
std::pair<LatestValueSender<T>, LatestValueReceiver<T>> latest_value_channel(T initial);

// Publishes values; each replaces the one before, taken or not. Dropping it
// tells the receiver that no more will come.
template <class T>
class LatestValueSender {
public:
    LatestValueSender(LatestValueSender&&) noexcept = default;
    LatestValueSender& operator=(LatestValueSender&&) = delete;
    LatestValueSender(const LatestValueSender&) = delete;
    ~LatestValueSender() {
        if (!state_) return;
        detail::WakingLock lock(state_->mutex);
        state_->sender_alive = false;
        state_->receiver_waits.wake_all(lock);
    }

    void send(T value) const {
        detail::WakingLock lock(state_->mutex);
        // The value it replaces is left in `value` and goes after the lock.
        using std::swap;
        swap(state_->value, value);
        ++state_->version;
        state_->receiver_waits.wake_all(lock);
    }

    // Changes the value in place, in one locked step with the version.
    template <class Change>
    void modify(Change&& change) const {
        detail::WakingLock lock(state_->mutex);
        change(state_->value);
        ++state_->version;
        state_->receiver_waits.wake_all(lock);
    }

    // A copy of the value as it stands.
    T current() const {
        std::lock_guard lock(state_->mutex);
        return state_->value;
    }

    bool has_receiver() const {
        std::lock_guard lock(state_->mutex);
        return state_->receiver_alive;
    }

private:
    friend std::pair<LatestValueSender<T>, LatestValueReceiver<T>> latest_value_channel<T>(T initial);
    explicit LatestValueSender(std::shared_ptr<detail::LatestValueState<T>> state) : state_(std::move(state)) {}

    std::shared_ptr<detail::LatestValueState<T>> state_;
};

// Reads the newest value and waits for one newer than it last took. It
// starts with the initial value already taken.
template <class T>
class LatestValueReceiver {
public:
    LatestValueReceiver(LatestValueReceiver&&) noexcept = default;
    LatestValueReceiver& operator=(LatestValueReceiver&&) = delete;
    LatestValueReceiver(const LatestValueReceiver&) = delete;
    ~LatestValueReceiver() {
        if (!state_) return;
        std::lock_guard lock(state_->mutex);
        state_->receiver_alive = false;
    }

    // The newest value, marked as taken.
    T take() {
        std::lock_guard lock(state_->mutex);
        seen_ = state_->version;
        return state_->value;
    }

    // A copy of the newest value, leaving it untaken.
    T current() const {
        std::lock_guard lock(state_->mutex);
        return state_->value;
    }

    // The newest value not taken yet, waiting for one; none once the sender
    // is gone and every value was taken, or when `stop` fires or the task is
    // cancelled first.
    asio::awaitable<std::optional<T>> changed(vorlinth_ssh::CancellationToken stop = {}) {
        auto state = state_;
        auto waiting = detail::WaitList::until<std::optional<T>>(
            state, state->mutex, state->receiver_waits, std::move(stop), [this]() -> std::optional<std::optional<T>> {
                if (state_->version != seen_) {
                    seen_ = state_->version;
                    return std::optional<std::optional<T>>(std::in_place, state_->value);
                }
                if (state_->sender_alive) return std::nullopt;
                return std::optional<std::optional<T>>(std::in_place, std::nullopt);
            });
        auto received = co_await std::move(waiting);
        if (!received) co_return std::nullopt;
        co_return std::move(*received);
    }

private:
    friend std::pair<LatestValueSender<T>, LatestValueReceiver<T>> latest_value_channel<T>(T initial);
    explicit LatestValueReceiver(std::shared_ptr<detail::LatestValueState<T>> state) : state_(std::move(state)) {}

    std::shared_ptr<detail::LatestValueState<T>> state_;
    std::uint64_t seen_ = 0;
};

template <class T>
std::pair<LatestValueSender<T>, LatestValueReceiver<T>> latest_value_channel(T initial) {
    auto state = std::make_shared<detail::LatestValueState<T>>(std::move(initial));
    return {LatestValueSender<T>(state), LatestValueReceiver<T>(state)};
}

}  // namespace vorlinth_sessions
