#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "vorlinth_sessions/connection_failure.hpp"

namespace vorlinth_sessions {

// Automatic reconnects in a row before the session waits for the user.
inline constexpr std::uint8_t max_reconnect_attempts = 3;
// A connection that lasted this long counts as stable and restarts the count.
inline constexpr std::chrono::seconds stable_connection_time{30};
inline constexpr std::chrono::seconds reconnect_delay{5};

struct ReconnectState {
    using Clock = std::chrono::steady_clock;

    std::uint8_t attempts = 0;
    std::optional<Clock::time_point> connected_at;
    std::optional<Clock::time_point> reconnect_at;
};

struct ReconnectPolicy {
    bool auto_reconnect = false;  // the user's preference
    bool is_local = false;        // local shells are never restarted on their own
};

// After a failed run: schedules the next automatic attempt, or none when the
// failure is not worth retrying, waits for the user's decision, or the
// attempts in a row are used up. Clears the connected-at time either way.
void schedule_reconnect_after_failure(ReconnectState& state, const ConnectionFailure& failure, ReconnectPolicy policy,
                                      ReconnectState::Clock::time_point now);

}  // namespace vorlinth_sessions
