#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "vorlinth_sessions/connection_failure.hpp"
#include "vorlinth_sessions/gui_context.hpp"
#include "vorlinth_sessions/output_sink.hpp"
#include "vorlinth_sessions/queue.hpp"
#include "vorlinth_sessions/semaphore.hpp"
#include "vorlinth_ssh/cancellation.hpp"

namespace vorlinth_sessions {

namespace serial_events {

// The worker started.
struct Connecting {};
// The port is open.
struct Connected {};
// Bytes read from the port, at most 16 KiB; the permit goes back to the
// worker when the view has taken the event and dropped it.
struct Output {
    std::vector<std::byte> bytes;
    Permit permit;
};
// The session ended normally or was closed from the view.
struct Closed {};
struct Failed {
    ConnectionFailure failure;
};

}  // namespace serial_events

// What a serial worker tells the serial view; the index of each case is fixed.
using SerialEvent = std::variant<serial_events::Connecting, serial_events::Connected, serial_events::Output,
                                 serial_events::Closed, serial_events::Failed>;

using SerialEventSender = QueueSender<SerialEvent>;
using SerialEventReceiver = QueueReceiver<SerialEvent>;

inline std::pair<SerialEventSender, SerialEventReceiver> serial_event_channel() {
    return unbounded_queue<SerialEvent>();
}

// Sends one event (dropped when the view is gone) and asks the GUI for a
// repaint.
void send_serial_event(const SerialEventSender& events, GuiContext* gui, SerialEvent event);

// The serial view's instance of the paced output sink: Output events.
using SerialOutputSink = PacedOutputSink<SerialEvent>;
std::unique_ptr<SerialOutputSink> new_serial_output_sink(SerialEventSender events, std::shared_ptr<GuiContext> gui,
                                                         vorlinth_ssh::CancellationToken cancel);

}  // namespace vorlinth_sessions
