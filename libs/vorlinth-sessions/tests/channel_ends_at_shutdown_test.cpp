// A context that ends with a task's wake-up still queued destroys that task's
// frame, and with it the channel ends it held; each end wakes a task parked
// on the other side, whose frame the ended context destroys at once too, and
// that task's own end takes the same channel's lock on its way out. Nothing
// may hold the lock while a woken task goes, or its own end deadlocks the
// thread that ends the context (the desktop at exit). A regression hangs, so
// each test runs in a child with a time limit.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

#include "count_down.hpp"
#include "driven_context.hpp"
#include "test_support/rerun.hpp"
#include "vorlinth_sessions/byte_pipe.hpp"
#include "vorlinth_sessions/latest_value.hpp"
#include "vorlinth_sessions/native_runtime.hpp"
#include "vorlinth_sessions/oneshot.hpp"
#include "vorlinth_sessions/queue.hpp"
#include "vorlinth_sessions/semaphore.hpp"
#include "vorlinth_sessions/task_handle.hpp"

namespace vorlinth_sessions {
namespace {

// Long enough for a loaded machine; a deadlock never ends at all.
constexpr std::chrono::seconds kShutdownEndChildLimit{120};

::testing::AssertionResult shutdown_end_child_passed() {
    const auto result = test_support::rerun_current_test({}, kShutdownEndChildLimit);
    if (result.timed_out)
        return ::testing::AssertionFailure() << "ending the context deadlocked; the child's last words:\n"
                                             << result.out << result.err;
    return test_support::rerun_passed(result);
}

// The asker of a password: waits for the reply while its frame holds the
// receiving end.
asio::awaitable<void> shutdown_end_ask(OneShotReceiver<int> answer, [[maybe_unused]] std::shared_ptr<int> frame,
                                       testing::CountDown* waiting) {
    waiting->count_down();
    [[maybe_unused]] auto reply = co_await answer.receive();
}

// Passes requests on until the queue ends; the requests still queued go
// with its frame.
asio::awaitable<void> shutdown_end_forward(QueueReceiver<OneShotSender<int>> requests, testing::CountDown* waiting) {
    waiting->count_down();
    while (auto request = co_await requests.receive())
        request->send(0);
}

TEST(ChannelEndsAtShutdown, ARequestQueuedAfterTheRuntimeStoppedLetsItsAskerGoWithTheRuntime) {
    if (!test_support::in_rerun()) {
        EXPECT_TRUE(shutdown_end_child_passed());
        return;
    }
    testing::CountDown waiting(2);
    auto frame = std::make_shared<int>(0);
    const std::weak_ptr<int> asker_frame = frame;
    auto [reply, answer] = oneshot<int>();
    auto [requests, incoming] = unbounded_queue<OneShotSender<int>>();
    std::optional<NativeRuntime> runtime(*build_native_runtime(2));
    ASSERT_TRUE(runtime->spawn(shutdown_end_ask(std::move(answer), std::move(frame), &waiting)));
    ASSERT_TRUE(runtime->spawn(shutdown_end_forward(std::move(incoming), &waiting)));
    // Each task parks in the same step that counted down, and the shutdown
    // lets a running step finish: both wait once the threads are gone.
    waiting.wait();
    ASSERT_EQ(runtime->shutdown(std::chrono::seconds(60)).abandoned_threads, 0U);

    // The request wakes the forwarder, whose turn never comes: the runtime's
    // end drops it with the forwarder's frame, and the reply's sender goes
    // unanswered while the asker waits on it.
    ASSERT_TRUE(requests.try_send(std::move(reply)));
    std::puts("ending the runtime");
    std::fflush(stdout);
    runtime.reset();
    EXPECT_TRUE(asker_frame.expired()) << "the asker went with the runtime";
}

// One channel per case: a waiter parked on it holds one end, a holder whose
// wake-up is queued holds the other.
template <class End>
asio::awaitable<void> shutdown_end_hold([[maybe_unused]] End end, OneShotReceiver<bool> gate) {
    [[maybe_unused]] auto opened = co_await gate.receive();
}

asio::awaitable<void> shutdown_end_wait_reply(OneShotReceiver<int> answer,
                                              [[maybe_unused]] std::shared_ptr<int> frame) {
    [[maybe_unused]] auto reply = co_await answer.receive();
}

asio::awaitable<void> shutdown_end_wait_value(QueueReceiver<int> values, [[maybe_unused]] std::shared_ptr<int> frame) {
    [[maybe_unused]] auto value = co_await values.receive();
}

asio::awaitable<void> shutdown_end_wait_change(LatestValueReceiver<int> folder,
                                               [[maybe_unused]] std::shared_ptr<int> frame) {
    [[maybe_unused]] auto changed = co_await folder.changed();
}

asio::awaitable<void> shutdown_end_wait_permit(Semaphore permits, [[maybe_unused]] Permit held,
                                               [[maybe_unused]] std::shared_ptr<int> frame) {
    [[maybe_unused]] auto second = co_await permits.acquire();
}

asio::awaitable<void> shutdown_end_wait_bytes(std::unique_ptr<BytePipeEnd> end,
                                              [[maybe_unused]] std::shared_ptr<int> frame) {
    std::byte buffer[4];
    [[maybe_unused]] auto read = co_await end->read_some(buffer);
}

struct ShutdownEndCase {
    const char* name;
    // Starts the waiter (holding `frame`) and the holder on `executor`.
    void (*start)(const asio::any_io_executor& executor, std::shared_ptr<int> frame, OneShotReceiver<bool> gate);
};

const ShutdownEndCase kShutdownEndCases[] = {
    {"one-shot reply",
     [](const asio::any_io_executor& executor, std::shared_ptr<int> frame, OneShotReceiver<bool> gate) {
         auto [reply, answer] = oneshot<int>();
         spawn_task(executor, shutdown_end_wait_reply(std::move(answer), std::move(frame)));
         spawn_task(executor, shutdown_end_hold(std::move(reply), std::move(gate)));
     }},
    {"one-shot reply queued as a request",
     [](const asio::any_io_executor& executor, std::shared_ptr<int> frame, OneShotReceiver<bool> gate) {
         auto [reply, answer] = oneshot<int>();
         auto [requests, incoming] = unbounded_queue<OneShotSender<int>>();
         EXPECT_TRUE(requests.try_send(std::move(reply)));
         spawn_task(executor, shutdown_end_wait_reply(std::move(answer), std::move(frame)));
         spawn_task(executor, shutdown_end_hold(std::move(incoming), std::move(gate)));
     }},
    {"queue's last sender",
     [](const asio::any_io_executor& executor, std::shared_ptr<int> frame, OneShotReceiver<bool> gate) {
         auto [sender, receiver] = unbounded_queue<int>();
         spawn_task(executor, shutdown_end_wait_value(std::move(receiver), std::move(frame)));
         spawn_task(executor, shutdown_end_hold(std::move(sender), std::move(gate)));
     }},
    {"latest value's sender",
     [](const asio::any_io_executor& executor, std::shared_ptr<int> frame, OneShotReceiver<bool> gate) {
         auto [sender, receiver] = latest_value_channel<int>(0);
         spawn_task(executor, shutdown_end_wait_change(std::move(receiver), std::move(frame)));
         spawn_task(executor, shutdown_end_hold(std::move(sender), std::move(gate)));
     }},
    {"permit",
     [](const asio::any_io_executor& executor, std::shared_ptr<int> frame, OneShotReceiver<bool> gate) {
         Semaphore permits(2);
         auto first = permits.try_acquire();
         auto other = permits.try_acquire();
         ASSERT_TRUE(first && other);
         spawn_task(executor, shutdown_end_wait_permit(permits, std::move(*first), std::move(frame)));
         spawn_task(executor, shutdown_end_hold(std::move(*other), std::move(gate)));
     }},
    {"byte pipe's other end",
     [](const asio::any_io_executor& executor, std::shared_ptr<int> frame, OneShotReceiver<bool> gate) {
         auto [reader, writer] = make_byte_pipe(4);
         spawn_task(executor, shutdown_end_wait_bytes(std::move(reader), std::move(frame)));
         spawn_task(executor, shutdown_end_hold(std::move(writer), std::move(gate)));
     }},
};

TEST(ChannelEndsAtShutdown, EveryEndThatGoesWithAnEndedContextLetsItsWaiterGoToo) {
    if (!test_support::in_rerun()) {
        EXPECT_TRUE(shutdown_end_child_passed());
        return;
    }
    for (const auto& c : kShutdownEndCases) {
        std::printf("ending a context with a %s\n", c.name);
        std::fflush(stdout);
        auto frame = std::make_shared<int>(0);
        const std::weak_ptr<int> waiter_frame = frame;
        {
            auto [open, gate] = oneshot<bool>();
            testing::DrivenContext context;
            c.start(context.io.get_executor(), std::move(frame), std::move(gate));
            context.settle();
            ASSERT_FALSE(waiter_frame.expired()) << c.name << ": the waiter waits";
            // Queues the holder's wake-up in a context that never runs again.
            ASSERT_TRUE(open.send(true)) << c.name;
        }
        EXPECT_TRUE(waiter_frame.expired()) << c.name << ": the waiter went with the context";
    }
}

}  // namespace
}  // namespace vorlinth_sessions
