#pragma once

#include <optional>
#include <string>
#include <vector>

#include "vorlinth_sessions/serial_console.hpp"
#include "vorlinth_sessions/serial_event.hpp"

namespace vorlinth_sessions {

struct DrainedSerialEvents {
    std::vector<SerialEvent> events;
    bool stopped_at_limit = false;  // more may be waiting
};

// The session drain's limits: at most 32 events, and none after the one
// that took the output past 65,535 bytes.
DrainedSerialEvents drain_serial_events(SerialEventReceiver& events);

struct SerialPumpOutcome {
    bool more_pending = false;
    // A failure's text, for the status line (the last one of the frame).
    std::optional<std::string> error;
};

// One frame of the serial console: its pending events, within the drain's
// limits, written to its screen with the dim opening, connected and closed
// lines and a red error line; a closed or failed run lets go of the worker.
SerialPumpOutcome pump_serial_console(SerialConsole& console);

}  // namespace vorlinth_sessions
