#pragma once

#include <asio/awaitable.hpp>
#include <memory>

#include "vorlinth_sessions/queue.hpp"
#include "vorlinth_sessions/session_handle.hpp"
#include "vorlinth_ssh/cancellation.hpp"
#include "vorlinth_ssh/channels/terminal_io.hpp"

namespace vorlinth_sessions {

// The terminal input pump of every terminal worker: copies each input chunk,
// whole and in queue order, into `pipe_end` (the worker's end of its byte
// pipe, whose other end the transport reads). A write into a full pipe waits
// for the transport. It stops when `cancel` fires while it waits for a chunk,
// when the input queue is closed (the session's handle is gone), when a write
// fails or takes nothing (the chunk is dropped), or when its task is aborted.
// Stopping drops the queue's end (the screen's next input is refused) and
// the pipe end (the transport reads the end of its input). Reports nothing.
asio::awaitable<void> run_terminal_input_pump(std::unique_ptr<vorlinth_ssh::TerminalOutput> pipe_end,
                                              vorlinth_ssh::CancellationToken cancel, QueueReceiver<InputChunk> input);

}  // namespace vorlinth_sessions
