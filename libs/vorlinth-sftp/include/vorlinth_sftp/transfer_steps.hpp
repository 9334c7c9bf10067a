#pragma once

#include <asio/awaitable.hpp>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "vorlinth_sftp/root_session.hpp"
#include "vorlinth_sftp/sftp_error.hpp"
#include "vorlinth_sftp/transfer_types.hpp"

// The steps of single-file transfers that other transfers reuse.
namespace vorlinth_sftp {

template <class T>
using Awaited = asio::awaitable<std::expected<T, SftpError>>;

// Removes a failed transfer's remote partial and returns what to report:
// `failure` itself, or CleanupFailed when the partial cannot be removed.
asio::awaitable<SftpError> remove_remote_partial_file(const SftpRootSession& session, std::string partial,
                                                      SftpError failure);
// The same for a local partial.
asio::awaitable<SftpError> remove_local_partial_file(SftpError failure, std::filesystem::path partial);

// The destination when nothing is there (a dangling link counts as
// nothing), else its first free keep-both name.
Awaited<std::filesystem::path> find_keep_both_local_path(std::filesystem::path destination);
// Renames without ever replacing an existing entry.
Awaited<void> rename_local(std::filesystem::path from, std::filesystem::path to);
// Moves a complete local partial into place by the policy. Overwrite
// replaces the destination in one rename, so it never goes missing.
Awaited<void> install_local_partial(std::filesystem::path partial, std::filesystem::path destination,
                                    ConflictPolicy policy);

// Whole seconds since 1970; ResumeMetadataUnavailable before it.
std::expected<std::uint64_t, SftpError> local_resume_mtime(std::int64_t seconds, const std::filesystem::path& source);
std::expected<std::uint64_t, SftpError> remote_resume_mtime(std::optional<std::uint32_t> mtime,
                                                            const std::string& source);

}  // namespace vorlinth_sftp
