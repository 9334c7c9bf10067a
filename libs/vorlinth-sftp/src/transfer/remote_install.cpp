/*
 * Puts a finished upload under its final name on the server and handles what may already be there.
 * find_keep_both_remote_path looks for a free name, refuse_existing_destination turns a taken one
 * away early, and install_remote_partial does the renames through the shared detail function. When
 * a transfer fails instead, remove_remote_partial_file cleans up. Existence is always asked with
 * STAT, and an answer holds only for the moment it was given: nothing here reserves a name.
 */
#include "remote_install.hpp"

#include "vorlinth_sftp/partial_names.hpp"
#include "vorlinth_sftp/root_session.hpp"
#include "vorlinth_sftp/transfer_steps.hpp"

namespace vorlinth_sftp {

using protocol::StatusCode;

SftpRootSession::Result<bool> SftpRootSession::remote_exists(std::string path) const {
    auto attributes = co_await client_->stat(std::move(path));
    if (attributes) co_return true;
    // Only this status means "absent". Any other failure, such as a denied permission, is passed
    // on, so that an unknown state is not taken for a free name.
    if (attributes.error().is_status(StatusCode::NoSuchFile)) co_return false;
    co_return std::unexpected(sftp_protocol_error(std::move(attributes.error())));
}

// Tries the wanted name first, then the numbered ones from 1 up to and including KEEP_BOTH_LIMIT,
// with one STAT for each. If 1 and 2 are taken and 3 is free, the name for 3 is returned after
// four STATs.
SftpRootSession::Result<std::string> SftpRootSession::find_keep_both_remote_path(std::string destination) const {
    auto exists = co_await remote_exists(destination);
    if (!exists) co_return std::unexpected(exists.error());
    if (!*exists) co_return destination;
    auto split = split_remote_parent(destination);
    if (!split) co_return std::unexpected(split.error());
    for (std::uint32_t n = 1; n <= KEEP_BOTH_LIMIT; ++n) {
        std::string candidate = join_remote_entry_path(split->parent, keep_both_candidate_name(split->name, n));
        auto taken = co_await remote_exists(candidate);
        if (!taken) co_return std::unexpected(taken.error());
        if (!*taken) co_return candidate;
    }
    co_return std::unexpected(SftpError::of(SftpErrorKind::KeepBothExhausted, std::move(destination)));
}

namespace detail {

Awaited<std::optional<std::string>> install_remote_partial_as(const SftpRootSession& session, std::string partial,
                                                              std::string destination, ConflictPolicy policy,
                                                              std::string_view backup_operation,
                                                              BackupRemover remove_backup,
                                                              std::optional<bool> destination_exists) {
    using Installed = std::optional<std::string>;
    auto& client = session.client();
    // KeepBoth does no lookup: its destination is used as given, so the caller has to pass a name
    // that is already free.
    if (policy != ConflictPolicy::KeepBoth) {
        // The false is only a placeholder when the caller gave no answer; the next line replaces
        // it. A given answer saves the round trip.
        std::expected<bool, SftpError> exists = destination_exists.value_or(false);
        if (!destination_exists) exists = co_await session.remote_exists(destination);
        if (!exists) co_return std::unexpected(exists.error());
        if (*exists && policy == ConflictPolicy::FailIfExists)
            co_return std::unexpected(SftpError::of(SftpErrorKind::DestinationExists, std::move(destination)));
        if (*exists) {
            std::string backup = partial_file_name(destination, backup_operation);
            // The old content is moved aside and not deleted, so it can come back if the next
            // rename fails. Both paths are passed as copies here because the rollback needs them
            // again. Between the two renames the destination does not exist.
            auto aside = co_await client.rename(destination, backup);
            if (!aside) co_return std::unexpected(sftp_protocol_error(std::move(aside.error())));
            auto placed = co_await client.rename(partial, destination);
            if (!placed) {
                // Puts the old content back. The partial stays under its own name, for the caller
                // to remove or keep. If this fails too, the error carries both messages, and the
                // old content is still under the backup name.
                auto restored = co_await client.rename(backup, destination);
                if (!restored)
                    co_return std::unexpected(
                        SftpError::cleanup_failed(sftp_protocol_error(placed.error()).message(),
                                                  sftp_protocol_error(std::move(restored.error())).message()));
                co_return std::unexpected(sftp_protocol_error(std::move(placed.error())));
            }
            // The new content is in place: a backup left behind is the
            // caller's to mention, not a failed transfer.
            auto removed = co_await remove_backup(session, backup);
            if (!removed) co_return Installed(std::move(backup));
            co_return Installed();
        }
    }
    // Reached with KeepBoth or when nothing was found at the destination, so there is no backup to
    // restore or report.
    auto placed = co_await client.rename(std::move(partial), std::move(destination));
    if (!placed) co_return std::unexpected(sftp_protocol_error(std::move(placed.error())));
    co_return Installed();
}

}  // namespace detail

namespace {

// The remover for a single file, passed as the BackupRemover; a folder's backup needs another one.
Awaited<void> remove_backup_file(const SftpRootSession& session, std::string backup) {
    auto removed = co_await session.client().remove(std::move(backup));
    if (!removed) co_return std::unexpected(sftp_protocol_error(std::move(removed.error())));
    co_return Checked{};
}

}  // namespace

SftpRootSession::Result<std::optional<std::string>> SftpRootSession::install_remote_partial(
    std::string partial, std::string destination, ConflictPolicy policy, std::optional<bool> destination_exists) const {
    co_return co_await detail::install_remote_partial_as(*this, std::move(partial), std::move(destination), policy,
                                                         "backup", remove_backup_file, destination_exists);
}

// Lets a transfer fail before any data is sent. It does not replace the check made at install
// time, since the name can be taken during the copy.
SftpRootSession::Result<void> SftpRootSession::refuse_existing_destination(std::string path,
                                                                           bool allow_existing) const {
    // Existing content is allowed, so the round trip is spared.
    if (allow_existing) co_return Checked{};
    auto exists = co_await remote_exists(path);
    if (!exists) co_return std::unexpected(exists.error());
    if (*exists) co_return std::unexpected(SftpError::of(SftpErrorKind::DestinationExists, std::move(path)));
    co_return Checked{};
}

// Always returns an error for the transfer to end with: the original `failure` when the partial is
// gone or never existed, otherwise a cleanup error with the messages of both failures.
asio::awaitable<SftpError> remove_remote_partial_file(const SftpRootSession& session, std::string partial,
                                                      SftpError failure) {
    auto removed = co_await session.client().remove(std::move(partial));
    if (removed || removed.error().is_status(StatusCode::NoSuchFile)) co_return failure;
    co_return SftpError::cleanup_failed(failure.message(), sftp_protocol_error(std::move(removed.error())).message());
}

}  // namespace vorlinth_sftp
