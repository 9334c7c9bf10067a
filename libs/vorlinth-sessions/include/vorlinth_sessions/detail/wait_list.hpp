#pragma once

#include <asio/associated_cancellation_slot.hpp>
#include <asio/associated_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/awaitable.hpp>
#include <asio/cancellation_type.hpp>
#include <asio/post.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "vorlinth_ssh/cancellation.hpp"

namespace vorlinth_sessions::detail {

// Why a wait ended without its result.
enum class WaitEnd : std::uint8_t {
    Stopped,    // the stop token fired
    Cancelled,  // the waiting task was cancelled (aborted, or its terminal stopped)
};

class WaitList;

// The owner's mutex, held while the owner changes its state and wakes its
// lists. The tasks a wake takes from a list resume only once this goes, after
// the mutex is released: resuming one posts its handler, and an executor
// whose context is shut down destroys the handler then and there, with the
// task's frame, whose channel ends take this same mutex on their way out.
// Holding the lock and the taken wake-ups in one object is what keeps every
// wake outside the lock.
class WakingLock {
public:
    explicit WakingLock(std::mutex& mutex) : lock_(mutex) {}
    WakingLock(const WakingLock&) = delete;
    WakingLock& operator=(const WakingLock&) = delete;
    ~WakingLock() {
        lock_.unlock();
        for (auto& complete : woken_)
            complete(true);
    }

private:
    friend class WaitList;
    std::vector<std::move_only_function<void(bool)>> woken_;
    std::unique_lock<std::mutex> lock_;
};

// The tasks waiting on the state that their owner's mutex guards: the one way
// every queue, pipe and permit here lets a task wait. The owner wakes the
// list (under its mutex, through a WakingLock) on every change; a woken task
// looks at the state again. A waiting task resumes on its own executor, and
// at once when its Asio cancellation slot fires, so aborting a task or
// stopping a terminal never leaves it stuck. No handler is ever completed or
// destroyed here while the owner's mutex is held.
class WaitList {
public:
    // `lock` holds the owner's mutex; the tasks resume once it goes.
    void wake_all(WakingLock& lock) {
        ++generation_;
        for (auto& entry : entries_)
            lock.woken_.push_back(std::move(entry.complete));
        entries_.clear();
    }

    // Runs `attempt` (returning std::optional<Result>) under `mutex` until it
    // gives a result; between attempts the task waits for the list to be
    // woken. Stopped once `stop` has fired (looked at before each attempt),
    // Cancelled when the task is. `owner` keeps mutex and list alive. An
    // attempt that changes the state for the other side (a pipe's read makes
    // room for its writer) takes the WakingLock to wake with.
    //
    // g++ 12 destroys a lambda made inside a co_await expression twice:
    // callers make the awaitable first and then await it.
    template <class Result, class Attempt>
    static asio::awaitable<std::expected<Result, WaitEnd>> until(std::shared_ptr<void> owner, std::mutex& mutex,
                                                                 WaitList& list, vorlinth_ssh::CancellationToken stop,
                                                                 Attempt attempt) {
        // Registered only once the task has to wait: an output write that finds
        // a permit free costs no registration. A stop that fired before it
        // wakes the list at once, so the wait ends straight away.
        std::optional<vorlinth_ssh::CancellationToken::Registration> registration;
        const asio::cancellation_state cancellation = co_await asio::this_coro::cancellation_state;
        while (true) {
            std::uint64_t seen = 0;
            {
                WakingLock lock(mutex);
                if (stop.is_cancelled()) co_return std::unexpected(WaitEnd::Stopped);
                std::optional<Result> result = [&] {
                    if constexpr (std::is_invocable_v<Attempt&, WakingLock&>)
                        return attempt(lock);
                    else
                        return attempt();
                }();
                if (result) co_return std::move(*result);
                seen = list.generation_;
            }
            if (!registration) {
                registration.emplace(stop.on_cancel([owner, &mutex, &list] {
                    WakingLock lock(mutex);
                    list.wake_all(lock);
                }));
            }
            const bool cancelled_before = cancellation.cancelled() != asio::cancellation_type::none;
            auto waiting = park(owner, mutex, list, seen);
            if (!co_await std::move(waiting)) co_return std::unexpected(WaitEnd::Cancelled);
            // Cancelled after the wake-up was on its way (the slot found no
            // entry left to take): the task was woken for what it no longer
            // waits for, as the loser of `a || b` whose winner ended first.
            // Another attempt would take a value or mark a change as seen
            // that nobody then gets.
            if (!cancelled_before && cancellation.cancelled() != asio::cancellation_type::none)
                co_return std::unexpected(WaitEnd::Cancelled);
        }
    }

private:
    struct Entry {
        std::uint64_t id;
        std::move_only_function<void(bool)> complete;
    };

    // Parks the task until the list is woken after generation `seen` (true),
    // or its cancellation slot fires first (false).
    static asio::awaitable<bool> park(std::shared_ptr<void> owner, std::mutex& mutex, WaitList& list,
                                      std::uint64_t seen) {
        return asio::async_initiate<decltype(asio::use_awaitable), void(bool)>(
            Park{std::move(owner), &mutex, &list, seen}, asio::use_awaitable);
    }

    struct Park {
        std::shared_ptr<void> owner;
        std::mutex* mutex;
        WaitList* list;
        std::uint64_t seen;

        template <class Handler>
        void operator()(Handler handler) {
            auto slot = asio::get_associated_cancellation_slot(handler);
            auto executor = asio::get_associated_executor(handler);
            // Handlers never run inline: the task resumes through its executor.
            auto complete = [handler = std::move(handler), executor, slot](bool woken) mutable {
                asio::post(executor, [handler = std::move(handler), slot, woken]() mutable {
                    slot.clear();
                    std::move(handler)(woken);
                });
            };
            std::unique_lock lock(*mutex);
            if (list->generation_ != seen) {
                lock.unlock();
                complete(true);
                return;
            }
            const std::uint64_t id = list->next_id_++;
            // Assigned before the entry can be woken, so the completion that
            // clears the slot always comes after this.
            if (slot.is_connected()) {
                slot.assign([owner = owner, mutex = mutex, list = list, id](asio::cancellation_type) {
                    std::move_only_function<void(bool)> taken;
                    {
                        std::lock_guard lock(*mutex);
                        auto& entries = list->entries_;
                        for (auto it = entries.begin(); it != entries.end(); ++it) {
                            if (it->id != id) continue;
                            taken = std::move(it->complete);
                            entries.erase(it);
                            break;
                        }
                    }
                    if (taken) taken(false);
                });
            }
            list->entries_.push_back(Entry{id, std::move(complete)});
        }
    };

    std::vector<Entry> entries_;
    std::uint64_t next_id_ = 0;
    std::uint64_t generation_ = 0;
};

}  // namespace vorlinth_sessions::detail
