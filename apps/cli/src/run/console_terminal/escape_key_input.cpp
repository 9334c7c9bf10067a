/*
 * Wraps keyboard input in two filters that change how it ends: one stops at the escape byte and
 * fires a token, the other hides the end of input. Each keeps a flag that is never cleared, and
 * once it is set the inner input is not read again. Later reads then wait until the session
 * cancels them.
 */
#include "run/console_terminal/escape_key_input.hpp"

#include <algorithm>
#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

namespace vorlinth_cli {

namespace {

// Until the awaiting session cancels the read.
asio::awaitable<std::expected<std::size_t, vorlinth_ssh::IoError>> wait_for_cancellation() {
    // The timer's expiry is the latest time point there is, so in practice only cancellation
    // completes the wait. Redirecting the error keeps that from throwing, and the result is an
    // error in either case.
    asio::steady_timer never(co_await asio::this_coro::executor, asio::steady_timer::time_point::max());
    std::error_code error;
    co_await never.async_wait(asio::redirect_error(asio::use_awaitable, error));
    co_return std::unexpected(vorlinth_ssh::IoError::from_code(std::make_error_code(std::errc::operation_canceled)));
}

}  // namespace

asio::awaitable<std::expected<std::size_t, vorlinth_ssh::IoError>> EscapeKeyInput::read_some(
    std::span<std::byte> buffer) {
    if (!escaped_) {
        auto read = co_await inner_.read_some(buffer);
        // Errors and the end of input pass through unchanged and do not count as an escape.
        if (!read || *read == 0) co_return read;
        const auto chunk = buffer.first(std::min(*read, buffer.size()));
        const auto escape = std::find(chunk.begin(), chunk.end(), kConsoleEscapeByte);
        if (escape == chunk.end()) co_return chunk.size();
        escaped_ = true;
        // Keys typed as l, s, Ctrl+], x in one read return 2, and the next read fires the token.
        // If Ctrl+] comes first there is nothing to hand on, and the token fires in this same
        // call.
        if (escape != chunk.begin()) co_return static_cast<std::size_t>(escape - chunk.begin());
    }
    escape_.cancel();
    co_return co_await wait_for_cancellation();
}

asio::awaitable<std::expected<std::size_t, vorlinth_ssh::IoError>> EndlessInput::read_some(
    std::span<std::byte> buffer) {
    if (!ended_) {
        auto read = co_await inner_.read_some(buffer);
        // Only a length of 0 is held back; a read error still reaches the session.
        if (!read || *read > 0) co_return read;
        ended_ = true;
    }
    co_return co_await wait_for_cancellation();
}

}  // namespace vorlinth_cli
