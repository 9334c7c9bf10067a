#pragma once

#include <asio/awaitable.hpp>
#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "vorlinth_sessions/detail/wait_list.hpp"
#include "vorlinth_ssh/cancellation.hpp"

namespace vorlinth_sessions {

namespace detail {

template <class T>
struct OneShotState {
    std::mutex mutex;
    WaitList receiver_waits;
    std::optional<T> value;
    bool sender_alive = true;
    bool receiver_alive = true;
};

}  // namespace detail

// Why no reply was had.
enum class ReplyMissing : std::uint8_t {
    NotYet,         // the sender may still reply (try_receive only)
    SenderDropped,  // the sender went without a reply
    Stopped,        // the stop token fired (checked before a reply)
    Cancelled,      // the waiting task was cancelled
};

template <class T>
class OneShotSender;
template <class T>
class OneShotReceiver;
template <class T>
std::pair<OneShotSender<T>, OneShotReceiver<T>> oneshot();

// The answering side of a one-shot reply (a dialog's decision). Dropping it
// unanswered tells the receiver that no reply will come.
template <class T>
class OneShotSender {
public:
    OneShotSender(OneShotSender&&) noexcept = default;
    OneShotSender& operator=(OneShotSender&& other) noexcept {
        if (this != &other) {
            hang_up();
            state_ = std::move(other.state_);
        }
        return *this;
    }
    OneShotSender(const OneShotSender&) = delete;
    ~OneShotSender() { hang_up(); }

    // Delivers the reply and uses the sender up; false when the receiver is
    // gone (the value is dropped) or it was used already.
    bool send(T value) {
        if (!state_) return false;
        auto state = std::exchange(state_, nullptr);
        detail::WakingLock lock(state->mutex);
        state->sender_alive = false;
        state->receiver_waits.wake_all(lock);
        if (!state->receiver_alive) return false;
        state->value = std::move(value);
        return true;
    }

    // The receiver went: nobody waits for the reply any more.
    bool is_closed() const {
        if (!state_) return true;
        std::lock_guard lock(state_->mutex);
        return !state_->receiver_alive;
    }

private:
    friend std::pair<OneShotSender<T>, OneShotReceiver<T>> oneshot<T>();
    explicit OneShotSender(std::shared_ptr<detail::OneShotState<T>> state) : state_(std::move(state)) {}

    void hang_up() {
        if (!state_) return;
        detail::WakingLock lock(state_->mutex);
        state_->sender_alive = false;
        state_->receiver_waits.wake_all(lock);
    }

    std::shared_ptr<detail::OneShotState<T>> state_;
};

// The waiting side of a one-shot reply.
template <class T>
class OneShotReceiver {
public:
    OneShotReceiver(OneShotReceiver&&) noexcept = default;
    OneShotReceiver& operator=(OneShotReceiver&&) = delete;
    OneShotReceiver(const OneShotReceiver&) = delete;
    ~OneShotReceiver() {
        if (!state_) return;
        std::optional<T> dropped;
        std::lock_guard lock(state_->mutex);
        state_->receiver_alive = false;
        dropped.swap(state_->value);
    }

    // The reply, or why none came. A stop that has fired wins over a reply
    // that is there at the same moment.
    asio::awaitable<std::expected<T, ReplyMissing>> receive(vorlinth_ssh::CancellationToken stop = {}) {
        auto state = state_;
        auto waiting = detail::WaitList::until<std::expected<T, ReplyMissing>>(
            state, state->mutex, state->receiver_waits, std::move(stop),
            [raw = state.get()]() -> std::optional<std::expected<T, ReplyMissing>> {
                auto taken = take_locked(*raw);
                if (!taken && taken.error() == ReplyMissing::NotYet) return std::nullopt;
                return taken;
            });
        auto received = co_await std::move(waiting);
        if (!received)
            co_return std::unexpected(received.error() == detail::WaitEnd::Stopped ? ReplyMissing::Stopped
                                                                                   : ReplyMissing::Cancelled);
        co_return std::move(*received);
    }

    // The reply if it came.
    std::expected<T, ReplyMissing> try_receive() {
        std::lock_guard lock(state_->mutex);
        return take_locked(*state_);
    }

private:
    friend std::pair<OneShotSender<T>, OneShotReceiver<T>> oneshot<T>();
    explicit OneShotReceiver(std::shared_ptr<detail::OneShotState<T>> state) : state_(std::move(state)) {}

    static std::expected<T, ReplyMissing> take_locked(detail::OneShotState<T>& state) {
        if (state.value) {
            T value = std::move(*state.value);
            state.value.reset();
            return value;
        }
        return std::unexpected(state.sender_alive ? ReplyMissing::NotYet : ReplyMissing::SenderDropped);
    }

    std::shared_ptr<detail::OneShotState<T>> state_;
};

template <class T>
std::pair<OneShotSender<T>, OneShotReceiver<T>> oneshot() {
    auto state = std::make_shared<detail::OneShotState<T>>();
    return {OneShotSender<T>(state), OneShotReceiver<T>(state)};
}

}  // namespace vorlinth_sessions
