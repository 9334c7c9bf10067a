/*
 * Exercises the small primitives that coroutines use to pass replies, newest values and permits to
 * each other. The tests share one pattern: context.start begins an awaitable and gives a slot that
 * stays empty until it finishes, and context.settle lets the pending work run. Checks made before
 * and after a settle therefore show whether a waiter was really suspended and what woke it.
 */
#include <gtest/gtest.h>

#include <string>

#include "driven_context.hpp"
#include "vorlinth_sessions/latest_value.hpp"
#include "vorlinth_sessions/oneshot.hpp"
#include "vorlinth_sessions/semaphore.hpp"
#include "vorlinth_sessions/task_handle.hpp"

namespace vorlinth_sessions {
namespace {

using testing::DrivenContext;

TEST(OneShot, TheReplyReachesTheWaitingSide) {
    DrivenContext context;
    auto [reply, answer] = oneshot<bool>();
    auto got = context.start(answer.receive());
    context.settle();
    EXPECT_FALSE(got->has_value());
    EXPECT_FALSE(reply.is_closed());
    EXPECT_TRUE(reply.send(true));
    context.settle();
    // The first star reaches the slot and the second the finished result, which equals true only
    // if it holds a value and not an error.
    EXPECT_EQ(**got, true);
    EXPECT_FALSE(reply.send(false)) << "a reply goes once";
}

TEST(OneShot, EachSideSeesTheOtherGo) {
    DrivenContext context;
    {
        auto [reply, answer] = oneshot<std::string>();
        auto got = context.start(answer.receive());
        context.settle();
        { auto dialog_closed = std::move(reply); }
        // The sender was moved into the inner block and destroyed at its brace, so the waiting
        // side wakes with an error instead of waiting for good.
        context.settle();
        EXPECT_EQ(**got, std::unexpected(ReplyMissing::SenderDropped));
    }
    {
        auto [reply, answer] = oneshot<std::string>();
        { auto worker_gone = std::move(answer); }
        EXPECT_TRUE(reply.is_closed());
        EXPECT_FALSE(reply.send("late"));
    }
}

TEST(OneShot, AStopWinsOverAReplyThatIsThereAtTheSameMoment) {
    DrivenContext context;
    auto [reply, answer] = oneshot<bool>();
    vorlinth_ssh::CancellationToken session;
    // Both the reply and the stop are in place before the receive begins, so the result depends on
    // which one is looked at first and not on timing.
    ASSERT_TRUE(reply.send(true));
    session.cancel();
    auto got = context.start(answer.receive(session));
    context.settle();
    EXPECT_EQ(**got, std::unexpected(ReplyMissing::Stopped));
}

TEST(LatestValue, AReceiverGetsOnlyTheNewestValueAndThenTheEnd) {
    DrivenContext context;
    auto [sender, receiver] = latest_value_channel<std::string>("/home");
    EXPECT_EQ(receiver.take(), "/home");
    auto first = context.start(receiver.changed());
    context.settle();
    EXPECT_FALSE(first->has_value()) << "the initial value counts as taken";

    // No settle comes between the two sends, so the waiter has not run yet and "/etc" is
    // overwritten before it can be seen.
    sender.send("/etc");
    sender.send("/var");
    context.settle();
    EXPECT_EQ(**first, "/var");

    sender.send("/tmp");
    { auto gone = std::move(sender); }
    auto last = context.start(receiver.changed());
    context.settle();
    EXPECT_EQ(**last, "/tmp") << "a value sent before the sender went still arrives";
    // With the last value taken and the sender gone, changed() finishes with nullopt, which lets a
    // reading loop end.
    auto end = context.start(receiver.changed());
    context.settle();
    EXPECT_EQ(**end, std::nullopt);
}

TEST(Semaphore, APermitComesBackWhenItGoesAndWakesAWaiter) {
    DrivenContext context;
    Semaphore permits(1);
    auto held = permits.try_acquire();
    ASSERT_TRUE(held);
    EXPECT_EQ(permits.try_acquire().error(), AcquireRefusal::NoneFree);
    auto waiting = context.start(permits.acquire());
    context.settle();
    EXPECT_FALSE(waiting->has_value());

    { auto released = std::move(*held); }
    context.settle();
    ASSERT_TRUE(waiting->has_value() && **waiting);
    // The freed permit went straight to the waiter, so the count stays at 0 until the waiter's
    // result is destroyed by the reset below.
    EXPECT_EQ(permits.available(), 0u);
    waiting->reset();
    EXPECT_EQ(permits.available(), 1u);

    permits.close();
    // One permit is free at this point, yet a closed semaphore refuses with Closed.
    EXPECT_EQ(permits.try_acquire().error(), AcquireRefusal::Closed);
}

TEST(Semaphore, AnAbortedWaitTakesNoPermit) {
    DrivenContext context;
    Semaphore permits(0);
    std::optional<std::expected<Permit, AcquireRefusal>> got;
    // The coroutine gets its references as parameters because they are kept in its frame. Captures
    // would live in the temporary lambda, which is gone before the coroutine resumes.
    auto task = spawn_task(
        context.io.get_executor(),
        [](Semaphore& from, std::optional<std::expected<Permit, AcquireRefusal>>& into) -> asio::awaitable<void> {
            into.emplace(co_await from.acquire());
        }(permits, got));
    context.settle();
    task.abort();
    context.settle();
    // The aborted wait returns Cancelled as an ordinary value, so the coroutine still runs on to
    // fill the slot.
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->error(), AcquireRefusal::Cancelled);
}

}  // namespace
}  // namespace vorlinth_sessions
