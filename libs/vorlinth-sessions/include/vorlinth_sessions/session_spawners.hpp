#pragma once

#include <expected>
#include <memory>

#include "vorlinth_local/local_terminal_spec.hpp"
#include "vorlinth_sessions/gui_context.hpp"
#include "vorlinth_sessions/local_worker.hpp"
#include "vorlinth_sessions/native_runtime.hpp"
#include "vorlinth_sessions/session_event.hpp"
#include "vorlinth_sessions/session_handle.hpp"
#include "vorlinth_sessions/sessions_error.hpp"

namespace vorlinth_sessions {

// Starts the worker of a local (or administrator) shell session on the
// runtime and returns the screen's side of it; the worker's events go to
// `events`.
std::expected<TerminalSessionHandle, SessionsError> spawn_local_terminal(
    const NativeRuntime& runtime, vorlinth_local::LocalTerminalSpec spec, bool elevated, SessionEventSender events,
    std::shared_ptr<GuiContext> gui, ElevationAccess elevation = system_elevation_access());

}  // namespace vorlinth_sessions
