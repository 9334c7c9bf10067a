/*
 * Runs `with_channel_timeout` around plain timers that play the channel operation, and checks that
 * whichever ends first, operation or deadline, decides the result. The tests drive an io_context
 * on their own thread. Its `run()` returns only when no work is left, so the measured time also
 * shows whether the losing side was really stopped.
 */
#include "vorlinth_ssh/chain/channel_timeout.hpp"

#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <asio/use_future.hpp>

namespace vs = vorlinth_ssh;
using namespace std::chrono_literals;

namespace {

using Result = std::expected<int, vs::SshError>;

// Waits `delay`, then yields `result`; an Asio wait, so a deadline can cut it off.
asio::awaitable<Result> after(std::chrono::milliseconds delay, Result result) {
    asio::steady_timer timer(co_await asio::this_coro::executor, delay);
    // When the wait is cut off, this co_await throws, so the line below is not reached and
    // `result` is not returned.
    co_await timer.async_wait(asio::use_awaitable);
    co_return result;
}

struct Case {
    const char* name;
    std::chrono::milliseconds timeout;
    std::chrono::milliseconds work;
    Result work_result;
    Result expected;
};

}  // namespace

TEST(WithChannelTimeout, ReturnsTheFirstOfOperationAndDeadline) {
    const auto failed = vs::SshError::of(vs::SshErrorKind::AuthenticationFailed);
    const auto timed_out = vs::SshError::channel_timeout("opening a command channel");
    // The two times lie far apart, such as 10 ms against 30 s, so a slow machine does not change
    // the winner. In the last case, adding the time-out to the clock's current time without a
    // check would overflow, and the 20 ms of work must still win.
    const Case cases[] = {
        {"finishes first", 30s, 10ms, 7, 7},
        {"fails first with its own error", 30s, 10ms, std::unexpected(failed), std::unexpected(failed)},
        {"deadline first", 50ms, 60s, 7, std::unexpected(timed_out)},
        {"zero time-out", 0ms, 60s, 7, std::unexpected(timed_out)},
        {"time-out past the clock's range", std::chrono::milliseconds::max(), 20ms, 3, 3},
    };
    for (const auto& c : cases) {
        asio::io_context io;
        const auto start = std::chrono::steady_clock::now();
        auto future = asio::co_spawn(
            io, vs::with_channel_timeout<int>(c.timeout, "opening a command channel", after(c.work, c.work_result)),
            asio::use_future);
        io.run();
        const auto elapsed = std::chrono::steady_clock::now() - start;
        // run() has returned, so the result is ready and get() does not block.
        auto result = future.get();
        ASSERT_EQ(result.has_value(), c.expected.has_value()) << c.name;
        if (result) {
            EXPECT_EQ(*result, *c.expected) << c.name;
        } else {
            EXPECT_EQ(result.error().kind, c.expected.error().kind) << c.name;
            EXPECT_EQ(result.error().message(), c.expected.error().message()) << c.name;
        }
        // A deadline that wins does not wait for the operation, nor a finished
        // operation for the deadline.
        EXPECT_LT(elapsed, 15s) << c.name;
    }
    EXPECT_EQ(timed_out.message(), "SSH channel operation timed out while opening a command channel");
}

TEST(WithChannelTimeout, BoundsOperationsWithoutAValue) {
    // The lambda captures nothing and `delay` is copied into the coroutine, so it can run after
    // the call has returned.
    auto request = [](std::chrono::milliseconds delay) -> asio::awaitable<std::expected<void, vs::SshError>> {
        asio::steady_timer timer(co_await asio::this_coro::executor, delay);
        co_await timer.async_wait(asio::use_awaitable);
        co_return std::expected<void, vs::SshError>{};
    };
    asio::io_context io;
    // Both operations share one context: the first ends after 5 ms, and the second passes its 20
    // ms deadline without disturbing it.
    auto done = asio::co_spawn(io, vs::with_channel_timeout<void>(30s, "requesting a terminal", request(5ms)),
                               asio::use_future);
    auto late = asio::co_spawn(io, vs::with_channel_timeout<void>(20ms, "requesting a terminal", request(5s)),
                               asio::use_future);
    io.run();
    EXPECT_TRUE(done.get());
    auto timed_out = late.get();
    ASSERT_FALSE(timed_out);
    EXPECT_EQ(timed_out.error().message(), "SSH channel operation timed out while requesting a terminal");
}
