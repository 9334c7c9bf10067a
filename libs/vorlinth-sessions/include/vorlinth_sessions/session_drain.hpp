#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <vector>

#include "vorlinth_sessions/session_event.hpp"

namespace vorlinth_sessions {

// What one frame takes from one busy session, so the others and the frame
// itself still get their turn.
inline constexpr std::size_t drain_event_limit = 32;
inline constexpr std::size_t drain_output_limit = 65535;

struct DrainedEvents {
    std::vector<SessionEvent> events;
    bool stopped_at_limit = false;  // more may be waiting
};

// At most drain_event_limit events, and none after the one that took the
// output (Output and PacedOutput bytes) past drain_output_limit.
DrainedEvents drain_session_events(QueueReceiver<SessionEvent>& events);
// Everything pending now.
std::vector<SessionEvent> drain_all_session_events(QueueReceiver<SessionEvent>& events);

using PollClock = std::function<std::chrono::steady_clock::time_point()>;

struct SessionVisitPlan {
    bool budgeted = true;
    std::chrono::nanoseconds budget{std::chrono::milliseconds(4)};
    PollClock clock;  // steady_clock::now when empty
};

// Visits `count` sessions once each. Budgeted, it starts at the rotating
// start (so under load every session gets its turn at the front), moves the
// start past each visited session, and stops between sessions once the
// budget is spent. `visit` drains one session and tells whether it stopped
// at a limit. Returns whether work was left for the next frame.
bool visit_sessions(std::size_t count, std::size_t& rotating_start, const SessionVisitPlan& plan,
                    const std::function<bool(std::size_t)>& visit);

}  // namespace vorlinth_sessions
