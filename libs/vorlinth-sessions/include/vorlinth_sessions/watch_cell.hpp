#pragma once

#include <asio/awaitable.hpp>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <utility>

#include "vorlinth_sessions/detail/wait_list.hpp"
#include "vorlinth_ssh/cancellation.hpp"

namespace vorlinth_sessions {

// A value that several writers change and several readers copy or wait on:
// a host monitor's state, which its collection task and its expiry task
// both write while the GUI copies it every frame. Beside LatestValue, which
// has one sender and one receiver behind one mutex: here the value sits
// under a reader-writer lock, so frames copying it never wait for each
// other, and the waiters have a mutex of their own, so a write holds the
// value's lock only for the change itself. The cell is closed once the last
// writer is gone.

namespace detail {

template <class T>
struct WatchCellState {
    explicit WatchCellState(T initial) : value(std::move(initial)) {}

    mutable std::shared_mutex value_lock;
    T value;
    // Advanced under the exclusive lock; read by waiters under wait_mutex.
    std::atomic<std::uint64_t> version{0};
    std::atomic<std::size_t> writers{1};
    std::atomic<std::size_t> readers{1};
    std::mutex wait_mutex;
    WaitList waits;

    // The woken tasks resume once the wait mutex is let go.
    void wake() {
        WakingLock lock(wait_mutex);
        waits.wake_all(lock);
    }
};

}  // namespace detail

// Why a wait for a newer value ended without one.
enum class WatchEnd : std::uint8_t {
    Closed,     // every writer is gone and the newest value was seen
    Stopped,    // the stop token fired
    Cancelled,  // the waiting task was cancelled
};

template <class T>
class WatchWriter;
template <class T>
class WatchReader;
template <class T>
std::pair<WatchWriter<T>, WatchReader<T>> watch_cell(T initial);

template <class T>
class WatchWriter {
public:
    WatchWriter(WatchWriter&& other) noexcept : state_(std::move(other.state_)) {}
    WatchWriter& operator=(WatchWriter&&) = delete;
    WatchWriter(const WatchWriter&) = delete;
    ~WatchWriter() {
        if (!state_) return;
        if (state_->writers.fetch_sub(1) == 1) state_->wake();
    }

    // A second writer of the same cell.
    WatchWriter clone() const {
        state_->writers.fetch_add(1);
        return WatchWriter(state_);
    }

    void send(T value) const {
        change([&](T& held) {
            held = std::move(value);
            return true;
        });
    }

    // Runs `change` on the value under the write lock; when it returns true
    // the version advances and, after the lock is let go, the waiters wake.
    // Whether it did.
    template <class Change>
    bool change(Change&& changer) const {
        bool changed = false;
        {
            std::unique_lock lock(state_->value_lock);
            changed = changer(state_->value);
            if (changed) state_->version.fetch_add(1);
        }
        if (changed) state_->wake();
        return changed;
    }

    T current() const {
        std::shared_lock lock(state_->value_lock);
        return state_->value;
    }

    // Whether a reader is still there to look.
    bool has_reader() const { return state_->readers.load() > 0; }

private:
    friend std::pair<WatchWriter<T>, WatchReader<T>> watch_cell<T>(T initial);
    friend class WatchReader<T>;
    explicit WatchWriter(std::shared_ptr<detail::WatchCellState<T>> state) : state_(std::move(state)) {}

    std::shared_ptr<detail::WatchCellState<T>> state_;
};

// Copies the value, or waits for a version newer than the one it last
// marked as seen. It starts with the version of its making seen.
template <class T>
class WatchReader {
public:
    WatchReader(WatchReader&& other) noexcept : state_(std::move(other.state_)), seen_(other.seen_) {}
    WatchReader& operator=(WatchReader&&) = delete;
    WatchReader(const WatchReader&) = delete;
    ~WatchReader() {
        if (state_) state_->readers.fetch_sub(1);
    }

    // A further reader, with the current version seen.
    WatchReader clone() const {
        state_->readers.fetch_add(1);
        WatchReader reader(state_);
        reader.seen_ = state_->version.load();
        return reader;
    }

    // Runs `look` on the value under the read lock and returns its result;
    // nothing is marked as seen.
    template <class Look>
    auto read(Look&& look) const {
        std::shared_lock lock(state_->value_lock);
        return look(std::as_const(state_->value));
    }

    T current() const {
        return read([](const T& value) { return value; });
    }

    // A copy of the value, its version marked as seen.
    T take() {
        std::shared_lock lock(state_->value_lock);
        seen_ = state_->version.load();
        return state_->value;
    }

    // `look`'s result on the value, its version marked as seen.
    template <class Look>
    auto take_with(Look&& look) {
        std::shared_lock lock(state_->value_lock);
        seen_ = state_->version.load();
        return look(std::as_const(state_->value));
    }

    // Whether a version newer than the one last seen was written.
    bool has_unseen() const { return state_->version.load() != seen_; }

    bool closed() const { return state_->writers.load() == 0; }

    // Waits until the version differs from the one last seen and marks the
    // new one (the value itself is then read with current or read).
    asio::awaitable<std::expected<void, WatchEnd>> changed(vorlinth_ssh::CancellationToken stop = {}) {
        auto state = state_;
        auto waiting = detail::WaitList::until<std::expected<void, WatchEnd>>(
            state, state->wait_mutex, state->waits, std::move(stop),
            [this]() -> std::optional<std::expected<void, WatchEnd>> {
                const std::uint64_t now = state_->version.load();
                if (now != seen_) {
                    seen_ = now;
                    return std::expected<void, WatchEnd>{};
                }
                if (state_->writers.load() > 0) return std::nullopt;
                return std::expected<void, WatchEnd>(std::unexpected(WatchEnd::Closed));
            });
        auto ended = co_await std::move(waiting);
        if (!ended) co_return std::unexpected(ended.error() == detail::WaitEnd::Stopped ? WatchEnd::Stopped
                                                                                          : WatchEnd::Cancelled);
        co_return *ended;
    }

private:
    friend std::pair<WatchWriter<T>, WatchReader<T>> watch_cell<T>(T initial);
    explicit WatchReader(std::shared_ptr<detail::WatchCellState<T>> state) : state_(std::move(state)) {}

    std::shared_ptr<detail::WatchCellState<T>> state_;
    std::uint64_t seen_ = 0;
};

// A cell holding `initial`, with one writer and one reader.
template <class T>
std::pair<WatchWriter<T>, WatchReader<T>> watch_cell(T initial) {
    auto state = std::make_shared<detail::WatchCellState<T>>(std::move(initial));
    return {WatchWriter<T>(state), WatchReader<T>(state)};
}

}  // namespace vorlinth_sessions
