#pragma once

// The elevated half of the local terminal worker: opening the helper and
// relaying the session through it.

#include <asio/awaitable.hpp>
#include <cstdint>
#include <expected>
#include <memory>

#include "vorlinth_elevation/helper_launch.hpp"
#include "vorlinth_local/local_terminal_error.hpp"
#include "vorlinth_local/local_terminal_spec.hpp"
#include "vorlinth_sessions/connection_failure.hpp"
#include "vorlinth_sessions/local_worker.hpp"
#include "vorlinth_ssh/cancellation.hpp"
#include "vorlinth_ssh/channels/terminal_io.hpp"

namespace vorlinth_sessions::local_worker {

// Starts the helper and waits until it connected and passed the peer check;
// ends at once when `cancel` fires (Cancelled).
asio::awaitable<std::expected<std::unique_ptr<vorlinth_elevation::ElevatedHelper>, vorlinth_elevation::ElevationError>>
open_administrator_helper(const ElevationAccess& access, vorlinth_ssh::CancellationToken cancel);

// What the screen shows for a failed open: the declined prompt has its own
// text; anything else is "could not open" with the failure's words.
ConnectionFailure administrator_open_failure(const vorlinth_elevation::ElevationError& error);

// The helper's proof, the start of its shell with the pane's newest size,
// and the relay until the shell's exit code or the failure that ended it.
asio::awaitable<std::expected<std::uint32_t, vorlinth_local::LocalTerminalError>> relay_administrator_shell(
    vorlinth_elevation::ElevatedHelper& helper, const vorlinth_local::LocalTerminalSpec& spec,
    vorlinth_ssh::TerminalInput& input, vorlinth_ssh::TerminalOutput& output, vorlinth_ssh::TerminalSizeReceiver& size,
    vorlinth_ssh::CancellationToken cancel);

}  // namespace vorlinth_sessions::local_worker
