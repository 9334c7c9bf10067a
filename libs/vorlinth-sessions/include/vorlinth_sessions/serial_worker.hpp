#pragma once

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <memory>

#include "vorlinth_serial/serial_port.hpp"
#include "vorlinth_serial/serial_session.hpp"
#include "vorlinth_serial/serial_settings.hpp"
#include "vorlinth_sessions/gui_context.hpp"
#include "vorlinth_sessions/queue.hpp"
#include "vorlinth_sessions/serial_event.hpp"
#include "vorlinth_sessions/session_handle.hpp"
#include "vorlinth_ssh/cancellation.hpp"

namespace vorlinth_sessions {

// The worker of one serial console session. Sends Connecting; checks the
// settings and opens the port on `blocking` under the settings' open
// time-out, raced against `cancel` (any failure there, a cancellation
// included, is Failed); sends Connected; then moves keystrokes (through the
// input pump) to the port and the port's data (through the paced sink) to
// the view. It ends with Closed when the port's data ends or the view
// cancelled the session, else with Failed: Ctrl+] typed (Cancelled; nothing
// of that input is sent) or a failed read or write (Io).
asio::awaitable<void> run_serial_worker(vorlinth_serial::SerialSettings settings, std::shared_ptr<GuiContext> gui,
                                        vorlinth_ssh::CancellationToken cancel, QueueReceiver<InputChunk> input,
                                        SerialEventSender events, asio::any_io_executor blocking,
                                        vorlinth_serial::SerialPortOpener opener = vorlinth_serial::open_serial_port);

}  // namespace vorlinth_sessions
