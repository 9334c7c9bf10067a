/*
 * Compares a source and a destination file by size and then by SHA-256, either a local and a
 * remote file or two remote ones. Both verifications run the same course: check the paths, fetch
 * both sizes, compare them, hash one file after the other and compare the digests. One
 * VerificationCounter, passed by reference through both hashes, carries the progress. A failing
 * step returns its error at once, so a report exists only when sizes and digests agreed.
 */
#include <sys/stat.h>

#include <cerrno>

#include "../posix/local_pool.hpp"
#include "digest_pair.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_sftp/integrity.hpp"
#include "vorlinth_sftp/remote_paths.hpp"
#include "vorlinth_sftp/root_session.hpp"

namespace vorlinth_sftp {

namespace {

// The size of a local regular file, a final link not followed.
std::expected<std::uint64_t, SftpError> local_file_size(const std::filesystem::path& path, const std::string& text) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return std::unexpected(SftpError::from_io(IoError::from_errno(errno), text));
    // lstat describes a link itself and not its target, so a link ends here even when it leads to
    // a regular file.
    if (S_ISDIR(info.st_mode) || S_ISLNK(info.st_mode)) {
        return std::unexpected(SftpError::of(SftpErrorKind::SourceNotFile, text));
    }
    return static_cast<std::uint64_t>(info.st_size);
}

}  // namespace

// Each hash is awaited in a statement of its own: g++ 12 destroys the result
// of a co_await inside a conditional expression twice, so a failed hash
// (Ctrl+C above all) freed its error twice.
asio::awaitable<std::expected<detail::DigestPair, SftpError>> detail::hash_local_and_remote(
    const SftpRootSession& session, std::filesystem::path local, std::string remote, bool source_is_local,
    VerificationCounter& counter, const CancelFlag& cancel) {
    // A default-made expected holds a value, an all-zero digest, and no error, so both must be
    // assigned before the checks below mean anything.
    std::expected<Sha256Digest, SftpError> local_digest;
    std::expected<Sha256Digest, SftpError> remote_digest;
    if (source_is_local) {
        local_digest = co_await hash_local_file(std::move(local), counter, cancel);
        if (!local_digest) co_return std::unexpected(std::move(local_digest.error()));
        remote_digest = co_await hash_remote_file(session, std::move(remote), counter, cancel);
    } else {
        remote_digest = co_await hash_remote_file(session, std::move(remote), counter, cancel);
        if (!remote_digest) co_return std::unexpected(std::move(remote_digest.error()));
        local_digest = co_await hash_local_file(std::move(local), counter, cancel);
    }
    // Each branch has already returned if its first hash failed, so only the second one can still
    // be in error here.
    if (!local_digest) co_return std::unexpected(std::move(local_digest.error()));
    if (!remote_digest) co_return std::unexpected(std::move(remote_digest.error()));
    // The pair is ordered by role and not by place: for a download the remote digest is the
    // source.
    if (source_is_local) co_return DigestPair{*local_digest, *remote_digest};
    co_return DigestPair{*remote_digest, *local_digest};
}

asio::awaitable<std::expected<IntegrityReport, SftpError>> verify_file_integrity(
    const SftpRootSession& session, std::filesystem::path local, std::string remote, bool source_is_local,
    CancelFlag cancel, std::optional<VerificationSender> progress) {
    const std::string local_text = vorlinth_domain::lossy_utf8(local.native());
    if (local.empty()) co_return std::unexpected(SftpError::invalid_path(local_text, PathRule::EmptyOrNul));
    if (auto checked = check_path_text(remote); !checked) co_return std::unexpected(checked.error());
    // These refer to local_text and remote, which is why remote is copied into the calls below:
    // moving it away would empty a name that the mismatch errors still need.
    const std::string& source = source_is_local ? local_text : remote;
    const std::string& destination = source_is_local ? remote : local_text;

    // The job borrows the path and its text from this coroutine, so it has to be awaited while
    // they live.
    auto size_job = [&] { return local_file_size(local, local_text); };
    auto local_size = co_await detail::run_local_blocking(std::move(size_job));
    if (!local_size) co_return std::unexpected(local_size.error());
    auto remote_size = co_await remote_file_size(session, remote);
    if (!remote_size) co_return std::unexpected(remote_size.error());
    const std::uint64_t source_size = source_is_local ? *local_size : *remote_size;
    const std::uint64_t destination_size = source_is_local ? *remote_size : *local_size;
    // Files of different size cannot match, so the mismatch is reported before anything is hashed.
    if (auto same = check_integrity_size(source, destination, source_size, destination_size); !same) {
        co_return std::unexpected(same.error());
    }
    auto total = verification_byte_total(source_size);
    if (!total) co_return std::unexpected(total.error());
    VerificationCounter counter;
    start_progress(counter, *total, 1, std::move(progress));

    // The source is hashed first, and both hashes add to the same counter: for a file of 10 bytes
    // it runs from 0 to 10 and on to 20, the total set above.
    auto digests = co_await detail::hash_local_and_remote(session, local, remote, source_is_local, counter, cancel);
    if (!digests) co_return std::unexpected(std::move(digests.error()));
    if (auto same = check_integrity_digest(source, destination, digests->source, digests->destination); !same) {
        co_return std::unexpected(same.error());
    }
    // The file counts as done only once the digests agree; after a mismatch the progress stays at
    // 0 of 1 files.
    advance_progress(counter);
    co_return IntegrityReport::of(digests->source, 1, source_size);
}

asio::awaitable<std::expected<IntegrityReport, SftpError>> verify_remote_file_integrity(
    const SftpRootSession& source_session, std::string source, const SftpRootSession& destination_session,
    std::string destination, CancelFlag cancel, std::optional<VerificationSender> progress) {
    // Everything after this, the error texts included, uses the resolved paths and not the ones
    // passed in.
    auto source_path = co_await source_session.resolve_existing(std::move(source));
    if (!source_path) co_return std::unexpected(source_path.error());
    auto destination_path = co_await destination_session.resolve_existing(std::move(destination));
    if (!destination_path) co_return std::unexpected(destination_path.error());
    // The resolved paths are checked too, since they come from the servers' answers. The loop goes
    // over pointers to avoid copying the strings.
    for (const std::string* text : {&*source_path, &*destination_path}) {
        if (auto checked = check_path_text(*text); !checked) co_return std::unexpected(checked.error());
    }
    auto source_size = co_await remote_file_size(source_session, *source_path);
    if (!source_size) co_return std::unexpected(source_size.error());
    auto destination_size = co_await remote_file_size(destination_session, *destination_path);
    if (!destination_size) co_return std::unexpected(destination_size.error());
    if (auto same = check_integrity_size(*source_path, *destination_path, *source_size, *destination_size); !same) {
        co_return std::unexpected(same.error());
    }
    auto total = verification_byte_total(*source_size);
    if (!total) co_return std::unexpected(total.error());
    VerificationCounter counter;
    start_progress(counter, *total, 1, std::move(progress));

    // One hash after the other, so the shared counter grows through the source first and then
    // through the destination.
    auto first = co_await hash_remote_file(source_session, *source_path, counter, cancel);
    if (!first) co_return std::unexpected(first.error());
    auto second = co_await hash_remote_file(destination_session, *destination_path, counter, cancel);
    if (!second) co_return std::unexpected(second.error());
    if (auto same = check_integrity_digest(*source_path, *destination_path, *first, *second); !same) {
        co_return std::unexpected(same.error());
    }
    advance_progress(counter);
    co_return IntegrityReport::of(*first, 1, *source_size);
}

}  // namespace vorlinth_sftp
