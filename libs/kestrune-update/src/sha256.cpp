#include "kestrune_update/sha256.hpp"

#include <sodium.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "sodium_ready.hpp"

namespace kestrune_update {

static_assert(sizeof(crypto_hash_sha256_state) <= 104);
static_assert(alignof(crypto_hash_sha256_state) <= 8);

namespace {

crypto_hash_sha256_state* sha256_state_of(unsigned char* storage) {
    return reinterpret_cast<crypto_hash_sha256_state*>(storage);
}

}  // namespace

std::string hex_lower(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0x0F]);
    }
    return out;
}

Sha256::Sha256() {
    detail::sodium_ready();
    crypto_hash_sha256_init(sha256_state_of(state_));
}

void Sha256::update(std::span<const std::uint8_t> bytes) {
    crypto_hash_sha256_update(sha256_state_of(state_), bytes.data(), bytes.size());
}

void Sha256::update(std::string_view bytes) {
    update(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::string Sha256::finalize_hex() && {
    std::uint8_t digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(sha256_state_of(state_), digest);
    return hex_lower(digest);
}

namespace sha256 {

std::expected<FileDigest, vorlinth_domain::IoError> digest_reader(vorlinth_domain::UniqueFd file) {
    Sha256 hasher;
    std::vector<std::uint8_t> chunk(kDigestChunk, 0);
    std::uint64_t total = 0;
    for (;;) {
        const ssize_t got = ::read(file.get(), chunk.data(), chunk.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(vorlinth_domain::IoError::last_os_error());
        }
        if (got == 0) break;
        hasher.update(std::span(chunk.data(), static_cast<std::size_t>(got)));
        total += static_cast<std::uint64_t>(got);
    }
    return FileDigest{total, std::move(hasher).finalize_hex()};
}

}  // namespace sha256

}  // namespace kestrune_update
