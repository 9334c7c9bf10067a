#pragma once

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/experimental/concurrent_channel.hpp>
#include <asio/redirect_error.hpp>
#include <asio/use_awaitable.hpp>

namespace vorlinth_sftp::detail {

// A wake-up that any thread may raise and one coroutine awaits. Raising it
// while nobody waits is remembered (once), so a waiter that checks its
// condition and then waits never misses the event.
class Signal {
public:
    explicit Signal(const asio::any_io_executor& executor) : channel_(executor, 1) {}

    void raise() { channel_.try_send(asio::error_code{}, true); }
    asio::awaitable<void> wait() {
        asio::error_code ignored;
        co_await channel_.async_receive(asio::redirect_error(asio::use_awaitable, ignored));
    }

private:
    asio::experimental::concurrent_channel<void(asio::error_code, bool)> channel_;
};

}  // namespace vorlinth_sftp::detail
