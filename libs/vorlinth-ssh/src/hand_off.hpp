#pragma once

#include <asio/associated_cancellation_slot.hpp>
#include <asio/associated_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/awaitable.hpp>
#include <asio/cancellation_type.hpp>
#include <asio/post.hpp>
#include <asio/use_awaitable.hpp>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace vorlinth_ssh::detail {

template <class T>
struct HandOffState {
    std::mutex mutex;
    std::move_only_function<void(T)> complete;
    bool finished = false;
    bool cancelled = false;
};

// The producer's end of a hand-off: delivers one result to the awaiting task
// from any thread. Copies share the hand-off; only the first result (or the
// task's cancellation) counts.
template <class T>
class HandOff {
public:
    explicit HandOff(std::shared_ptr<HandOffState<T>> state) : state_(std::move(state)) {}

    // True when the result reached the task; false when it had already been
    // completed or had stopped waiting (the result is dropped here then).
    bool operator()(T result) const {
        std::move_only_function<void(T)> complete;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->finished) return false;
            state_->finished = true;
            complete = std::move(state_->complete);
        }
        complete(std::move(result));
        return true;
    }

    // True once the task stopped waiting because it was cancelled.
    bool abandoned() const {
        std::lock_guard lock(state_->mutex);
        return state_->cancelled;
    }

private:
    template <class>
    friend struct HandOffStart;

    void cancel(T result) const {
        {
            std::lock_guard lock(state_->mutex);
            if (state_->finished) return;
            state_->cancelled = true;
        }
        (*this)(std::move(result));
    }

    std::shared_ptr<HandOffState<T>> state_;
};

template <class T>
struct HandOffStart {
    std::move_only_function<void(HandOff<T>)> start;
    T on_cancel;

    template <class Handler>
    void operator()(Handler handler) {
        auto state = std::make_shared<HandOffState<T>>();
        auto slot = asio::get_associated_cancellation_slot(handler);
        auto executor = asio::get_associated_executor(handler);
        state->complete = [handler = std::move(handler), executor, slot](T result) mutable {
            asio::post(executor, [handler = std::move(handler), slot, result = std::move(result)]() mutable {
                slot.clear();
                std::move(handler)(std::move(result));
            });
        };
        if (slot.is_connected()) {
            slot.assign([hand = HandOff<T>(state), result = std::move(on_cancel)](asio::cancellation_type) mutable {
                hand.cancel(std::move(result));
            });
        }
        start(HandOff<T>(std::move(state)));
    }
};

// The one way work crosses from a session thread, a pool or any other thread
// back to an awaiting task: `start` gets the producer's end and passes it on
// (it may also deliver at once). The task resumes on its own executor with
// the delivered result, or with `on_cancel` as soon as its Asio cancellation
// slot fires (a deadline racing it with ||, a cancelled parallel group), so
// nothing waits for a producer that may never answer. A producer that must
// undo its work when nobody takes the result learns so from the call's
// return value or from abandoned().
template <class T>
asio::awaitable<T> hand_off(std::move_only_function<void(HandOff<T>)> start, T on_cancel) {
    return asio::async_initiate<decltype(asio::use_awaitable), void(T)>(
        HandOffStart<T>{std::move(start), std::move(on_cancel)}, asio::use_awaitable);
}

}  // namespace vorlinth_ssh::detail
