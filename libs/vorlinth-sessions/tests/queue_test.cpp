/*
 * Checks the queues that link senders to a receiver: reservations of several slots, closing from
 * either end, waiting receives and the wake-up rule for an idle queue. Most tests run on one
 * thread and take values with try_receive. The waiting ones run coroutines on a DrivenContext,
 * which has to be settled before their effects can be seen. The last test uses a real second
 * thread.
 */
#include "vorlinth_sessions/queue.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "driven_context.hpp"
#include "vorlinth_sessions/task_handle.hpp"

namespace vorlinth_sessions {
namespace {

using testing::DrivenContext;

TEST(Queue, AReservationKeepsItsPlaceAgainstLaterSenders) {
    auto [sender, receiver] = bounded_queue<std::string>(4);
    auto other = sender;
    // Takes two places in the order before "typed" is sent, though neither has a value yet.
    auto paste = sender.try_reserve(2);
    ASSERT_TRUE(paste);
    ASSERT_TRUE(other.try_send("typed"));

    // The front slot is reserved but empty: nothing can be taken past it.
    EXPECT_EQ(receiver.try_receive(), std::nullopt);
    // Fills the first reserved place only. The second is still empty and goes on holding "typed"
    // back.
    paste->send("pa");
    EXPECT_EQ(receiver.try_receive(), "pa");
    EXPECT_EQ(receiver.try_receive(), std::nullopt);
    paste->send("ste");
    EXPECT_EQ(receiver.try_receive(), "ste");
    EXPECT_EQ(receiver.try_receive(), "typed");
    EXPECT_FALSE(paste->send("too many")) << "a reservation holds only what it took";
}

TEST(Queue, RefusesWholeReservationsThatDoNotFit) {
    auto [sender, receiver] = bounded_queue<int>(3);
    EXPECT_EQ(sender.try_reserve(4).error(), ReserveRefusal::Full);
    ASSERT_TRUE(sender.try_send(1));
    // One value is queued, so two slots are free. A reservation gets all its slots or none, so
    // asking for three is refused while two fit.
    EXPECT_EQ(sender.try_reserve(3).error(), ReserveRefusal::Full);
    EXPECT_EQ(receiver.size(), 1u) << "a refused reservation takes no slot";
    EXPECT_TRUE(sender.try_reserve(2));
}

TEST(Queue, SlotsOfAnAbandonedReservationComeBackAndAreSkipped) {
    auto [sender, receiver] = bounded_queue<int>(3);
    {
        // The scope ends with one of three slots filled. The two unused ones are given back then,
        // and the receiver passes over them from 1 to 2.
        auto reserved = sender.try_reserve(3);
        ASSERT_TRUE(reserved);
        reserved->send(1);
        // Slots that are reserved but unfilled count as taken, so there is no room although only
        // one value was sent.
        EXPECT_EQ(sender.try_reserve(1).error(), ReserveRefusal::Full);
    }
    ASSERT_TRUE(sender.try_send(2));
    EXPECT_EQ(receiver.try_receive(), 1);
    EXPECT_EQ(receiver.try_receive(), 2);
    EXPECT_EQ(receiver.size(), 0u);
}

TEST(Queue, AGoneReceiverClosesTheQueueBeforeAnyRoomCheck) {
    auto [sender, receiver] = bounded_queue<int>(1);
    ASSERT_TRUE(sender.try_send(1));
    { auto gone = std::move(receiver); }
    EXPECT_TRUE(sender.is_closed());
    EXPECT_EQ(sender.try_reserve(1).error(), ReserveRefusal::Closed);
    // Five slots could never fit a capacity of one, yet the answer is Closed: a sender learns that
    // the receiver is gone before it hears about room.
    EXPECT_EQ(sender.try_reserve(5).error(), ReserveRefusal::Closed);
}

TEST(Queue, AnUnboundedQueueTakesEverythingUntilItsReceiverIsReplaced) {
    auto [sender, receiver] = unbounded_queue<int>();
    for (int i = 0; i < 10000; ++i)
        ASSERT_TRUE(sender.try_send(i));
    auto [next_sender, next_receiver] = unbounded_queue<int>();
    // The move assignment drops the receiver's hold on the first queue, while sender still belongs
    // to that queue.
    receiver = std::move(next_receiver);
    EXPECT_EQ(sender.try_send(1).error(), ReserveRefusal::Closed) << "a reconnect's new receiver closes the old queue";
    EXPECT_TRUE(next_sender.try_send(1));
    EXPECT_EQ(receiver.try_receive(), 1);
}

TEST(Queue, AReceiverWaitsForValuesAndSeesTheEndAfterTheLast) {
    DrivenContext context;
    auto [sender, receiver] = bounded_queue<int>(8);
    std::vector<int> got;
    // The queue and the vector are passed as parameters, not captured: the lambda object is gone
    // after this statement, while the coroutine goes on and would read captures from a dead
    // object.
    auto ended = context.start([](QueueReceiver<int>& from, std::vector<int>& into) -> asio::awaitable<void> {
        while (auto value = co_await from.receive())
            into.push_back(*value);
    }(receiver, got));

    context.settle();
    EXPECT_FALSE(*ended);
    ASSERT_TRUE(sender.try_send(1));
    ASSERT_TRUE(sender.try_send(2));
    context.settle();
    EXPECT_EQ(got, (std::vector<int>{1, 2}));
    EXPECT_FALSE(*ended);

    ASSERT_TRUE(sender.try_send(3));
    { auto last = std::move(sender); }
    context.settle();
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3})) << "what was queued before the end still arrives";
    EXPECT_TRUE(*ended);
}

TEST(Queue, AWaitingReceiverStopsAtItsTokenOrWhenItsTaskIsAborted) {
    DrivenContext context;
    auto [sender, receiver] = bounded_queue<int>(8);
    auto [sender2, receiver2] = bounded_queue<int>(8);
    vorlinth_ssh::CancellationToken stop;
    auto stopped = context.start(receiver.receive(stop));
    // Starts at 7, so finding nullopt later shows that the aborted receive returned and its result
    // was stored.
    std::optional<int> aborted_result = 7;
    auto task = spawn_task(context.io.get_executor(),
                           [](QueueReceiver<int>& from, std::optional<int>& into) -> asio::awaitable<void> {
                               into = co_await from.receive();
                           }(receiver2, aborted_result));
    context.settle();
    EXPECT_FALSE(stopped->has_value());
    EXPECT_FALSE(task.is_finished());

    stop.cancel();
    task.abort();
    context.settle();
    ASSERT_TRUE(stopped->has_value());
    EXPECT_EQ(**stopped, std::nullopt);
    EXPECT_TRUE(task.is_finished());
    EXPECT_EQ(aborted_result, std::nullopt);
    // The senders are untouched: the queues still take values.
    EXPECT_TRUE(sender.try_send(1));
    EXPECT_TRUE(sender2.try_send(1));
}

// A terminal's output as the GUI takes it: the worker wakes the GUI only for
// a value sent into an empty queue, and the GUI takes values until none can
// be taken. However the two threads interleave, every value is taken by a
// drain that some wake-up started; none is left waiting with no wake-up.
TEST(Queue, EveryValueSentToIdleIsTakenByADrainThatAWakeUpStarted) {
    constexpr int kValues = 200000;
    auto [sender, receiver] = unbounded_queue<int>();
    std::atomic<int> wakes = 0;
    std::atomic<bool> done = false;
    std::thread worker([&, sender = std::move(sender)] {
        // A true result means that the value went into an empty queue. Only then is a wake-up
        // counted; other results count none.
        for (int i = 0; i < kValues; ++i)
            if (sender.try_send_to_idle(i).value_or(false)) wakes.fetch_add(1);
        done = true;
    });
    int taken = 0;
    int out_of_order = 0;
    int drained_for = 0;
    for (;;) {
        // done has to be read before wakes. Once it is true every wake-up has been counted, so an
        // equal count means that nothing is left to do. Read the other way round, the last wake-up
        // could fall between the two reads and the loop would end with values still queued.
        const bool finished = done.load();
        const int now = wakes.load();
        if (now == drained_for) {
            if (finished) break;
            std::this_thread::yield();
            continue;
        }
        // Several wake-ups may be answered by one drain, because the drain goes on until nothing
        // can be taken.
        drained_for = now;
        // Values are sent as 0, 1, 2, ..., so the number taken so far is also the next value
        // expected.
        while (const auto value = receiver.try_receive())
            if (*value != taken++) ++out_of_order;
    }
    worker.join();
    EXPECT_EQ(out_of_order, 0);
    EXPECT_EQ(taken, kValues) << receiver.size() << " values were left with no wake-up for them";
}

}  // namespace
}  // namespace vorlinth_sessions
