#include "kestrune_update/file_digest.hpp"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <cerrno>

#include "sodium_ready.hpp"
#include "vorlinth_domain/file_read.hpp"
#include "vorlinth_domain/io_error.hpp"
#include "vorlinth_domain/unique_fd.hpp"

namespace kestrune_update {

namespace {

constexpr std::size_t kSignatureDigestChunk = 262'144;

// Feeds the whole file to `update`, chunk by chunk, through one buffer.
template <class Update>
std::expected<void, std::string> feed_file_digest(const std::filesystem::path& path, Update&& update) {
    auto opened = vorlinth_domain::open_regular_file(path);
    if (!opened) return std::unexpected(opened.error().io_error().message());
    const vorlinth_domain::UniqueFd file = std::move(opened->fd);
    std::vector<std::uint8_t> chunk(kSignatureDigestChunk, 0);
    for (;;) {
        const ssize_t got = ::read(file.get(), chunk.data(), chunk.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(vorlinth_domain::IoError::last_os_error().message());
        }
        if (got == 0) return {};
        update(chunk.data(), static_cast<std::size_t>(got));
    }
}

// One standard hasher's digest of the whole file, fed chunk by chunk.
template <class State, int (*Init)(State*), int (*Update)(State*, const unsigned char*, unsigned long long),
          int (*Final)(State*, unsigned char*), std::size_t Bytes>
std::expected<std::vector<std::uint8_t>, std::string> digest_whole_file(const std::filesystem::path& path) {
    detail::sodium_ready();
    State state;
    Init(&state);
    auto fed = feed_file_digest(path, [&](const std::uint8_t* data, std::size_t size) { Update(&state, data, size); });
    if (!fed) return std::unexpected(std::move(fed).error());
    std::vector<std::uint8_t> digest(Bytes);
    Final(&state, digest.data());
    return digest;
}

}  // namespace

std::expected<std::vector<std::uint8_t>, std::string> file_digest_sha256(const std::filesystem::path& path) {
    return digest_whole_file<crypto_hash_sha256_state, crypto_hash_sha256_init, crypto_hash_sha256_update,
                             crypto_hash_sha256_final, crypto_hash_sha256_BYTES>(path);
}

std::expected<std::vector<std::uint8_t>, std::string> file_digest_sha512(const std::filesystem::path& path) {
    return digest_whole_file<crypto_hash_sha512_state, crypto_hash_sha512_init, crypto_hash_sha512_update,
                             crypto_hash_sha512_final, crypto_hash_sha512_BYTES>(path);
}

}  // namespace kestrune_update
