#pragma once

#include <asio/awaitable.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <chrono>
#include <expected>
#include <string>
#include <variant>

#include "vorlinth_ssh/ssh_error.hpp"

namespace vorlinth_ssh {

// Runs one channel operation against a deadline of now plus `timeout`. When
// the operation finishes first its result comes back unchanged; when the
// deadline passes first the operation is cancelled and the result is
// ChannelTimeout naming `operation`. A time-out too large for the clock's
// deadline never expires. The operation stops at its next wait that honours
// cancellation (every Asio wait does), so it must not hold state it cannot
// leave half done.
template <class T>
asio::awaitable<std::expected<T, SshError>> with_channel_timeout(std::chrono::milliseconds timeout,
                                                                 std::string operation,
                                                                 asio::awaitable<std::expected<T, SshError>> work) {
    using namespace asio::experimental::awaitable_operators;
    using Clock = asio::steady_timer::clock_type;
    const auto now = Clock::now();
    if (timeout < std::chrono::milliseconds::zero()) timeout = std::chrono::milliseconds::zero();
    const auto room = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::time_point::max() - now);
    if (timeout >= room) co_return co_await std::move(work);

    asio::steady_timer deadline(co_await asio::this_coro::executor, now + timeout);
    auto first = co_await (std::move(work) || deadline.async_wait(asio::use_awaitable));
    if (first.index() == 0) co_return std::get<0>(std::move(first));
    co_return std::unexpected(SshError::channel_timeout(std::move(operation)));
}

}  // namespace vorlinth_ssh
