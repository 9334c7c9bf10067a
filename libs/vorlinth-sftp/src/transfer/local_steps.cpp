/*
 * Puts the local side of a transfer in its final state: picks a free name, moves a partial into
 * place or deletes it after a failure, and checks modification times for a resume. Each coroutine
 * moves its paths into a job, which therefore owns all it uses on the pool thread. A name found
 * free is not reserved, so the later no-replace rename has the final say.
 */
#include "local_files.hpp"
#include "vorlinth_sftp/partial_names.hpp"
#include "vorlinth_sftp/transfer_steps.hpp"

namespace vorlinth_sftp {

using detail::Local;
using detail::run_blocking;

asio::awaitable<SftpError> remove_local_partial_file(SftpError failure, std::filesystem::path partial) {
    auto job = [partial = std::move(partial)] { return detail::remove_if_present(partial); };
    auto removed = co_await run_blocking(std::move(job));
    // A partial that was already gone counts as removed, so the transfer's own error comes back
    // unchanged; otherwise both messages are kept.
    if (removed) co_return failure;
    co_return SftpError::cleanup_failed(failure.message(), removed.error().message());
}

// All checks run in one pool job. With "a.txt" and "a (1).txt" taken, the result is "a (2).txt".
Awaited<std::filesystem::path> find_keep_both_local_path(std::filesystem::path destination) {
    auto job = [destination = std::move(destination)]() -> Local<std::filesystem::path> {
        auto exists = detail::local_exists(destination);
        if (!exists) return std::unexpected(exists.error());
        if (!*exists) return destination;
        const std::string name = local_final_name(destination);
        // Reached only by an existing path without a usable name, such as "..", which leaves
        // nothing to number.
        if (name.empty()) return std::unexpected(SftpError::invalid_path(destination.string(), PathRule::NoFileName));
        const auto parent = local_parent(destination);
        for (std::uint32_t n = 1; n <= KEEP_BOTH_LIMIT; ++n) {
            auto candidate = parent / keep_both_candidate_name(name, n);
            auto taken = detail::local_exists(candidate);
            if (!taken) return std::unexpected(taken.error());
            if (!*taken) return candidate;
        }
        return std::unexpected(SftpError::of(SftpErrorKind::KeepBothExhausted, destination.string()));
    };
    co_return co_await run_blocking(std::move(job));
}

// An existing `to` surfaces here as the plain Io error, not as DestinationExists.
Awaited<void> rename_local(std::filesystem::path from, std::filesystem::path to) {
    auto job = [from = std::move(from), to = std::move(to)] { return detail::rename_no_replace(from, to); };
    co_return co_await run_blocking(std::move(job));
}

Awaited<void> install_local_partial(std::filesystem::path partial, std::filesystem::path destination,
                                    ConflictPolicy policy) {
    auto job = [partial = std::move(partial), destination = std::move(destination), policy]() -> Local<void> {
        if (policy == ConflictPolicy::Overwrite) return detail::rename_replacing(partial, destination);
        auto placed = detail::rename_no_replace(partial, destination);
        // Whatever took the name meanwhile stays: under KeepBoth the name
        // was free when chosen, under FailIfExists it must still be.
        if (!placed && placed.error().io && placed.error().io->code == std::errc::file_exists)
            return std::unexpected(SftpError::of(SftpErrorKind::DestinationExists, destination.string()));
        return placed;
    };
    co_return co_await run_blocking(std::move(job));
}

std::expected<std::uint64_t, SftpError> local_resume_mtime(std::int64_t seconds, const std::filesystem::path& source) {
    // A negative time would wrap in the cast: -1 would become 2^64 - 1. Zero is accepted.
    if (seconds < 0) return std::unexpected(SftpError::of(SftpErrorKind::ResumeMetadataUnavailable, source.string()));
    return static_cast<std::uint64_t>(seconds);
}

std::expected<std::uint64_t, SftpError> remote_resume_mtime(std::optional<std::uint32_t> mtime,
                                                            const std::string& source) {
    // Only an absent time is refused; a reported 0 is a valid value.
    if (!mtime) return std::unexpected(SftpError::of(SftpErrorKind::ResumeMetadataUnavailable, source));
    return *mtime;
}

}  // namespace vorlinth_sftp
