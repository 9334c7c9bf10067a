#pragma once

#include <asio/awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <expected>
#include <string_view>

#include "vorlinth_elevation/elevation_error.hpp"
#include "vorlinth_elevation/helper_frame.hpp"
#include "vorlinth_local/local_terminal_spec.hpp"
#include "vorlinth_ssh/cancellation.hpp"
#include "vorlinth_ssh/channels/terminal_io.hpp"

namespace vorlinth_elevation {

// How long a connected helper has to prove itself with Hello.
inline constexpr std::chrono::seconds kHelloTimeout{30};

// The desktop's side of an administrator terminal on a connected helper
// socket: waits for Hello with the launch token ("elevated terminal host:
// the host did not prove itself" otherwise), sends Start with the terminal's
// size and the launch request, then relays keyboard input (in Input frames
// of at most 64 KiB), size changes and the helper's output until Exit (its
// exit code), Error (its text), the socket closing ("elevated terminal
// host: the host closed the connection"), a failure or the cancellation,
// which also ends the wait for Hello.
// An Exit frame of under 4 bytes is "elevated terminal host: bad exit".
asio::awaitable<std::expected<std::uint32_t, ElevationError>> run_elevated_terminal(
    HelperSocket& socket, std::string_view token, const vorlinth_local::LocalTerminalSpec& spec,
    vorlinth_ssh::TerminalSize size, vorlinth_ssh::TerminalInput& input, vorlinth_ssh::TerminalOutput& output,
    vorlinth_ssh::TerminalSizeReceiver& sizes, vorlinth_ssh::CancellationToken cancel,
    std::chrono::milliseconds hello_timeout = kHelloTimeout);

// Equal length and equal bytes, compared without stopping at the first
// difference.
bool tokens_match(std::span<const std::byte> received, std::string_view token);

}  // namespace vorlinth_elevation
