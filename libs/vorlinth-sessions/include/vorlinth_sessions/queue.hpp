#pragma once

#include <asio/awaitable.hpp>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <expected>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "vorlinth_sessions/detail/wait_list.hpp"
#include "vorlinth_ssh/cancellation.hpp"

namespace vorlinth_sessions {

// The first-in-first-out queue between any number of senders and one
// receiver that every channel of a session uses: bounded (a terminal's input,
// whose senders are refused when it is full) or unbounded (the events a
// worker sends, which never wait). Sending never blocks; the receiver takes
// values from a frame or waits for them in a task.

// Why a reservation was refused.
enum class ReserveRefusal : std::uint8_t {
    Closed,  // the receiver is gone
    Full,    // fewer slots are free than asked for (or more asked than a bounded queue holds)
};

namespace detail {

template <class T>
struct QueueState {
    explicit QueueState(std::size_t capacity) : capacity(capacity) {}

    struct Slot {
        std::optional<T> value;
        bool abandoned = false;  // reserved, then given up unfilled
    };

    std::mutex mutex;
    WaitList receiver_waits;
    // Filled and reserved slots in queue order; `head` is the number of the front one.
    std::deque<Slot> slots;
    std::uint64_t head = 0;
    const std::size_t capacity;
    bool senders_alive = true;
    bool receiver_alive = true;
};

// Shared by every copy of a queue's sender; the last copy to go marks the
// sending side gone and wakes the receiver.
template <class T>
struct SenderLife {
    explicit SenderLife(std::shared_ptr<QueueState<T>> state) : state(std::move(state)) {}
    ~SenderLife() {
        WakingLock lock(state->mutex);
        state->senders_alive = false;
        state->receiver_waits.wake_all(lock);
    }
    SenderLife(const SenderLife&) = delete;
    SenderLife& operator=(const SenderLife&) = delete;

    std::shared_ptr<QueueState<T>> state;
};

}  // namespace detail

template <class T>
class QueueSender;
template <class T>
class QueueReceiver;
template <class T>
std::pair<QueueSender<T>, QueueReceiver<T>> bounded_queue(std::size_t capacity);

// Consecutive slots of a queue, taken at once and filled in order.
// What another sender queues meanwhile goes after them, so the values of one
// reservation always reach the receiver together and in order. The receiver
// sees each value as soon as it is sent; slots left unfilled when the
// reservation goes are given back.
template <class T>
class Reservation {
public:
    Reservation(Reservation&& other) noexcept
        : state_(std::move(other.state_)), next_(other.next_), end_(std::exchange(other.end_, other.next_)) {}
    Reservation& operator=(Reservation&&) = delete;
    Reservation(const Reservation&) = delete;
    ~Reservation() { release(); }

    std::size_t remaining() const { return static_cast<std::size_t>(end_ - next_); }

    // Fills the next slot; false (the value dropped) when none is left.
    bool send(T value) {
        if (!state_ || next_ == end_) return false;
        detail::WakingLock lock(state_->mutex);
        // A receiver that is gone has emptied the queue; the value goes nowhere.
        if (state_->receiver_alive) {
            state_->slots[static_cast<std::size_t>(next_ - state_->head)].value = std::move(value);
            state_->receiver_waits.wake_all(lock);
        }
        ++next_;
        return true;
    }

private:
    friend class QueueSender<T>;

    Reservation(std::shared_ptr<detail::QueueState<T>> state, std::uint64_t first, std::size_t count)
        : state_(std::move(state)), next_(first), end_(first + count) {}

    void release() {
        if (!state_ || next_ == end_) return;
        detail::WakingLock lock(state_->mutex);
        if (!state_->receiver_alive) return;
        for (auto number = next_; number != end_; ++number)
            state_->slots[static_cast<std::size_t>(number - state_->head)].abandoned = true;
        next_ = end_;
        // At the back they are free again at once; between other senders'
        // slots they are freed when the receiver reaches them.
        auto& slots = state_->slots;
        while (!slots.empty() && slots.back().abandoned)
            slots.pop_back();
        state_->receiver_waits.wake_all(lock);
    }

    std::shared_ptr<detail::QueueState<T>> state_;
    std::uint64_t next_ = 0;
    std::uint64_t end_ = 0;
};

// The sending side. Copies share the queue (a worker and its helper tasks);
// the receiver sees the end once every copy is gone and the queue is empty.
template <class T>
class QueueSender {
public:
    // Takes `count` consecutive slots without waiting, or none at all.
    std::expected<Reservation<T>, ReserveRefusal> try_reserve(std::size_t count) const {
        return reserve(count);
    }

    // One value without waiting: a reservation of one, filled at once. A
    // refused value is dropped here, outside the queue's lock (so what it
    // holds, a permit for example, is released outside it).
    std::expected<void, ReserveRefusal> try_send(T value) const {
        auto reserved = try_reserve(1);
        if (!reserved) return std::unexpected(reserved.error());
        reserved->send(std::move(value));
        return {};
    }

    // Like try_send; true when nothing else waited in the queue, so a sender
    // that wakes the receiver after each value need only wake it for the
    // first of those it has not taken yet (it takes until the queue is empty).
    // The value goes in under the same lock that looks at the queue: a slot
    // reserved first and filled after would let a receiver draining the
    // values ahead of it stop at the empty slot, and the value, sent as not
    // the first, would then wait with no wake-up for it.
    std::expected<bool, ReserveRefusal> try_send_to_idle(T value) const {
        auto& state = life_->state;
        detail::WakingLock lock(state->mutex);
        if (!state->receiver_alive) return std::unexpected(ReserveRefusal::Closed);
        if (state->slots.size() >= state->capacity) return std::unexpected(ReserveRefusal::Full);
        const bool idle = state->slots.empty();
        state->slots.emplace_back().value = std::move(value);
        state->receiver_waits.wake_all(lock);
        return idle;
    }

    bool is_closed() const {
        std::lock_guard lock(life_->state->mutex);
        return !life_->state->receiver_alive;
    }

private:
    friend std::pair<QueueSender<T>, QueueReceiver<T>> bounded_queue<T>(std::size_t capacity);

    std::expected<Reservation<T>, ReserveRefusal> reserve(std::size_t count) const {
        auto& state = life_->state;
        std::lock_guard lock(state->mutex);
        if (!state->receiver_alive) return std::unexpected(ReserveRefusal::Closed);
        if (count > state->capacity - state->slots.size()) return std::unexpected(ReserveRefusal::Full);
        const std::uint64_t first = state->head + state->slots.size();
        state->slots.resize(state->slots.size() + count);
        return Reservation<T>(state, first, count);
    }

    explicit QueueSender(std::shared_ptr<detail::SenderLife<T>> life) : life_(std::move(life)) {}

    std::shared_ptr<detail::SenderLife<T>> life_;
};

// The receiving side: one consumer takes the values in queue order. Dropping
// it (or moving another receiver over it) closes the queue for the senders
// and drops what was still queued.
template <class T>
class QueueReceiver {
public:
    QueueReceiver(QueueReceiver&&) noexcept = default;
    QueueReceiver& operator=(QueueReceiver&& other) noexcept {
        if (this != &other) {
            close();
            state_ = std::move(other.state_);
        }
        return *this;
    }
    QueueReceiver(const QueueReceiver&) = delete;
    ~QueueReceiver() { close(); }

    // The next value, waiting for it; none once the senders are gone and the
    // queue is empty, or when `stop` fires or the task is cancelled first.
    asio::awaitable<std::optional<T>> receive(vorlinth_ssh::CancellationToken stop = {}) {
        auto state = state_;
        auto waiting = detail::WaitList::until<std::optional<T>>(
            state, state->mutex, state->receiver_waits, std::move(stop),
            [raw = state.get()]() -> std::optional<std::optional<T>> {
                auto taken = take_locked(*raw);
                if (!taken && (raw->senders_alive || !raw->slots.empty())) return std::nullopt;
                return std::optional<std::optional<T>>(std::in_place, std::move(taken));
            });
        auto received = co_await std::move(waiting);
        if (!received) co_return std::nullopt;
        co_return std::move(*received);
    }

    // The front value if it is there; none while the queue is empty or its
    // front slot is reserved but not filled yet.
    std::optional<T> try_receive() {
        std::lock_guard lock(state_->mutex);
        return take_locked(*state_);
    }

    // The senders are gone and nothing is queued or reserved.
    bool is_finished() const {
        std::lock_guard lock(state_->mutex);
        return !state_->senders_alive && state_->slots.empty();
    }

    // Closes the queue for the senders and hands back the values that were
    // still waiting, in queue order (a worker's shutdown settles them).
    std::vector<T> close_and_take() {
        std::vector<T> rest;
        if (!state_) return rest;
        std::deque<typename detail::QueueState<T>::Slot> taken;
        {
            std::lock_guard lock(state_->mutex);
            state_->receiver_alive = false;
            taken.swap(state_->slots);
        }
        for (auto& slot : taken)
            if (slot.value) rest.push_back(std::move(*slot.value));
        return rest;
    }

    // Filled and reserved slots.
    std::size_t size() const {
        std::lock_guard lock(state_->mutex);
        return state_->slots.size();
    }

private:
    friend std::pair<QueueSender<T>, QueueReceiver<T>> bounded_queue<T>(std::size_t capacity);

    explicit QueueReceiver(std::shared_ptr<detail::QueueState<T>> state) : state_(std::move(state)) {}

    void close() {
        if (!state_) return;
        std::deque<typename detail::QueueState<T>::Slot> dropped;
        std::lock_guard lock(state_->mutex);
        state_->receiver_alive = false;
        dropped.swap(state_->slots);
    }

    static std::optional<T> take_locked(detail::QueueState<T>& state) {
        while (!state.slots.empty() && state.slots.front().abandoned) {
            state.slots.pop_front();
            ++state.head;
        }
        if (state.slots.empty() || !state.slots.front().value) return std::nullopt;
        std::optional<T> value = std::move(state.slots.front().value);
        state.slots.pop_front();
        ++state.head;
        return value;
    }

    std::shared_ptr<detail::QueueState<T>> state_;
};

// A queue of `capacity` slots.
template <class T>
std::pair<QueueSender<T>, QueueReceiver<T>> bounded_queue(std::size_t capacity) {
    auto state = std::make_shared<detail::QueueState<T>>(capacity);
    auto life = std::make_shared<detail::SenderLife<T>>(state);
    return {QueueSender<T>(std::move(life)), QueueReceiver<T>(std::move(state))};
}

// A queue that takes every value while its receiver is there.
template <class T>
std::pair<QueueSender<T>, QueueReceiver<T>> unbounded_queue() {
    return bounded_queue<T>(std::numeric_limits<std::size_t>::max());
}

}  // namespace vorlinth_sessions
