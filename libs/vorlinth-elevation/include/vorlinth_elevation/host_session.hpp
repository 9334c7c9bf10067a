#pragma once

#include <asio/awaitable.hpp>
#include <cstdint>
#include <expected>
#include <string>

#include "vorlinth_elevation/helper_frame.hpp"
#include "vorlinth_local/local_terminal_error.hpp"

namespace vorlinth_elevation {

// The helper's side of one administrator terminal on a connected socket:
// proves itself with Hello (the launch token), takes the Start frame,
// starts the shell it names and runs it as a local session whose input
// comes from Input frames (and its sizes from Resize frames) and whose
// output goes out as Output frames of at most 8192 bytes; then sends Exit
// with the exit code, or Error with the failure's text. The desktop closing
// the socket cancels the session, and nothing more is sent.
//
// Failures before the shell starts: Io (Hello could not be sent, or reading
// Start failed), Pty "elevated terminal host: no start" (no Start, or one of
// under 4 bytes), Pty "elevated terminal host: bad start" (its JSON is not a
// launch request); these send nothing. A launch failure is sent as Error.
asio::awaitable<std::expected<std::uint32_t, vorlinth_local::LocalTerminalError>> run_elevated_host_session(
    HelperSocket& socket, std::string token);

}  // namespace vorlinth_elevation
