/*
 * Runs the SFTP commands get, put and remote copy, plus the two that discard leftover partials.
 * Get, put and copy take the same path: start the progress display, settle the conflict policy,
 * await the transfer with the display's sender, finish the display, then check digests if asked
 * and print a summary. An error at any step ends the command with that error, so the success line
 * appears only after both the transfer and a requested verification passed. Every line printed
 * here goes to stderr.
 */
#include <fmt/format.h>

#include <cstdio>

#include "run/display_names.hpp"
#include "run/sftp_command_runner.hpp"
#include "run/transfer_progress.hpp"
#include "vorlinth_sftp/directory_transfer.hpp"
#include "vorlinth_sftp/integrity.hpp"
#include "vorlinth_sftp/partial_discard.hpp"
#include "vorlinth_sftp/remote_copy.hpp"
#include "vorlinth_sftp/tree_digest.hpp"

namespace vorlinth_cli {

namespace {

namespace vs = vorlinth_sftp;
namespace fs = std::filesystem;

using Transferred = std::expected<vs::TransferSummary, vs::SftpError>;
using Verified = std::expected<vs::IntegrityReport, vs::SftpError>;

// "--resume" continues under its token, "--resumable" draws one; the token
// is printed before any data moves, so an interrupted run can be resumed.
std::optional<vs::ResumeToken> resume_token(bool resumable, const std::optional<Uuid>& resume) {
    // A token given by the user wins: with both options set, the given one is kept and none is
    // drawn. With neither, the result is empty and nothing is printed.
    std::optional<vs::ResumeToken> token = resume;
    if (!token && resumable) token = vs::ResumeToken::new_v4();
    if (token) fmt::print(stderr, "Resume token: {}\n", token->hyphenated());
    return token;
}

// Empty when the transfer began at byte 0, so callers can append it without a test; a summary with
// resumed_from 4096 gives " (resumed from byte 4096)".
std::string resumed_suffix(const vs::TransferSummary& summary) {
    if (summary.resumed_from == 0) return {};
    return fmt::format(" (resumed from byte {})", summary.resumed_from);
}

// The transfer succeeded, but the earlier destination moved aside under a
// backup name could not be removed: the user should know it is still there.
void note_leftover(const vs::TransferSummary& summary) {
    if (summary.leftover)
        fmt::print(stderr, "Note: the replaced destination's backup could not be removed and remains at {}\n",
                   shown(*summary.leftover));
}

// Prints the digest that matched, or hands back the failure.
CommandResult report_verification(const Verified& verified) {
    if (!verified) return std::unexpected(sftp_failure(verified.error()));
    fmt::print(stderr, "Verified SHA-256 {}\n", verified->sha256);
    return {};
}

void announce_verification() {
    fmt::print(stderr, "Verifying SHA-256 integrity...\n");
}

// The paths are taken by value because a coroutine's reference parameters can dangle across a
// suspension, while by-value ones live in its frame. `run` is a reference, so the caller must keep
// it alive until the result is in. `source_is_local` is true for an upload and false for a
// download.
asio::awaitable<Verified> verify_local_pair(const SftpRun& run, fs::path local, std::string remote,
                                            bool source_is_local, bool recursive) {
    // A remote path that cannot be resolved comes back as a verification error, so
    // report_verification handles it like any other failed check.
    auto resolved = co_await run.session.resolve_existing(std::move(remote));
    if (!resolved) co_return std::unexpected(resolved.error());
    if (recursive)
        co_return co_await vs::verify_tree_integrity(run.session, std::move(local), *resolved, source_is_local,
                                                     run.cancel);
    co_return co_await vs::verify_file_integrity(run.session, std::move(local), *resolved, source_is_local, run.cancel);
}

// The transfer itself, picked without a co_await inside a conditional
// expression (g++ 12 mishandles the temporaries there).
asio::awaitable<Transferred> download(const sftp::Get& command, const SftpRun& run, vs::ConflictPolicy policy,
                                      std::optional<vs::ResumeToken> token,
                                      std::optional<vs::ProgressSender> progress) {
    // A plain function, not a coroutine: it hands on the callee's awaitable, which the caller
    // awaits in the same expression. Adding a co_await here would turn every return into a
    // co_return.
    if (command.recursive)
        return vs::download_directory(run.session, command.remote, command.local, std::move(progress), run.cancel,
                                      policy, token);
    return run.session.run_download(command.remote, command.local, policy, std::move(progress), run.cancel, token);
}

asio::awaitable<Transferred> upload(const sftp::Put& command, const SftpRun& run, vs::ConflictPolicy policy,
                                    std::optional<vs::ResumeToken> token, std::optional<vs::ProgressSender> progress) {
    if (command.recursive)
        return vs::upload_directory(run.session, command.local, command.remote, std::move(progress), run.cancel, policy,
                                    token);
    // The argument order differs from run_download: here the token comes before the progress
    // sender and the cancel flag, there it comes last.
    return run.session.run_upload(command.local, command.remote, policy, token, std::move(progress), run.cancel);
}

}  // namespace

asio::awaitable<CommandResult> run_sftp_transfer(const sftp::Get& command, const SftpRun& run) {
    TransferProgressDisplay display(run.executor, vs::TransferKind::Download, command.remote,
                                    shown(command.local.string()));
    const auto policy = conflict_policy(command);
    const auto token = resume_token(command.resumable, command.resume);
    Transferred summary = co_await download(command, run, policy, token, display.take_sender());
    // Finished before the result is looked at, so the display is closed on success and failure
    // alike and the lines printed below do not mix with it.
    display.finish();
    if (!summary) co_return std::unexpected(sftp_failure(summary.error()));
    if (command.verify_sha256) {
        announce_verification();
        // The local side is the destination the transfer reports, the same path the summary line
        // names, rather than the path as typed. `false` marks the remote side as the source.
        auto verified = co_await verify_local_pair(run, summary->destination, command.remote, false, command.recursive);
        // A failed check returns before the summary line; nothing here removes what was
        // downloaded.
        if (auto reported = report_verification(verified); !reported) co_return reported;
    }
    fmt::print(stderr, "Downloaded {} bytes in {} file(s) and {} directories to {}{}\n", summary->bytes, summary->files,
               summary->directories, shown(summary->destination), resumed_suffix(*summary));
    note_leftover(*summary);
    co_return CommandResult{};
}

asio::awaitable<CommandResult> run_sftp_transfer(const sftp::Put& command, const SftpRun& run) {
    TransferProgressDisplay display(run.executor, vs::TransferKind::Upload, shown(command.local.string()),
                                    command.remote);
    const auto policy = conflict_policy(command);
    const auto token = resume_token(command.resumable, command.resume);
    Transferred summary = co_await upload(command, run, policy, token, display.take_sender());
    display.finish();
    if (!summary) co_return std::unexpected(sftp_failure(summary.error()));
    if (command.verify_sha256) {
        announce_verification();
        // The mirror of the download: the local path is the source, and the remote side is the
        // destination the upload reports.
        auto verified = co_await verify_local_pair(run, command.local, summary->destination, true, command.recursive);
        if (auto reported = report_verification(verified); !reported) co_return reported;
    }
    fmt::print(stderr, "Uploaded {} bytes in {} file(s) and {} directories to {}{}\n", summary->bytes, summary->files,
               summary->directories, shown(summary->destination), resumed_suffix(*summary));
    note_leftover(*summary);
    co_return CommandResult{};
}

// Takes a session for each end, so the two may differ, and returns the summary instead of printing
// it, which leaves the success line and the leftover note to the caller. The parameters are
// references, so they must outlive the whole await.
asio::awaitable<std::expected<vs::TransferSummary, CommandError>> copy_between(
    const vs::SftpRootSession& source_session, const vs::SftpRootSession& destination_session,
    const sftp::Copy& command, const asio::any_io_executor& executor, const vs::CancelFlag& cancel) {
    TransferProgressDisplay display(executor, vs::TransferKind::RemoteCopy, command.source, command.destination);
    const auto policy = conflict_policy(command);
    // The condition picks between two functions, not two awaitables, so no temporary lives inside
    // it; both must keep the same signature for this to compile.
    const auto copy = command.recursive ? vs::copy_remote_directory : vs::copy_remote_file;
    Transferred summary = co_await copy(source_session, command.source, destination_session, command.destination,
                                        policy, display.take_sender(), cancel);
    display.finish();
    if (!summary) co_return std::unexpected(sftp_failure(summary.error()));
    if (command.verify_sha256) {
        announce_verification();
        const auto verify = command.recursive ? vs::verify_remote_tree_integrity : vs::verify_remote_file_integrity;
        // A call through a function pointer cannot use default arguments, so the last parameter
        // has to be written out as {}.
        Verified verified =
            co_await verify(source_session, command.source, destination_session, summary->destination, cancel, {});
        // The error is wrapped anew because a CommandResult cannot be returned where a summary is
        // expected.
        if (auto reported = report_verification(verified); !reported) co_return std::unexpected(reported.error());
    }
    co_return std::move(*summary);
}

// One session serves as both ends, so this copies within a single server. Copies take no resume
// token, hence no resumed suffix in the line below.
asio::awaitable<CommandResult> run_sftp_transfer(const sftp::Copy& command, const SftpRun& run) {
    auto summary = co_await copy_between(run.session, run.session, command, run.executor, run.cancel);
    if (!summary) co_return std::unexpected(summary.error());
    fmt::print(stderr, "Copied {} bytes in {} file(s) and {} directories to {}\n", summary->bytes, summary->files,
               summary->directories, shown(summary->destination));
    note_leftover(*summary);
    co_return CommandResult{};
}

// Needs the session because an upload's partials lie on the remote side; the token and the
// recursive flag select which ones go.
asio::awaitable<CommandResult> run_sftp_transfer(const sftp::DiscardUpload& command, const SftpRun& run) {
    auto discarded =
        co_await vs::discard_upload_partials(run.session, command.remote, command.token, command.recursive);
    if (!discarded) co_return std::unexpected(sftp_failure(discarded.error()));
    fmt::print(stderr, "Discarded {} remote upload partial(s), {} bytes\n", discarded->removed, discarded->bytes);
    co_return CommandResult{};
}

// Works on local files only, so the session parameter stays unnamed and nothing is awaited. The
// co_return alone makes it a coroutine, which gives it the same return type as the other
// overloads.
asio::awaitable<CommandResult> run_sftp_transfer(const sftp::DiscardDownload& command, const SftpRun&) {
    auto discarded = vs::discard_download_partials(command.local, command.token, command.recursive);
    if (!discarded) co_return std::unexpected(sftp_failure(discarded.error()));
    fmt::print(stderr, "Discarded {} local download partial(s), {} bytes\n", discarded->removed, discarded->bytes);
    co_return CommandResult{};
}

}  // namespace vorlinth_cli
