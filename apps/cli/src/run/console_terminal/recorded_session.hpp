#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string_view>

#include "run/console_terminal/session_transcript.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_cli {

// Milliseconds since the Unix epoch; 0 for a clock before 1970.
using vorlinth_vault_service::now_unix_ms;

// The reasons a recorded session's log gives for its end.
inline constexpr std::string_view kSessionEndRemoteExit = "remoteExit";  // with an exit code
inline constexpr std::string_view kSessionEndError = "error";
inline constexpr std::string_view kSessionEndCancelled = "cancelled";

// The session-log side of a recorded terminal session (SSH, Telnet), begun
// once the console is raw. Give the transcript to `RecordingStdout`.
struct RecordedSession {
    std::uint64_t started_at_ms = 0;
    // None when session logs were off at the start: nothing is recorded then,
    // even if they are switched on while the session runs.
    std::shared_ptr<SessionTranscript> transcript;
};

// Reads the session-log settings from the data file (its error ends the
// command), takes the start time and makes the transcript.
std::expected<RecordedSession, vorlinth_vault_service::VaultError> start_recorded_session(
    const vorlinth_vault_service::VaultService& vault);

// After the console is restored and the connection closed: stores the
// transcript as the host's session log with both times, the reason and the
// exit code. Without a transcript nothing happens. A failure only prints
// "Warning: session log could not be saved: …" on standard error; the
// data file itself applies its retention and size rules.
void finish_recorded_session(const vorlinth_vault_service::VaultService& vault, const RecordedSession& session,
                             const vorlinth_domain::Uuid& host_id, std::string_view reason,
                             std::optional<std::uint32_t> exit_code);

// Records the connection as the host's recent entry, now; a failure only
// prints "Warning: recent connection could not be saved: …".
void record_recent_connection(const vorlinth_vault_service::VaultService& vault, const vorlinth_domain::Uuid& host_id,
                              vorlinth_domain::RecentConnectionProtocol protocol);

}  // namespace vorlinth_cli
