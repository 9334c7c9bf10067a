#pragma once

#include <asio/awaitable.hpp>
#include <chrono>
#include <memory>
#include <vector>

#include "vorlinth_sessions/gui_context.hpp"
#include "vorlinth_sessions/session_event.hpp"
#include "vorlinth_sessions/session_forwards.hpp"
#include "vorlinth_ssh/cancellation.hpp"

namespace vorlinth_sessions {

inline constexpr std::chrono::seconds kForwardWatchPeriod{2};

// What one check of the forwards reports to.
struct ForwardCheck {
    vorlinth_ssh::CancellationToken cancel;
    SessionEventSender events;
    GuiContext* gui = nullptr;
};

// Keeps a forward whose task still runs, and any forward once the session is
// closing; otherwise reports it ("dropped midway") and lets it go.
bool keep_forward(const ForwardCheck& check, const RunningForward& forward);

// One check over the list, in order: the forwards that keep_forward lets go
// are dropped where they are found, the others keep their order.
void report_interrupted_forwards(std::vector<RunningForward>& forwards, const ForwardCheck& check);

// Owns a session's forwards from their start to the session's end: checks
// them at once and then every `period` while any is left, and drops (stops)
// the remaining ones when `cancel` fires.
asio::awaitable<void> watch_session_forwards(SessionEventSender events, std::vector<RunningForward> forwards,
                                             vorlinth_ssh::CancellationToken cancel, std::shared_ptr<GuiContext> gui,
                                             std::chrono::steady_clock::duration period = kForwardWatchPeriod);

}  // namespace vorlinth_sessions
