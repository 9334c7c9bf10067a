#pragma once

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>

#include "run/command_error.hpp"
#include "run/run_context.hpp"
#include "vorlinth_cli/records/sftp.hpp"
#include "vorlinth_sftp/root_session.hpp"
#include "vorlinth_sftp/sftp_error.hpp"
#include "vorlinth_sftp/transfer_types.hpp"

// The subcommands of "sftp" on one open session.
namespace vorlinth_cli {

// What a subcommand is lent: the session, where its display runs, and the
// flag that Ctrl+C sets.
struct SftpRun {
    const vorlinth_sftp::SftpRootSession& session;
    asio::any_io_executor executor;
    vorlinth_sftp::CancelFlag cancel;
};

// Lists and single-entry changes print on standard output; transfers print
// their lines on standard error. Server-supplied texts are escaped.
asio::awaitable<CommandResult> run_sftp_command(const SftpCommand& command, const SftpRun& run);

// get, put, copy within the session, and the discards.
asio::awaitable<CommandResult> run_sftp_transfer(const sftp::Get& command, const SftpRun& run);
asio::awaitable<CommandResult> run_sftp_transfer(const sftp::Put& command, const SftpRun& run);
asio::awaitable<CommandResult> run_sftp_transfer(const sftp::Copy& command, const SftpRun& run);
asio::awaitable<CommandResult> run_sftp_transfer(const sftp::DiscardUpload& command, const SftpRun& run);
asio::awaitable<CommandResult> run_sftp_transfer(const sftp::DiscardDownload& command, const SftpRun& run);

// A copy from one session to another (the same one for a copy within a
// host), with its display and, when asked, its verification; the caller
// prints the summary.
asio::awaitable<std::expected<vorlinth_sftp::TransferSummary, CommandError>> copy_between(
    const vorlinth_sftp::SftpRootSession& source_session, const vorlinth_sftp::SftpRootSession& destination_session,
    const sftp::Copy& command, const asio::any_io_executor& executor, const vorlinth_sftp::CancelFlag& cancel);

vorlinth_sftp::ConflictPolicy conflict_policy(const sftp::TransferFlags& flags);

inline CommandError sftp_failure(const vorlinth_sftp::SftpError& error) {
    return CommandError(error.message());
}

}  // namespace vorlinth_cli
