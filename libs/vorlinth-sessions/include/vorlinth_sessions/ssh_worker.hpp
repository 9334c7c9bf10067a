#pragma once

#include <asio/awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>

#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_secrets/secret_store.hpp"
#include "vorlinth_sessions/gui_context.hpp"
#include "vorlinth_sessions/session_event.hpp"
#include "vorlinth_sessions/session_handle.hpp"
#include "vorlinth_ssh/runtime.hpp"
#include "vorlinth_ssh/ssh_error.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_sessions {

// The time limit of each hop's connect and login.
inline constexpr std::chrono::seconds kSshConnectTimeLimit{15};

// What one SSH terminal worker is started with.
struct SshWorkerInputs {
    SessionEventSender events;
    std::shared_ptr<const vorlinth_vault_service::VaultService> vault;
    std::shared_ptr<vorlinth_secrets::SecretStore> secrets;
    std::filesystem::path known_hosts;
    std::shared_ptr<GuiContext> gui;
    // The SSH core's network runtime (name resolution, sockets, listeners).
    std::shared_ptr<vorlinth_ssh::Runtime> ssh_runtime;
    TerminalWorkerEnds ends;
    vorlinth_domain::Uuid host_id;
    // A hop whose stored password the server refused last time: asked for
    // again, the typed one used instead.
    std::optional<vorlinth_domain::Uuid> ask_password_again{};
};

// The last event of a terminal run: Closed with the exit status; Closed with
// 0 for a cancelled session (any error once the token fired); Failed with
// the error otherwise.
SessionEvent session_end_event(const std::expected<std::uint32_t, vorlinth_ssh::SshError>& result,
                               const vorlinth_ssh::CancellationToken& cancel);

// One SSH terminal session, from the host id to the remote shell's end:
// Connecting; the secrets the store lacks asked for (PasswordRequest); the
// chain connected, an unknown or changed host key put to the user
// (HostKeyPrompt) and, when trusted, recorded before one more attempt;
// ServerIdentification and Connected (a login the server refused with a
// password names that hop in the failure, for the next attempt to ask); the
// OS probe when the server's line does not tell the system; the auto-start
// forwards and their watch; the terminal on the session's input queue,
// paced output and sizes. Ends with exactly one Closed or Failed, sent after
// the connection was closed. A prompt the user declines, and a cancelled
// session, end with Closed(0); a declined host key says so in its notice.
asio::awaitable<void> run_ssh_terminal_worker(SshWorkerInputs inputs);

}  // namespace vorlinth_sessions
