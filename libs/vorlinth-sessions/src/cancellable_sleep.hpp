#pragma once

#include <asio/awaitable.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <chrono>

#include "vorlinth_sessions/oneshot.hpp"
#include "vorlinth_ssh/cancellation.hpp"

namespace vorlinth_sessions::detail {

// Waits `period` unless `cancel` fires first: true after the whole period,
// false once cancelled (also when it already was).
inline asio::awaitable<bool> sleep_unless_cancelled(std::chrono::steady_clock::duration period,
                                                    vorlinth_ssh::CancellationToken cancel) {
    using namespace asio::experimental::awaitable_operators;
    if (cancel.is_cancelled()) co_return false;
    std::error_code timer_error;
    asio::steady_timer timer(co_await asio::this_coro::executor, period);
    // A reply that never comes: its wait ends only through the token.
    auto [never_sent, never] = oneshot<bool>();
    auto first =
        co_await (timer.async_wait(asio::redirect_error(asio::use_awaitable, timer_error)) || never.receive(cancel));
    co_return first.index() == 0 && !cancel.is_cancelled();
}

}  // namespace vorlinth_sessions::detail
