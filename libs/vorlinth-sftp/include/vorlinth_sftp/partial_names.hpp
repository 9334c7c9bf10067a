#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "vorlinth_sftp/sftp_error.hpp"
#include "vorlinth_sftp/transfer_types.hpp"

// The names transfers leave beside their destinations. Every partial lies in
// its destination's own folder, so installing it is a rename within one
// folder. A name whose last component would pass MAX_NAME_BYTES has the
// destination's name shortened inside it (at a UTF-8 boundary); the suffix
// that makes it recognisable always stays whole.
namespace vorlinth_sftp {

inline constexpr std::size_t MAX_NAME_BYTES = 255;

// "<path>.kestrune-<operation>-<random uuid>.part".
std::string partial_file_name(std::string_view path, std::string_view operation);
// "<path>.kestrune-<operation>-<token>-<size>-<mtime>.part"; the same
// arguments always give the same name.
std::string resumable_partial_file_name(std::string_view path, std::string_view operation, const ResumeToken& token,
                                        std::uint64_t size, std::uint64_t mtime);

// What every name partial_file_name makes for a path whose final name is
// `name` starts with: that name (shortened as there) and
// ".kestrune-<operation>-". A resumed tree finds a file's stale partials by it.
std::string partial_file_prefix(std::string_view name, std::string_view operation);
// The same for local_partial_path: ".<name>.kestrune-<operation>-".
std::string local_partial_prefix(std::string_view name, std::string_view operation);

// ".<name>.kestrune-<operation>-<random uuid>.part" in the destination's
// folder ("." when it has none); InvalidPath when it has no final name.
std::expected<std::filesystem::path, SftpError> local_partial_path(const std::filesystem::path& destination,
                                                                   std::string_view operation);
// ".<name>.kestrune-<operation>-<token>-<size>-<mtime>.part" there.
std::expected<std::filesystem::path, SftpError> local_resumable_partial_path(const std::filesystem::path& destination,
                                                                             std::string_view operation,
                                                                             const ResumeToken& token,
                                                                             std::uint64_t size, std::uint64_t mtime);

// "<path>.kestrune-<operation>-<token>-<fingerprint, 16 hex digits>.part":
// a resumable partial folder, named after the tree it is made from.
std::string resumable_directory_partial_name(std::string_view path, std::string_view operation,
                                             const ResumeToken& token, std::uint64_t fingerprint);
// ".<name>.kestrune-<operation>-<token>-<fingerprint>.part" in the folder.
std::expected<std::filesystem::path, SftpError> local_resumable_directory_partial_path(
    const std::filesystem::path& destination, std::string_view operation, const ResumeToken& token,
    std::uint64_t fingerprint);

// "report (1).pdf", "archive.tar (1).gz", ".profile (1)", "README (1)".
std::string keep_both_candidate_name(std::string_view name, std::uint32_t n);

// The final component of a local path as text (invalid UTF-8 becomes
// U+FFFD), or empty when there is none.
std::string local_final_name(const std::filesystem::path& path);
// The folder of a local path, "." when it names none.
std::filesystem::path local_parent(const std::filesystem::path& path);

}  // namespace vorlinth_sftp
