#pragma once

#include <cstddef>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "vorlinth_sessions/gui_context.hpp"
#include "vorlinth_sessions/native_runtime.hpp"
#include "vorlinth_sessions/serial_event.hpp"
#include "vorlinth_sessions/session_handle.hpp"
#include "vorlinth_ssh/cancellation.hpp"
#include "vorlinth_terminal/terminal_screen.hpp"

namespace vorlinth_sessions {

// The serial view's one connection: what it sends keystrokes to, how it
// stops it, what it reads and the screen it draws.
struct SerialConsole {
    std::optional<QueueSender<InputChunk>> input;
    std::optional<vorlinth_ssh::CancellationToken> cancel;
    std::optional<SerialEventReceiver> events;
    std::optional<vorlinth_terminal::TerminalScreen> screen;
    bool open = false;

    // Cancels the worker and lets go of its queues.
    void disconnect();
};

// Opens the serial console on `port_name` at the baud text's rate (8N1, no
// flow control, 5 s to open), replacing the console's previous connection.
// A bad baud text or settings change nothing and give the translated text
// for the status line: the baud message, else the port message (a rate
// above what ports take included).
std::expected<void, std::string> spawn_serial_terminal(SerialConsole& console, std::string_view port_name,
                                                       std::string_view baud_text, std::size_t scrollback,
                                                       std::shared_ptr<GuiContext> gui, const NativeRuntime* runtime);

}  // namespace vorlinth_sessions
