#pragma once

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>

#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_local/local_terminal_spec.hpp"
#include "vorlinth_sessions/gui_context.hpp"
#include "vorlinth_sessions/local_worker.hpp"
#include "vorlinth_sessions/native_runtime.hpp"
#include "vorlinth_sessions/session_event.hpp"
#include "vorlinth_sessions/session_handle.hpp"
#include "vorlinth_sessions/session_runtime_context.hpp"
#include "vorlinth_sessions/sessions_error.hpp"
#include "vorlinth_sessions/sftp_requests.hpp"

namespace vorlinth_sessions {

// Starts the worker of a local (or administrator) shell session on the
// runtime and returns the screen's side of it; the worker's events go to
// `events`.
std::expected<TerminalSessionHandle, SessionsError> spawn_local_terminal(
    const NativeRuntime& runtime, vorlinth_local::LocalTerminalSpec spec, bool elevated, SessionEventSender events,
    std::shared_ptr<GuiContext> gui, ElevationAccess elevation = system_elevation_access());

// Starts the SSH terminal worker of a host with the context's data file,
// credential store and known_hosts file; the worker fills the handle's link
// slot once connected. The hop `ask_password_again` is asked for its
// password even when one is stored.
std::expected<TerminalSessionHandle, SessionsError> spawn_ssh_terminal(
    const SessionRuntimeContext& context, const vorlinth_domain::Uuid& host_id, SessionEventSender events,
    std::shared_ptr<GuiContext> gui, std::optional<vorlinth_domain::Uuid> ask_password_again = std::nullopt);

// Starts the SFTP worker of a host: a request queue of 64, the browse
// target "." with sequence 0, a new token.
std::expected<SftpSessionHandle, SessionsError> spawn_sftp_session(const SessionRuntimeContext& context,
                                                                   const vorlinth_domain::Uuid& host_id,
                                                                   SftpEventSender events,
                                                                   std::shared_ptr<GuiContext> gui);

}  // namespace vorlinth_sessions
