#include "vorlinth_monitoring/collection_deadline.hpp"

#include <asio/experimental/awaitable_operators.hpp>
#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

namespace vorlinth_monitoring {

asio::awaitable<void> wait_on_steady_clock(std::chrono::steady_clock::duration duration) {
    std::error_code ended;
    asio::steady_timer timer(co_await asio::this_coro::executor, duration);
    co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ended));
}

asio::awaitable<std::expected<RawSnapshot, CollectError>> collect_within_deadline(
    vorlinth_ssh::SshCommandHandle connection, vorlinth_ssh::CancellationToken cancel, ProbeOs& os,
    vorlinth_sessions::Semaphore limiter, std::chrono::steady_clock::duration deadline, DeadlineWait wait) {
    using namespace asio::experimental::awaitable_operators;
    // Whichever ends first cancels the other and waits for it, so the
    // collection's frame, its permit and its use of `os` are gone when this
    // returns.
    auto collection = collect_host_metrics(std::move(connection), std::move(cancel), os, std::move(limiter));
    auto timeout = wait(deadline);
    auto first = co_await (std::move(collection) || std::move(timeout));
    if (first.index() != 0) co_return std::unexpected(CollectError::TimedOut);
    co_return std::move(std::get<0>(first));
}

}  // namespace vorlinth_monitoring
