#pragma once

#include <asio/awaitable.hpp>
#include <asio/this_coro.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "signal.hpp"
#include "vorlinth_sftp/cancel_flag.hpp"

namespace vorlinth_sftp::detail {

// The state behind a progress channel where the latest value wins:
// publishing never waits, and receivers learn when the last sender is gone.
template <class Value>
struct LatestValueChannel {
    std::mutex mutex;
    Value value{};
    std::uint64_t version = 0;
    std::size_t senders = 1;
    bool sender_gone = false;
    std::vector<std::function<void()>> wakers;

    void publish(Value next) {
        std::unique_lock lock(mutex);
        value = std::move(next);
        ++version;
        wake_all(lock);
    }

    void add_sender() {
        std::lock_guard lock(mutex);
        ++senders;
    }

    // True when it was the last sender.
    bool sender_left() {
        std::unique_lock lock(mutex);
        if (--senders > 0) return false;
        sender_gone = true;
        wake_all(lock);
        return true;
    }

    std::pair<Value, std::uint64_t> latest() {
        std::lock_guard lock(mutex);
        return {value, version};
    }

    // True once a value newer than `seen` exists; false when every sender is
    // gone without one, or `stop` is set.
    asio::awaitable<bool> changed(std::uint64_t seen, CancelFlag stop) {
        auto signal = std::make_shared<Signal>(co_await asio::this_coro::executor);
        auto registration = stop.on_cancel([signal] { signal->raise(); });
        for (;;) {
            if (stop.is_cancelled()) co_return false;
            {
                std::lock_guard lock(mutex);
                if (version > seen) co_return true;
                if (sender_gone) co_return false;
                wakers.push_back([signal] { signal->raise(); });
            }
            co_await signal->wait();
        }
    }

private:
    // Runs the wakers outside the lock.
    void wake_all(std::unique_lock<std::mutex>& lock) {
        auto now = std::exchange(wakers, {});
        lock.unlock();
        for (auto& wake : now)
            wake();
    }
};

}  // namespace vorlinth_sftp::detail
