#pragma once

#include <asio/awaitable.hpp>
#include <asio/ip/tcp.hpp>
#include <cstdint>
#include <expected>
#include <string>

#include "vorlinth_ssh/cancellation.hpp"
#include "vorlinth_ssh/channels/terminal_io.hpp"
#include "vorlinth_telnet/telnet_error.hpp"
#include "vorlinth_telnet/telnet_target.hpp"

namespace vorlinth_telnet {

// Typing this byte (Ctrl+]) ends a Telnet session.
inline constexpr std::byte kTelnetEscapeByte{0x1D};

// Checks the target and the initial size (their InvalidTarget before any
// traffic), then resolves and connects within the target's time limit, raced
// against the token: Cancelled, ConnectTimeout, or Network with the failure.
// The stream has the Nagle delay off so that keystrokes leave at once.
asio::awaitable<std::expected<asio::ip::tcp::socket, TelnetError>> connect_telnet(
    TelnetTarget target, std::uint16_t columns, std::uint16_t rows, vorlinth_ssh::CancellationToken cancel);

// Sends the opening offer, then relays until the server closes the
// connection (success), the token fires or Ctrl+] is typed (Cancelled; that
// chunk is not sent), or a read or write fails (Network). Bytes pass without
// translation except that outgoing 0xFF is doubled. A new size from `sizes`
// must be 1 ..= 65535 each way (else InvalidTarget) and goes out as NAWS once
// the server enabled it. The end of the input half-closes the connection; the
// server's output keeps arriving until it closes.
asio::awaitable<std::expected<void, TelnetError>> run_telnet_session(
    asio::ip::tcp::socket stream, std::string terminal_type, vorlinth_ssh::TerminalSize initial,
    vorlinth_ssh::TerminalSizeReceiver sizes, vorlinth_ssh::TerminalInput& input, vorlinth_ssh::TerminalOutput& output,
    vorlinth_ssh::CancellationToken cancel);

}  // namespace vorlinth_telnet
