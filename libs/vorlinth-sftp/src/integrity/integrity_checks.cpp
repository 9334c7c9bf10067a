/*
 * Holds the parts that the verifications share: digest text, byte totals, progress counting and
 * the two comparisons. A verification takes its total from verification_byte_total, hands it to
 * start_progress, lets the hashing add bytes through add_byte_count, and ends the file with
 * advance_progress. Each of these counter changes is published right away if the counter has a
 * sender.
 */
#include <algorithm>
#include <limits>

#include "sha256.hpp"
#include "vorlinth_sftp/integrity.hpp"

namespace vorlinth_sftp {

std::string sha256_hex(const Sha256Digest& digest) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(64);
    for (const std::uint8_t byte : digest) {
        // The high half of the byte comes first, so 0xAF becomes "af" and the 32 bytes give 64
        // characters.
        text.push_back(hex[byte >> 4]);
        text.push_back(hex[byte & 0x0F]);
    }
    return text;
}

Sha256Digest sha256_of(std::string_view bytes) {
    detail::Sha256 hash;
    hash.update(bytes);
    return hash.finish();
}

IntegrityReport IntegrityReport::of(const Sha256Digest& digest, std::uint64_t file_count, std::uint64_t byte_count) {
    return IntegrityReport{sha256_hex(digest), file_count, byte_count};
}

std::expected<std::uint64_t, SftpError> verification_byte_total(std::uint64_t source_bytes) {
    // Source and destination are both read, so the total is twice the size. 2^63 doubled would
    // wrap to 0; the largest size accepted, 2^63 - 1, gives 2^64 - 2.
    if (source_bytes >= (std::uint64_t{1} << 63)) {
        return std::unexpected(SftpError::of(SftpErrorKind::DirectorySizeOverflow));
    }
    return source_bytes * 2;
}

namespace {

void publish(const VerificationCounter& counter) {
    if (!counter.sender) return;
    // A file that grew after its size was taken yields more bytes than planned; with 230 done of
    // 200, 200 is published.
    counter.sender->publish(TransferProgress{std::min(counter.bytes_done, counter.bytes_total), counter.bytes_total,
                                             counter.files_done, counter.files_total});
}

}  // namespace

void start_progress(VerificationCounter& counter, std::uint64_t bytes_total, std::uint64_t files_total,
                    std::optional<VerificationSender> sender) {
    counter = VerificationCounter{std::move(sender), 0, bytes_total, 0, files_total};
    publish(counter);
}

std::expected<void, SftpError> add_byte_count(VerificationCounter& counter, std::uint64_t bytes) {
    // Compared by subtraction, because the sum itself could wrap. On failure the counter is left
    // as it was.
    if (bytes > std::numeric_limits<std::uint64_t>::max() - counter.bytes_done) {
        return std::unexpected(SftpError::of(SftpErrorKind::DirectorySizeOverflow));
    }
    counter.bytes_done += bytes;
    publish(counter);
    return {};
}

void advance_progress(VerificationCounter& counter) {
    // Extra calls cannot push the count past the total.
    if (counter.files_done < counter.files_total) ++counter.files_done;
    publish(counter);
}

std::expected<void, SftpError> check_integrity_size(std::string source, std::string destination,
                                                    std::uint64_t source_bytes, std::uint64_t destination_bytes) {
    if (source_bytes == destination_bytes) return {};
    return std::unexpected(
        SftpError::integrity_size_mismatch(std::move(source), source_bytes, std::move(destination), destination_bytes));
}

std::expected<void, SftpError> check_integrity_digest(std::string source, std::string destination,
                                                      const Sha256Digest& source_digest,
                                                      const Sha256Digest& destination_digest) {
    if (source_digest == destination_digest) return {};
    return std::unexpected(SftpError::integrity_mismatch(std::move(source), sha256_hex(source_digest),
                                                         std::move(destination), sha256_hex(destination_digest)));
}

}  // namespace vorlinth_sftp
