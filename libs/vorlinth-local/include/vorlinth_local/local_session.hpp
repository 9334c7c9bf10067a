#pragma once

#include <asio/awaitable.hpp>
#include <cstdint>
#include <expected>

#include "vorlinth_local/local_shell.hpp"
#include "vorlinth_local/local_terminal_error.hpp"
#include "vorlinth_ssh/cancellation.hpp"
#include "vorlinth_ssh/channels/terminal_io.hpp"

namespace vorlinth_local {

// Upper bounds of the session's buffers: one read of the shell's output or
// of keyboard input.
inline constexpr std::size_t kLocalSessionChunkBytes = 8192;

// What one hand-over of the shell's output holds at most. The line
// discipline gives a reader at most 4 KiB at a time, so a flood would
// otherwise travel as one small hand-over (a queue entry, a wake-up of the
// window) per 4 KiB; what is already waiting is read at once and passed on
// together, up to the size of one output event.
inline constexpr std::size_t kLocalSessionOutputBytes = 16384;

// Runs a started shell as a terminal session until the shell exits (its exit
// code), the token is cancelled (Cancelled; the shell is killed), or a
// failure: reading the input (Io), writing the output (Io), a new size of 0
// (InvalidDimensions) or a refused resize (Pty), input typed after the shell's
// input broke (Pty "PTY input channel closed").
//
// The end of the input closes the shell's input (an end-of-file character)
// and the session waits for its exit; the end of the shell's output alone
// does not end it either. After an exit, output still on its way is written
// for up to one second. The input and output must honour Asio's terminal
// cancellation, as the SSH terminal's do; the session waits for them.
// Only sizes sent after the session started are applied.
asio::awaitable<std::expected<std::uint32_t, LocalTerminalError>> run_local_session(
    SpawnedLocalShell shell, vorlinth_ssh::TerminalInput& input, vorlinth_ssh::TerminalOutput& output,
    vorlinth_ssh::TerminalSizeReceiver& sizes, vorlinth_ssh::CancellationToken cancel);

}  // namespace vorlinth_local
