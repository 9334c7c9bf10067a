/*
 * Hashes a remote file over SFTP and fetches its size. hash_remote_file opens the file, lets
 * hash_open_file read and digest it, and closes it again. The reads go out four at a time to save
 * round trips, but the digest takes their data strictly in offset order.
 */
#include <array>
#include <asio/experimental/awaitable_operators.hpp>

#include "sha256.hpp"
#include "vorlinth_sftp/integrity.hpp"
#include "vorlinth_sftp/root_session.hpp"

namespace vorlinth_sftp {

namespace {

using namespace asio::experimental::awaitable_operators;
using ReadResult = std::expected<std::optional<std::string>, protocol::SftpClientError>;

// The bindings and the reply array below are written out for four, so a change of the constant
// needs a change there as well.
static_assert(HASH_READS_IN_FLIGHT == 4, "the batch below issues four reads");

// Reads the whole file in batches of reads at consecutive offsets. The
// replies are taken in offset order; a short reply moves the offset to where
// it ended and the rest of its batch is read again, so the file is hashed
// exactly once whatever lengths the server answers with.
asio::awaitable<std::expected<Sha256Digest, SftpError>> hash_open_file(protocol::SftpClient& client,
                                                                       const protocol::RemoteHandle& file,
                                                                       VerificationCounter& counter,
                                                                       const CancelFlag& cancel) {
    // Asking for more than the client's maximum would invite short replies, and each of those
    // throws away the rest of its batch.
    const std::uint32_t chunk =
        std::min<std::uint32_t>(static_cast<std::uint32_t>(HASH_CHUNK_SIZE), client.max_read_length());
    detail::Sha256 hash;
    std::uint64_t offset = 0;
    for (;;) {
        if (auto go = check_cancelled(cancel); !go) co_return std::unexpected(go.error());
        auto [a, b, c, d] = co_await (client.read(file, offset, chunk) && client.read(file, offset + chunk, chunk) &&
                                      client.read(file, offset + 2 * std::uint64_t{chunk}, chunk) &&
                                      client.read(file, offset + 3 * std::uint64_t{chunk}, chunk));
        std::array<ReadResult*, HASH_READS_IN_FLIGHT> replies{&a, &b, &c, &d};
        for (ReadResult* reply : replies) {
            if (auto go = check_cancelled(cancel); !go) co_return std::unexpected(go.error());
            // Replies are judged only when their turn comes, so an error behind a short reply or
            // behind the end of the file is not reported.
            if (!*reply) co_return std::unexpected(sftp_protocol_error(reply->error()));
            // No data means the end of the file; the replies after it are ignored.
            if (!**reply || (**reply)->empty()) co_return hash.finish();
            const std::string& data = ***reply;
            hash.update(data);
            if (auto counted = add_byte_count(counter, data.size()); !counted) {
                co_return std::unexpected(counted.error());
            }
            // With a chunk of 100 and replies of 100 and 40 bytes, the offset goes to 140, the
            // other two replies are dropped, and the next batch starts at 140, 240, 340 and 440.
            offset += data.size();
            if (data.size() < chunk) break;
        }
    }
}

}  // namespace

asio::awaitable<std::expected<Sha256Digest, SftpError>> hash_remote_file(const SftpRootSession& session,
                                                                         std::string path, VerificationCounter& counter,
                                                                         CancelFlag cancel) {
    auto& client = session.client();
    auto opened = co_await client.open(std::move(path), protocol::OPEN_READ);
    if (!opened) co_return std::unexpected(sftp_protocol_error(std::move(opened.error())));
    auto digest = co_await hash_open_file(client, *opened, counter, cancel);
    // The file is closed even when hashing failed; the hash's error then wins over one from the
    // close.
    auto closed = co_await client.close(std::move(*opened));
    if (digest && !closed) co_return std::unexpected(sftp_protocol_error(closed.error()));
    co_return digest;
}

asio::awaitable<std::expected<std::uint64_t, SftpError>> remote_file_size(const SftpRootSession& session,
                                                                          std::string path) {
    auto attributes = co_await session.client().lstat(path);
    if (!attributes) co_return std::unexpected(sftp_protocol_error(std::move(attributes.error())));
    // lstat does not follow a link, so a link is refused here like a folder.
    if (kind_of(attributes->permissions) != RemoteEntryKind::File) {
        co_return std::unexpected(SftpError::of(SftpErrorKind::SourceNotFile, std::move(path)));
    }
    // An answer without a size counts as 0 bytes.
    co_return attributes->size.value_or(0);
}

}  // namespace vorlinth_sftp
