#pragma once

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <expected>
#include <functional>
#include <memory>

#include "vorlinth_elevation/elevation_error.hpp"
#include "vorlinth_elevation/helper_launch.hpp"
#include "vorlinth_local/local_terminal_spec.hpp"
#include "vorlinth_sessions/gui_context.hpp"
#include "vorlinth_sessions/queue.hpp"
#include "vorlinth_sessions/session_event.hpp"
#include "vorlinth_sessions/session_handle.hpp"
#include "vorlinth_ssh/cancellation.hpp"
#include "vorlinth_ssh/channels/terminal_io.hpp"

namespace vorlinth_sessions {

// How an administrator shell is had: whether this process runs elevated
// already (then it is an ordinary local shell) and how the elevated helper
// is started.
struct ElevationAccess {
    bool process_elevated = false;
    std::function<std::expected<vorlinth_elevation::HelperLauncher, vorlinth_elevation::ElevationError>()> launcher;
};

// This process's elevation and the system's elevation prompt (pkexec).
ElevationAccess system_elevation_access();

// The worker of a local shell session, started by its spawner with the
// session's ends. Sends Connecting; then starts the shell of `spec` on a
// pseudo terminal of 120 x 36, or, when `elevated` is asked for and this
// process is not elevated, opens the elevated helper (a failed open sends
// Failed, a cancelled one Closed with 0); sends Connected and runs the
// session: keystrokes through the input pump, output through the paced
// sink, sizes from `size`. It ends with one Closed (the shell's exit code;
// 0 when the session was cancelled before the shell ended) or one Failed,
// and cancels `cancel` on its way out, which stops the pump. Blocking
// clean-up (reaping the helper) runs on `blocking`.
asio::awaitable<void> run_local_terminal_worker(SessionEventSender events, vorlinth_local::LocalTerminalSpec spec,
                                                std::shared_ptr<GuiContext> gui, vorlinth_ssh::CancellationToken cancel,
                                                QueueReceiver<InputChunk> input,
                                                vorlinth_ssh::TerminalSizeReceiver size, bool elevated,
                                                asio::any_io_executor blocking,
                                                ElevationAccess elevation = system_elevation_access());

}  // namespace vorlinth_sessions
