// Two waits raced against each other (`a || b`, as a monitor's collection
// races its command cell), both woken before the task resumes: the first
// woken wins, and the other, cancelled only once its wake-up was on its
// way, takes nothing. It once took the value anyway and dropped it: a Stop
// sent as a collection ended was marked as seen and never acted on.
#include <gtest/gtest.h>

#include <asio/experimental/awaitable_operators.hpp>
#include <cstddef>
#include <optional>

#include "driven_context.hpp"
#include "vorlinth_sessions/queue.hpp"
#include "vorlinth_sessions/watch_cell.hpp"

namespace vorlinth_sessions {
namespace {

using testing::DrivenContext;

// Which of the two waits won.
template <class First, class Second>
asio::awaitable<std::size_t> raced_waits_winner(asio::awaitable<First> first, asio::awaitable<Second> second) {
    using namespace asio::experimental::awaitable_operators;
    auto won = co_await (std::move(first) || std::move(second));
    co_return won.index();
}

TEST(RacedWaits, TheWaitWokenSecondLeavesWhatWokeIt) {
    {
        SCOPED_TRACE("a watch cell's change");
        DrivenContext context;
        auto [winning_writer, winning_reader] = watch_cell<int>(0);
        auto [losing_writer, losing_reader] = watch_cell<int>(0);
        auto winning_wait = winning_reader.changed();
        auto losing_wait = losing_reader.changed();
        auto winner = context.start(raced_waits_winner(std::move(winning_wait), std::move(losing_wait)));
        context.settle();
        ASSERT_FALSE(winner->has_value()) << "both wait";
        winning_writer.send(1);
        losing_writer.send(1);
        context.settle();
        ASSERT_TRUE(winner->has_value());
        EXPECT_EQ(**winner, 0u) << "the wait woken first wins";
        EXPECT_TRUE(losing_reader.has_unseen()) << "the change that woke the other is still unseen";
    }
    {
        SCOPED_TRACE("a queue's value");
        DrivenContext context;
        auto [winning_sender, winning_receiver] = bounded_queue<int>(4);
        auto [losing_sender, losing_receiver] = bounded_queue<int>(4);
        auto winning_wait = winning_receiver.receive();
        auto losing_wait = losing_receiver.receive();
        auto winner = context.start(raced_waits_winner(std::move(winning_wait), std::move(losing_wait)));
        context.settle();
        ASSERT_FALSE(winner->has_value()) << "both wait";
        ASSERT_TRUE(winning_sender.try_send(1));
        ASSERT_TRUE(losing_sender.try_send(2));
        context.settle();
        ASSERT_TRUE(winner->has_value());
        EXPECT_EQ(**winner, 0u) << "the wait woken first wins";
        EXPECT_EQ(losing_receiver.try_receive(), 2) << "the value that woke the other is still queued";
    }
}

}  // namespace
}  // namespace vorlinth_sessions
