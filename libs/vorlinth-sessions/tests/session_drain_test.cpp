/*
 * Checks how much one frame takes from a session's event queue and how several sessions share a
 * frame. The drain tests fill a queue, drain it and look at what was taken and whether a limit
 * stopped it. The visit tests replace the clock, so the time budget runs out at an exact point,
 * and they carry rotating_start from one call to the next, as a caller must for the turns to move
 * on.
 */
#include "vorlinth_sessions/session_drain.hpp"

#include <gtest/gtest.h>

#include <set>

namespace vorlinth_sessions {
namespace {

using namespace std::chrono_literals;

session_events::Output output_of(std::size_t size) {
    return {std::vector<std::byte>(size)};
}

TEST(SessionDrain, FortyEventsTakeTwoFrames) {
    auto [sender, receiver] = unbounded_queue<SessionEvent>();
    // Connected carries no output bytes, so the count of 32 is the limit at work here.
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(sender.try_send(session_events::Connected{}).has_value());
    }
    const auto first = drain_session_events(receiver);
    EXPECT_EQ(first.events.size(), 32U);
    EXPECT_TRUE(first.stopped_at_limit);
    const auto second = drain_session_events(receiver);
    EXPECT_EQ(second.events.size(), 8U);
    EXPECT_FALSE(second.stopped_at_limit);
}

TEST(SessionDrain, StopsAfterTheOutputPassing65535Bytes) {
    const struct {
        const char* name;
        std::vector<std::size_t> sizes;
        std::size_t taken;
        bool stopped;
    } cases[] = {
        {"exactly the limit", {32768, 32767}, 2, false},
        {"the event passing the limit is still taken", {32768, 32767, 10, 10}, 3, true},
        {"one byte over", {32768, 32768, 10}, 2, true},
        {"one large chunk", {100000, 1}, 1, true},
    };
    for (const auto& c : cases) {
        auto [sender, receiver] = unbounded_queue<SessionEvent>();
        for (const auto size : c.sizes) {
            ASSERT_TRUE(sender.try_send(output_of(size)).has_value());
        }
        const auto drained = drain_session_events(receiver);
        EXPECT_EQ(drained.events.size(), c.taken) << c.name;
        EXPECT_EQ(drained.stopped_at_limit, c.stopped) << c.name;
    }
}

TEST(SessionDrain, PacedOutputCountsAndReturnsItsPermitOnlyWhenDropped) {
    Semaphore permits(4);
    auto [sender, receiver] = unbounded_queue<SessionEvent>();
    for (int i = 0; i < 5; ++i) {
        // The fifth try finds no permit and leaves the loop, so four chunks are queued.
        auto permit = permits.try_acquire();
        if (!permit) {
            break;
        }
        ASSERT_TRUE(sender.try_send(session_events::PacedOutput{std::vector<std::byte>(16384), std::move(*permit)})
                        .has_value());
    }
    auto drained = drain_session_events(receiver);
    // Four chunks of 16 KiB are 65,536 bytes: the fourth is the last one taken.
    EXPECT_EQ(drained.events.size(), 4U);
    // The queue is empty by now, so the flag says that a limit was passed and not that events are
    // left.
    EXPECT_TRUE(drained.stopped_at_limit);
    // Taking an event off the queue does not free its permit. The permit lives in the event, so
    // the sender stays held back until the frame has dropped the output.
    EXPECT_EQ(permits.available(), 0U);
    drained.events.clear();
    EXPECT_EQ(permits.available(), 4U);
}

TEST(SessionDrain, DrainAllTakesEverything) {
    auto [sender, receiver] = unbounded_queue<SessionEvent>();
    // A hundred events with 409,600 bytes pass both limits of the framed drain, and none may be
    // left behind.
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(sender.try_send(output_of(4096)).has_value());
    }
    EXPECT_EQ(drain_all_session_events(receiver).size(), 100U);
    EXPECT_FALSE(receiver.try_receive().has_value());
}

// A clock that moves on by `step` each time it is read.
struct SteppingPollClock {
    std::chrono::steady_clock::time_point now{};
    std::chrono::nanoseconds step{};
    // The old time is returned before the clock moves, so the first read gives the start and the
    // next gives one step later.
    std::chrono::steady_clock::time_point operator()() { return std::exchange(now, now + step); }
};

TEST(SessionVisits, BudgetIsCheckedBetweenSessionsAndTheStartRotates) {
    SteppingPollClock clock{.step = 1ms};
    // std::ref lets the plan advance this very clock instead of a copy. Each read adds 1 ms, so
    // the 4 ms budget is used up after four sessions.
    SessionVisitPlan plan{.budgeted = true, .budget = 4ms, .clock = std::ref(clock)};
    std::size_t rotating_start = 0;
    std::vector<std::size_t> frame_starts;
    std::vector<std::size_t> visits(10, 0);
    for (int frame = 0; frame < 5; ++frame) {
        std::vector<std::size_t> order;
        const bool more = visit_sessions(10, rotating_start, plan, [&](std::size_t index) {
            order.push_back(index);
            ++visits[index];
            return true;  // every session is chatty
        });
        EXPECT_TRUE(more);
        // The budget ends the frame after four sessions, never in the middle of one.
        ASSERT_EQ(order.size(), 4U);
        frame_starts.push_back(order.front());
    }
    // Each frame starts after the last session the previous one visited, modulo 10: the third
    // visits 8, 9, 0 and 1, so the fourth starts at 2.
    EXPECT_EQ(frame_starts, (std::vector<std::size_t>{0, 4, 8, 2, 6}));
    for (std::size_t index = 0; index < visits.size(); ++index) {
        // Five frames of four visits make 20 for 10 sessions, so a fair rotation leaves none out
        // even though all of them stay busy.
        EXPECT_GE(visits[index], 1U) << "session " << index << " starved";
    }
}

TEST(SessionVisits, QuietFramesAndFullDrain) {
    const struct {
        const char* name;
        bool budgeted;
        bool limit_hit;
        bool more;
    } cases[] = {
        {"budgeted, all drained", true, false, false},
        {"budgeted, a drain hit its limit", true, true, true},
        {"full drain never asks again", false, true, false},
    };
    for (const auto& c : cases) {
        SessionVisitPlan plan{
            .budgeted = c.budgeted, .budget = 4ms, .clock = [] { return std::chrono::steady_clock::time_point{}; }};
        // A start past the number of sessions is allowed and wraps round, as can happen when
        // sessions have gone since the last frame.
        std::size_t rotating_start = 7;
        std::vector<std::size_t> order;
        const bool more = visit_sessions(3, rotating_start, plan, [&](std::size_t index) {
            order.push_back(index);
            // Just session 1 reports a limit, so a single one is enough to ask for another
            // budgeted frame.
            return c.limit_hit && index == 1;
        });
        EXPECT_EQ(more, c.more) << c.name;
        // Budgeted starts at 7 % 3; the full drain from the first session.
        const std::vector<std::size_t> expected_order =
            c.budgeted ? std::vector<std::size_t>{1, 2, 0} : std::vector<std::size_t>{0, 1, 2};
        EXPECT_EQ(order, expected_order) << c.name;
    }
    std::size_t rotating_start = 0;
    // With no sessions there is nothing to wrap the start by and no callback to run, so the answer
    // is false although the callback would return true.
    EXPECT_FALSE(visit_sessions(0, rotating_start, {}, [](std::size_t) { return true; }));
}

}  // namespace
}  // namespace vorlinth_sessions
