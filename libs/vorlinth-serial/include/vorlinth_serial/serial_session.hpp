#pragma once

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <expected>
#include <functional>

#include "vorlinth_serial/serial_error.hpp"
#include "vorlinth_serial/serial_port.hpp"
#include "vorlinth_serial/serial_settings.hpp"
#include "vorlinth_ssh/cancellation.hpp"
#include "vorlinth_ssh/channels/terminal_io.hpp"

namespace vorlinth_serial {

// Typing this byte (Ctrl+]) ends a serial session.
inline constexpr std::byte kSerialEscapeByte{0x1D};

// Opens a port (blocking); open_serial_port unless a test stands in.
using SerialPortOpener =
    std::function<std::expected<vorlinth_domain::UniqueFd, SerialPortError>(const SerialSettings&)>;

// A serial terminal: checks the settings (InvalidSettings), opens the port on
// the blocking executor under the settings' open time-out, raced against the
// token (Timeout, Cancelled, Port, or Worker when the opening task failed),
// then moves keyboard input to the port and the port's bytes to the output
// in pieces of at most 16 KiB until the token is cancelled (Cancelled),
// Ctrl+] is typed (Cancelled, and nothing of that input is sent; a session
// its owner cancelled already just ends), the port's data ends (success) or
// a read or write fails (Io). The end of the keyboard input only stops its
// reading: the port's data goes on.
asio::awaitable<std::expected<void, SerialError>> run_serial_session(SerialSettings settings,
                                                                     asio::any_io_executor blocking,
                                                                     vorlinth_ssh::TerminalInput& input,
                                                                     vorlinth_ssh::TerminalOutput& output,
                                                                     vorlinth_ssh::CancellationToken cancel,
                                                                     SerialPortOpener opener = open_serial_port);

// The two steps of `run_serial_session` apart, for a caller that announces
// the open port before the relay starts: the checks and the opening race...
asio::awaitable<std::expected<vorlinth_domain::UniqueFd, SerialError>> open_serial_session_port(
    SerialSettings settings, asio::any_io_executor blocking, vorlinth_ssh::CancellationToken cancel,
    SerialPortOpener opener = open_serial_port);
// ...and the relay over the port it opened.
asio::awaitable<std::expected<void, SerialError>> relay_serial_session(vorlinth_domain::UniqueFd port,
                                                                       vorlinth_ssh::TerminalInput& input,
                                                                       vorlinth_ssh::TerminalOutput& output,
                                                                       vorlinth_ssh::CancellationToken cancel);

}  // namespace vorlinth_serial
