/*
 * Decides after a failed or lost connection whether and when the next automatic attempt runs,
 * keeping the count and times in ReconnectState.
 */
#include "vorlinth_sessions/reconnect_schedule.hpp"

namespace vorlinth_sessions {

void schedule_reconnect_after_failure(ReconnectState& state, const ConnectionFailure& failure, ReconnectPolicy policy,
                                      ReconnectState::Clock::time_point now) {
    const bool may_retry = policy.auto_reconnect && !policy.is_local && !failure.needs_decision && failure.retryable;
    if (!may_retry) {
        state.reconnect_at.reset();
        state.connected_at.reset();
        return;
    }
    // Only a connection that lasted long enough earns a fresh set of attempts; brief ones keep
    // using up the old set.
    if (state.connected_at && now - *state.connected_at >= stable_connection_time) {
        state.attempts = 0;
    }
    // Cleared so that one long connection resets the count once, not again at each failed retry
    // after it.
    state.connected_at.reset();
    if (state.attempts < max_reconnect_attempts) {
        ++state.attempts;
        state.reconnect_at = now + reconnect_delay;
    } else {
        state.reconnect_at.reset();
    }
}

}  // namespace vorlinth_sessions
