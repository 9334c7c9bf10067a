#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "vorlinth_desktop/app/app_state.hpp"
#include "vorlinth_exchange/sync_error.hpp"
#include "vorlinth_exchange/sync_state.hpp"
#include "vorlinth_secrets/secret_buffer.hpp"
#include "vorlinth_sessions/gui_context.hpp"
#include "vorlinth_sessions/native_runtime.hpp"
#include "vorlinth_sessions/oneshot.hpp"
#include "vorlinth_sessions/sessions_error.hpp"
#include "vorlinth_sessions/sync_target.hpp"

// The sync page's actions off the GUI thread: a status check, push or pull
// runs on the runtime's blocking pool (over SFTP it connects, locks and
// transfers there), and its one result is taken in by the frame loop
// without waiting, so a host that never answers holds no frame.
namespace vorlinth_desktop {

enum class SyncJobKind : std::uint8_t { Check, Push, Pull };

// What one job is asked to do.
struct SyncJobRequest {
    SyncJobKind kind = SyncJobKind::Check;
    // What a push may replace, as the user confirmed it.
    vorlinth_exchange::PushOverrides push{};
    // A pull over local changes, as the user confirmed it.
    bool force_pull = false;
};

// The question a refused push or pull asks before it may go on, none for a
// failure that asks nothing.
std::optional<SyncConfirm> sync_question_for(SyncJobKind kind, const vorlinth_exchange::SyncError& error);

// The one answer of a job: the push's or pull's own result (none for a
// check), and the target's status afterwards (the check's answer; after a
// push or pull when it succeeded or ended in a question, so that the status
// shown under the question is the one the question speaks of).
struct SyncJobResult {
    std::optional<vorlinth_exchange::SyncResult<vorlinth_exchange::SyncState>> exchange;
    std::optional<vorlinth_exchange::SyncResult<vorlinth_exchange::SyncStatus>> status;
};

// A job while it runs: its end of the channel, what it was asked and for
// which target, and the passphrase it was given, kept to be remembered once
// the job succeeded (wiped when the job record goes).
struct SyncRunningJob {
    vorlinth_sessions::OneShotReceiver<SyncJobResult> receiver;
    SyncJobRequest request;
    SyncTargetKey target;
    vorlinth_secrets::SecretBuffer passphrase;
};

// Runs the request on the calling thread, which must not be one of the SSH
// runtime's (an SFTP target waits for it).
SyncJobResult run_sync_job(const vorlinth_sessions::SyncTarget& target, const SyncJobRequest& request,
                           std::string_view passphrase);

// Runs the request on the runtime's blocking pool; its result comes through
// the returned channel and `gui` is woken once it is there. RuntimeStopped
// after shutdown.
std::expected<vorlinth_sessions::OneShotReceiver<SyncJobResult>, vorlinth_sessions::SessionsError> spawn_sync_job(
    const vorlinth_sessions::NativeRuntime& runtime, vorlinth_sessions::SyncTarget target, SyncJobRequest request,
    vorlinth_secrets::SecretBuffer passphrase, std::shared_ptr<vorlinth_sessions::GuiContext> gui);

// The job's result when it has come, none while it runs; never waits. A job
// that ended without one (it threw, or the runtime stopped first) reads as
// an `Io` failure of its action.
std::optional<SyncJobResult> poll_sync_job_result(SyncRunningJob& job);

}  // namespace vorlinth_desktop
