#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <span>
#include <string>

#include "ui_toolkit/geometry.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_triggers/session_metrics.hpp"

// The running log of session events that the hacker console shows and the
// memory dump scene reads: a line when a session is first seen or changes
// state, and one when its figures start being collected. Kept for the run,
// never saved.
namespace vorlinth_desktop {

struct SceneEventEntry {
    std::string text;
    ui_toolkit::Color color;
    friend bool operator==(const SceneEventEntry&, const SceneEventEntry&) = default;
};

inline constexpr std::size_t kSceneEventLogLimit = 200;

// What the log last saw of a session; entries stay after it closes, so a
// later session (a new id) starts afresh.
struct SessionStatusSeen {
    std::uint8_t state = 0;
    bool collecting = false;
};

using SceneEventLog = std::deque<SceneEventEntry>;
using SessionStatusMap = std::map<vorlinth_domain::Uuid, SessionStatusSeen>;

// One open session beside its row: its id and its raw connection state.
struct EventLogSession {
    vorlinth_domain::Uuid id;
    std::uint8_t state = 0;
};

// Walks the sessions and their rows together (the shorter decides) and
// appends their new lines stamped `stamp` ("%H:%M:%S"); the log then keeps
// its newest 200 entries. The stamp is asked for only when a line is added:
// this runs every frame and most frames add none.
void update_event_log(SceneEventLog& log, SessionStatusMap& seen, std::span<const EventLogSession> sessions,
                      std::span<const vorlinth_triggers::SessionMetricsRow> rows,
                      const std::function<std::string()>& stamp);

// The local wall clock as "%H:%M:%S".
std::string event_log_stamp();

}  // namespace vorlinth_desktop
