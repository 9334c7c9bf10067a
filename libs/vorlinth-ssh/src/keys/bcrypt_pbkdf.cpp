/*
 * Derives key bytes in the manner of PBKDF2, with a bcrypt hash as its pseudo-random function. The
 * passphrase is hashed with SHA-512 once; each output block then starts from the salt plus a block
 * counter, runs the requested rounds through bcrypt_hash and XORs the results into one sum. The
 * sums are spread over the key, not laid end to end.
 */
#include "keys/bcrypt_pbkdf.hpp"

#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>

#include "keys/blowfish.hpp"

namespace vorlinth_ssh::key_files {
namespace {

using Digest = std::array<std::uint8_t, SHA512_DIGEST_LENGTH>;
using Block = std::array<std::uint8_t, 32>;

std::string_view view(const Digest& digest) {
    return {reinterpret_cast<const char*>(digest.data()), digest.size()};
}

Digest sha512(std::string_view bytes) {
    Digest digest{};
    SHA512(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest.data());
    return digest;
}

// One bcrypt hash of the pre-hashed passphrase and salt: 64 rounds of the
// expensive key schedule, then the fixed text encrypted 64 times.
Block bcrypt_hash(const Digest& hashed_passphrase, const Digest& hashed_salt) {
    // Exactly 32 characters, which fill the eight words below with four big-endian bytes each.
    static constexpr std::string_view magic = "OxychromaticBlowfishSwatDynamite";
    BlowfishState state = blowfish_initial_state;
    blowfish_expand_state(state, view(hashed_salt), view(hashed_passphrase));
    for (int i = 0; i < 64; ++i) {
        blowfish_expand0_state(state, view(hashed_salt));
        blowfish_expand0_state(state, view(hashed_passphrase));
    }
    std::array<std::uint32_t, 8> words{};
    for (std::size_t i = 0; i < words.size(); ++i) {
        for (std::size_t k = 0; k < 4; ++k)
            words[i] = (words[i] << 8) | static_cast<std::uint8_t>(magic[4 * i + k]);
    }
    for (int round = 0; round < 64; ++round) {
        for (std::size_t i = 0; i < words.size(); i += 2)
            blowfish_encipher(state, words[i], words[i + 1]);
    }
    // The words leave in little-endian order, unlike everything else here.
    Block out{};
    for (std::size_t i = 0; i < words.size(); ++i) {
        for (std::size_t k = 0; k < 4; ++k)
            out[4 * i + k] = static_cast<std::uint8_t>(words[i] >> (8 * k));
    }
    // The state was computed from the passphrase, so it is wiped before the stack is reused.
    OPENSSL_cleanse(&state, sizeof state);
    OPENSSL_cleanse(words.data(), sizeof words);
    return out;
}

}  // namespace

std::string bcrypt_pbkdf(std::string_view passphrase, std::string_view salt, std::uint32_t rounds, std::size_t length) {
    constexpr std::size_t block_size = std::tuple_size_v<Block>;
    // The longest key is 32 * 32 = 1024 bytes; an empty string is the only sign that the arguments
    // were refused.
    if (rounds == 0 || salt.empty() || length == 0 || length > block_size * block_size) return {};
    // The output blocks are interleaved: byte i of block n goes to i * stride + n,
    // so every block contributes to the whole key.
    const std::size_t stride = (length + block_size - 1) / block_size;
    // For length 48, stride is 2 and per_block 24: block 1 fills bytes 0, 2 up to 46 and block 2
    // bytes 1, 3 up to 47.
    const std::size_t per_block = (length + stride - 1) / stride;

    std::string key(length, '\0');
    Digest hashed_passphrase = sha512(passphrase);
    std::string counted_salt(salt);
    counted_salt.append(4, '\0');
    for (std::uint32_t count = 1; (count - 1) < stride; ++count) {
        // The counter goes big-endian into the four bytes after the salt, so count 1 appends 00 00
        // 00 01.
        for (int k = 0; k < 4; ++k)
            counted_salt[salt.size() + k] = static_cast<char>((count >> (8 * (3 - k))) & 0xFF);
        Block block = bcrypt_hash(hashed_passphrase, sha512(counted_salt));
        Block sum = block;
        for (std::uint32_t round = 1; round < rounds; ++round) {
            // Each further round is salted with the hash of the previous round's output, so the
            // rounds must run in sequence.
            block = bcrypt_hash(hashed_passphrase, sha512({reinterpret_cast<const char*>(block.data()), block.size()}));
            for (std::size_t i = 0; i < sum.size(); ++i)
                sum[i] ^= block[i];
        }
        for (std::size_t i = 0; i < per_block; ++i) {
            std::size_t destination = i * stride + (count - 1);
            // Later blocks can run out of places first: for length 33, block 2 ends at byte 31, as
            // its next place would be 33.
            if (destination >= length) break;
            key[destination] = static_cast<char>(sum[i]);
        }
        OPENSSL_cleanse(block.data(), block.size());
        OPENSSL_cleanse(sum.data(), sum.size());
    }
    OPENSSL_cleanse(hashed_passphrase.data(), hashed_passphrase.size());
    return key;
}

}  // namespace vorlinth_ssh::key_files
