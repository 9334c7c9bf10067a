/*
 * Brackets a terminal session with its bookkeeping in the vault: the start reads the log settings
 * and creates the transcript, and the finish stores the collected text with its times and exit
 * code. Recent connections are recorded independently of that pair. Once a session has started, a
 * failed save only prints a warning and does not change its outcome.
 */
#include "run/console_terminal/recorded_session.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>

#include "run/command_error.hpp"

namespace vorlinth_cli {

// Unlike the saves below, unreadable settings are an error here, so the caller learns of it before
// any output could go unrecorded.
std::expected<RecordedSession, vorlinth_vault_service::VaultError> start_recorded_session(
    const vorlinth_vault_service::VaultService& vault) {
    auto settings = vault.session_log_settings();
    if (!settings) return std::unexpected(std::move(settings).error());
    RecordedSession session;
    session.started_at_ms = now_unix_ms();
    session.transcript = SessionTranscript::create(settings->enabled);
    return session;
}

void finish_recorded_session(const vorlinth_vault_service::VaultService& vault, const RecordedSession& session,
                             const vorlinth_domain::Uuid& host_id, std::string_view reason,
                             std::optional<std::uint32_t> exit_code) {
    // Without a transcript there is nothing to store, so callers need not check whether logging
    // was on.
    if (!session.transcript) return;
    // Read once and used for both times. A start of 5000 with an end of 4000 is stored as 4000 to
    // 4000, a session of no length, not one that ends before it begins.
    const std::uint64_t ended_at_ms = now_unix_ms();
    const std::string content = take_transcript(*session.transcript);
    // A clock set back during the session must not lose the log.
    const std::uint64_t started_at_ms = std::min(session.started_at_ms, ended_at_ms);
    auto saved = vault.append_session_log(host_id, started_at_ms, ended_at_ms, exit_code, std::string(reason), content);
    // Going through CommandError escapes control characters that names from the data file could
    // bring to the terminal.
    if (!saved) fmt::print(stderr, "Warning: session log could not be saved: {}\n", CommandError(saved.error()).text());
}

// Uses the current time, so it belongs right after the connection succeeds. It returns nothing,
// because a failure here must not stop the session.
void record_recent_connection(const vorlinth_vault_service::VaultService& vault, const vorlinth_domain::Uuid& host_id,
                              vorlinth_domain::RecentConnectionProtocol protocol) {
    auto recorded = vault.record_recent_host(host_id, now_unix_ms(), protocol);
    if (!recorded)
        fmt::print(stderr, "Warning: recent connection could not be saved: {}\n",
                   CommandError(recorded.error()).text());
}

}  // namespace vorlinth_cli
