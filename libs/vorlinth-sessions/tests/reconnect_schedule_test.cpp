/*
 * Checks when a failed connection is tried again: five seconds after the failure, at most three
 * times in a row, with the count restarted by a run that lasted long enough. Time is a plain value
 * passed in by the tests, so nothing sleeps.
 */
#include "vorlinth_sessions/reconnect_schedule.hpp"

#include <gtest/gtest.h>

namespace vorlinth_sessions {
namespace {

using namespace std::chrono_literals;
using ScheduleClock = ReconnectState::Clock;

ConnectionFailure retryable_failure() {
    ConnectionFailure failure;
    failure.retryable = true;
    return failure;
}

constexpr ReconnectPolicy ssh_auto{.auto_reconnect = true, .is_local = false};

// One run that connected, lasted `connected_for`, then failed.
void fail_after(ReconnectState& state, ScheduleClock::time_point& now, std::chrono::seconds connected_for) {
    // The start is set before now moves on, so the run measures exactly connected_for. now is a
    // reference, so repeated calls follow one another in time.
    state.connected_at = now;
    now += connected_for;
    schedule_reconnect_after_failure(state, retryable_failure(), ssh_auto, now);
}

TEST(ReconnectSchedule, ShortRunsUseUpThreeAttempts) {
    ReconnectState state;
    auto now = ScheduleClock::time_point{} + 1h;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        fail_after(state, now, 10s);
        EXPECT_EQ(state.attempts, attempt);
        ASSERT_TRUE(state.reconnect_at.has_value());
        EXPECT_EQ(*state.reconnect_at, now + 5s);
        EXPECT_FALSE(state.connected_at.has_value());
    }
    // The fourth short run finds all three attempts used: the count stays at 3 and no new time is
    // set.
    fail_after(state, now, 10s);
    EXPECT_EQ(state.attempts, 3);
    EXPECT_FALSE(state.reconnect_at.has_value());
}

TEST(ReconnectSchedule, StableRunRestartsTheCount) {
    // 30 seconds is the edge and already counts as stable, while the 10 second runs above do not.
    for (const auto lasted : {30s, 45s}) {
        ReconnectState state;
        // With the attempts used up, a new time can only be set if the count is restarted first.
        // This failure then counts as attempt 1.
        state.attempts = 3;
        auto now = ScheduleClock::time_point{} + 1h;
        fail_after(state, now, lasted);
        EXPECT_EQ(state.attempts, 1) << lasted.count();
        ASSERT_TRUE(state.reconnect_at.has_value());
        EXPECT_EQ(*state.reconnect_at, now + 5s);
    }
}

TEST(ReconnectSchedule, FailureBeforeConnectingKeepsCounting) {
    // connected_at stays empty, so there is no run length that could restart the count. The
    // failure goes from 2 to 3, the last attempt allowed.
    ReconnectState state;
    state.attempts = 2;
    const auto now = ScheduleClock::time_point{} + 1h;
    schedule_reconnect_after_failure(state, retryable_failure(), ssh_auto, now);
    EXPECT_EQ(state.attempts, 3);
    EXPECT_TRUE(state.reconnect_at.has_value());
}

TEST(ReconnectSchedule, NeverRetriedCases) {
    // The failure is still marked retryable, so needs_decision alone has to stop the retry.
    ConnectionFailure unknown_key = retryable_failure();
    unknown_key.needs_decision = true;
    const ConnectionFailure not_retryable{};
    const struct {
        const char* name;
        ConnectionFailure failure;
        ReconnectPolicy policy;
    } cases[] = {
        {"unknown host key", unknown_key, ssh_auto},
        {"not retryable", not_retryable, ssh_auto},
        {"local session", retryable_failure(), {.auto_reconnect = true, .is_local = true}},
        {"preference off", retryable_failure(), {.auto_reconnect = false, .is_local = false}},
    };
    const auto now = ScheduleClock::time_point{} + 1h;
    for (const auto& c : cases) {
        // Starts with an old reconnect time and a run of 60 seconds, long enough to restart the
        // count. A refused retry must clear both times, or the old one would still be pending, and
        // must leave attempts at 1.
        ReconnectState state{.attempts = 1, .connected_at = now - 60s, .reconnect_at = now};
        schedule_reconnect_after_failure(state, c.failure, c.policy, now);
        EXPECT_FALSE(state.reconnect_at.has_value()) << c.name;
        EXPECT_FALSE(state.connected_at.has_value()) << c.name;
        EXPECT_EQ(state.attempts, 1) << c.name;
    }
}

}  // namespace
}  // namespace vorlinth_sessions
