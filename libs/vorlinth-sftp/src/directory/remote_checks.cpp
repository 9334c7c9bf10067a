/*
 * Asks the server about single entries and decides whether a transfer may go on with them: a
 * partial folder to fill, a source file that must still match its listing, and two copies that may
 * hold the same content. Modes, sizes and times are taken from lstat, so links are not followed.
 */
#include "../file_type_bits.hpp"
#include "../transfer/local_files.hpp"
#include "vorlinth_sftp/directory_transfer.hpp"
#include "vorlinth_sftp/integrity.hpp"
#include "whole_files.hpp"

namespace vorlinth_sftp {

namespace {}  // namespace

DirectoryResult<void> ensure_partial_directory(const SftpRootSession& session, std::string path) {
    auto& client = session.client();
    auto found = co_await client.lstat(path);
    if (found) {
        // A missing mode reads as 0 and is refused below, as nothing shows the entry to be a
        // folder.
        const std::uint32_t mode = found->permissions.value_or(0);
        if ((mode & kFolderType) != 0 && (mode & kLinkType) != kLinkType) co_return Checked{};
        co_return std::unexpected(SftpError::of(SftpErrorKind::InvalidResumePartial, std::move(path)));
    }
    // Only a missing entry leads to mkdir; any other failure, such as a denied lstat, ends here.
    if (!found.error().is_status(protocol::StatusCode::NoSuchFile))
        co_return std::unexpected(sftp_protocol_error(std::move(found.error())));
    // Private while it is filled: what it receives is not yet the
    // destination's to share.
    protocol::FileAttributes private_folder;
    private_folder.permissions = 0700;
    auto made = co_await client.mkdir(std::move(path), private_folder);
    if (!made) co_return std::unexpected(sftp_protocol_error(std::move(made.error())));
    co_return Checked{};
}

DirectoryResult<void> ensure_remote_source_unchanged(const SftpRootSession& session, std::string path, TreeFile file) {
    auto found = co_await session.client().lstat(path);
    co_return detail::remote_source_unchanged(path, file, std::move(found));
}

// Judges an lstat answer that was already fetched and sends nothing itself. A missing mode counts
// as changed, and a missing size counts as 0, so it matches only a file listed as empty.
Checked detail::remote_source_unchanged(const std::string& path, const TreeFile& file,
                                        std::expected<protocol::FileAttributes, protocol::SftpClientError> found) {
    if (!found) return std::unexpected(sftp_protocol_error(std::move(found.error())));
    const auto changed = [&] { return std::unexpected(SftpError::of(SftpErrorKind::DirectorySourceChanged, path)); };
    if (!found->permissions || (*found->permissions & kFileTypeBits) != kRegularFileType) return changed();
    if (found->size.value_or(0) != file.size) return changed();
    // Without a listed time none is compared; with one, an answer lacking mtime counts as changed.
    // The values are compared unconverted, so file.modified must use the unit of the server's
    // mtime here, not the nanoseconds of the local check.
    if (file.modified && (!found->mtime || std::uint64_t{*found->mtime} != *file.modified)) return changed();
    return {};
}

// Compared by the SHA-256 of each side, read in full with several READs in
// flight: the same answer as a byte comparison without paying a round trip
// per chunk.
DirectoryResult<bool> files_have_same_content(const SftpRootSession& session, std::filesystem::path local,
                                              std::string remote, CancelFlag cancel) {
    VerificationCounter counter;
    // The local side is hashed first, so an unreadable local file ends the comparison before any
    // remote data is read.
    auto local_digest = co_await hash_local_file(std::move(local), counter, cancel);
    if (!local_digest) co_return std::unexpected(local_digest.error());
    auto remote_digest = co_await hash_remote_file(session, std::move(remote), counter, cancel);
    if (!remote_digest) co_return std::unexpected(remote_digest.error());
    co_return *local_digest == *remote_digest;
}

}  // namespace vorlinth_sftp
