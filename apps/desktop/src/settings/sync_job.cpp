/*
 * Runs one check, push or pull against a file or SFTP target on a blocking worker and delivers the
 * result through a one-shot channel. spawn_sync_job hands the worker everything it needs,
 * run_sync_job does the exchange and may read the status after it, and poll_sync_job_result picks
 * up the answer without waiting. sync_question_for decides on the worker whether a refused
 * exchange needs a status, and later which question the page opens, so both sides agree.
 */
#include "vorlinth_desktop/settings/sync_job.hpp"

#include <system_error>
#include <utility>

#include "vorlinth_domain/io_error.hpp"
#include "vorlinth_exchange/sync_file.hpp"
#include "vorlinth_exchange/sync_sftp.hpp"

namespace vorlinth_desktop {
namespace {

namespace ex = vorlinth_exchange;
namespace targets = vorlinth_sessions::sync_targets;

// Anything that is not a file is taken as SFTP, and std::get throws otherwise. A further kind of
// target needs its own branch here and in the push and pull below.
ex::SyncResult<ex::SyncStatus> target_status(const vorlinth_sessions::SyncTarget& target) {
    if (const auto* file = std::get_if<targets::File>(&target))
        return ex::sync_file_status(vorlinth_sessions::file_sync_context(*file));
    return ex::sftp_sync_status(vorlinth_sessions::sftp_sync_context(std::get<targets::Sftp>(target)));
}

ex::SyncResult<ex::SyncState> target_push(const vorlinth_sessions::SyncTarget& target, std::string_view passphrase,
                                          ex::PushOverrides overrides) {
    if (const auto* file = std::get_if<targets::File>(&target))
        return ex::push_sync_file(vorlinth_sessions::file_sync_context(*file), passphrase, overrides);
    return ex::push_sync_sftp(vorlinth_sessions::sftp_sync_context(std::get<targets::Sftp>(target)), passphrase,
                              overrides);
}

ex::SyncResult<ex::SyncState> target_pull(const vorlinth_sessions::SyncTarget& target, std::string_view passphrase,
                                          bool force) {
    if (const auto* file = std::get_if<targets::File>(&target))
        return ex::pull_sync_file(vorlinth_sessions::file_sync_context(*file), passphrase, force);
    return ex::pull_sync_sftp(vorlinth_sessions::sftp_sync_context(std::get<targets::Sftp>(target)), passphrase, force);
}

ex::SyncError lost_job_error() {
    return ex::SyncError(vorlinth_domain::IoError::custom(std::errc::operation_canceled, "background worker stopped"));
}

}  // namespace

// The job's kind counts as well as the error's: PassphraseMismatch is a question for a push, but a
// plain error for a pull.
std::optional<SyncConfirm> sync_question_for(SyncJobKind kind, const ex::SyncError& error) {
    using Kind = ex::SyncError::Kind;
    if (kind == SyncJobKind::Push) {
        if (error.kind() == Kind::RemoteConflict) return SyncConfirm::OverwriteRemote;
        if (error.kind() == Kind::PassphraseMismatch) return SyncConfirm::ReplacePassphrase;
    }
    if (kind == SyncJobKind::Pull &&
        (error.kind() == Kind::LocalConflict || error.kind() == Kind::InitialPullRequiresConfirmation))
        return SyncConfirm::ReplaceLocal;
    return std::nullopt;
}

SyncJobResult run_sync_job(const vorlinth_sessions::SyncTarget& target, const SyncJobRequest& request,
                           std::string_view passphrase) {
    // A plain failure of a push or pull leaves status empty, and the page then keeps the status it
    // had.
    SyncJobResult result;
    switch (request.kind) {
        case SyncJobKind::Check:
            result.status = target_status(target);
            return result;
        case SyncJobKind::Push:
            result.exchange = target_push(target, passphrase, request.push);
            break;
        case SyncJobKind::Pull:
            result.exchange = target_pull(target, passphrase, request.force_pull);
            break;
    }
    // The list the page shows after a push or pull is read in the same job;
    // under a question it shows what the question is about.
    if (*result.exchange || sync_question_for(request.kind, result.exchange->error()))
        result.status = target_status(target);
    return result;
}

std::expected<vorlinth_sessions::OneShotReceiver<SyncJobResult>, vorlinth_sessions::SessionsError> spawn_sync_job(
    const vorlinth_sessions::NativeRuntime& runtime, vorlinth_sessions::SyncTarget target, SyncJobRequest request,
    vorlinth_secrets::SecretBuffer passphrase, std::shared_ptr<vorlinth_sessions::GuiContext> gui) {
    auto [sender, receiver] = vorlinth_sessions::oneshot<SyncJobResult>();
    auto started = runtime.spawn_blocking([sender = std::move(sender), target = std::move(target), request,
                                           passphrase = std::move(passphrase), gui = std::move(gui)]() mutable {
        // A page that let go of its receiver makes the send fail, which the
        // job ignores.
        (void)sender.send(run_sync_job(target, request, passphrase.view()));
        // Wiped as soon as the job is through, not whenever the closure is destroyed.
        passphrase.clear();
        if (gui) gui->request_repaint();
    });
    if (!started) return std::unexpected(started.error());
    // A structured binding is not moved implicitly on return, so the move is written out.
    return std::move(receiver);
}

// An empty result means ask again later. Any other missing reply counts as a lost worker, and the
// error goes into the slot finish_sync_job reads for that kind, so the page does not stay busy for
// good.
std::optional<SyncJobResult> poll_sync_job_result(SyncRunningJob& job) {
    auto received = job.receiver.try_receive();
    if (received) return std::move(*received);
    if (received.error() == vorlinth_sessions::ReplyMissing::NotYet) return std::nullopt;
    SyncJobResult lost;
    if (job.request.kind == SyncJobKind::Check) {
        lost.status = std::unexpected(lost_job_error());
    } else {
        lost.exchange = std::unexpected(lost_job_error());
    }
    return lost;
}

}  // namespace vorlinth_desktop
