#pragma once

#include <array>
#include <asio/awaitable.hpp>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "vorlinth_sftp/cancel_flag.hpp"
#include "vorlinth_sftp/sftp_error.hpp"
#include "vorlinth_sftp/verification_progress.hpp"

// SHA-256 verification that a destination holds exactly the bytes of its
// source: the streaming hashes of local and remote files, the size and
// digest checks, and the report of a verification that passed.
namespace vorlinth_sftp {

class SftpRootSession;

using Sha256Digest = std::array<std::uint8_t, 32>;

// One read of a hash, local or remote.
inline constexpr std::size_t HASH_CHUNK_SIZE = 65536;
// READs of one remote hash in flight at once, so a slow link is not paid
// for once per chunk.
inline constexpr std::size_t HASH_READS_IN_FLIGHT = 4;

// Lowercase hexadecimal, 64 characters.
std::string sha256_hex(const Sha256Digest& digest);
Sha256Digest sha256_of(std::string_view bytes);

struct IntegrityReport {
    std::string sha256;  // of the source file, or the tree digest
    std::uint64_t file_count = 0;
    std::uint64_t byte_count = 0;

    static IntegrityReport of(const Sha256Digest& digest, std::uint64_t file_count, std::uint64_t byte_count);
};

// A verification's running count: both sides' bytes hashed so far against
// twice the source's size, and the files whose digests matched. Every change
// is published on the sender, when there is one, with bytes_done shown no
// higher than bytes_total (a file growing while it is read counts on).
struct VerificationCounter {
    std::optional<VerificationSender> sender;
    std::uint64_t bytes_done = 0;
    std::uint64_t bytes_total = 0;
    std::uint64_t files_done = 0;
    std::uint64_t files_total = 0;
};

// Twice the source's size; DirectorySizeOverflow from 2^63 bytes on.
std::expected<std::uint64_t, SftpError> verification_byte_total(std::uint64_t source_bytes);
// Resets the counter, takes over the sender and publishes the start.
void start_progress(VerificationCounter& counter, std::uint64_t bytes_total, std::uint64_t files_total,
                    std::optional<VerificationSender> sender = std::nullopt);
// DirectorySizeOverflow (counter unchanged) when the sum leaves 64 bits.
std::expected<void, SftpError> add_byte_count(VerificationCounter& counter, std::uint64_t bytes);
// One more matching file, never beyond files_total.
void advance_progress(VerificationCounter& counter);

// IntegritySizeMismatch when the sizes differ.
std::expected<void, SftpError> check_integrity_size(std::string source, std::string destination,
                                                    std::uint64_t source_bytes, std::uint64_t destination_bytes);
// IntegrityMismatch with both digests' texts when they differ.
std::expected<void, SftpError> check_integrity_digest(std::string source, std::string destination,
                                                      const Sha256Digest& source_digest,
                                                      const Sha256Digest& destination_digest);

// Streams the file (links followed) in HASH_CHUNK_SIZE reads on the local
// blocking pool, counting each chunk; the flag is read before every read.
asio::awaitable<std::expected<Sha256Digest, SftpError>> hash_local_file(std::filesystem::path path,
                                                                        VerificationCounter& counter,
                                                                        CancelFlag cancel);
// Opens the path for reading (failure: Protocol) and streams it with
// HASH_READS_IN_FLIGHT reads in flight (failure: Io). The handle is closed
// on every way out; a failed close after a full read is Io.
asio::awaitable<std::expected<Sha256Digest, SftpError>> hash_remote_file(const SftpRootSession& session,
                                                                         std::string path, VerificationCounter& counter,
                                                                         CancelFlag cancel);

// The size of a remote regular file, a final link not followed; anything
// else is SourceNotFile. 0 when the server sent no size.
asio::awaitable<std::expected<std::uint64_t, SftpError>> remote_file_size(const SftpRootSession& session,
                                                                          std::string path);

// A local file against a remote one already resolved inside the session's
// root. `source_is_local` after an upload, false after a download: it picks
// which side is hashed first and named first in errors, and whose size is
// reported. Sizes are compared before anything is read.
asio::awaitable<std::expected<IntegrityReport, SftpError>> verify_file_integrity(
    const SftpRootSession& session, std::filesystem::path local, std::string remote, bool source_is_local,
    CancelFlag cancel, std::optional<VerificationSender> progress = std::nullopt);
// A remote file against another on the same or another session; both
// paths are resolved here.
asio::awaitable<std::expected<IntegrityReport, SftpError>> verify_remote_file_integrity(
    const SftpRootSession& source_session, std::string source, const SftpRootSession& destination_session,
    std::string destination, CancelFlag cancel, std::optional<VerificationSender> progress = std::nullopt);

}  // namespace vorlinth_sftp
