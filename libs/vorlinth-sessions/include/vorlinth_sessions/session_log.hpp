#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "vorlinth_sessions/session_log_record.hpp"
#include "vorlinth_sessions/terminal_session.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_sessions {

// Stores the ended run's log through the vault (with the exit status when
// `with_exit_status`): nothing for a local session or without a vault. The
// transcript is taken either way once tried, so a run is logged once.
// Whether the vault kept a record; a storage error just keeps none.
bool record_session_event(const vorlinth_vault_service::VaultService* vault, TerminalSession& session,
                          bool with_exit_status, std::uint32_t exit_status, std::string_view reason);

// Ends the session's run on request: nothing for a local session or one
// without a connection. Otherwise the worker is cancelled and never read
// again, any prompt it waits on is dismissed, the screen gets `notice` as a
// dim line, and the run's log comes back for the caller to store.
std::optional<SessionLogRecord> close_session_connection(TerminalSession& session, std::string_view notice,
                                                         std::string_view reason, bool recording);

}  // namespace vorlinth_sessions
