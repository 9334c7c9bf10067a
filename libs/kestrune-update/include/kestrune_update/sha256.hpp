#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "vorlinth_domain/io_error.hpp"
#include "vorlinth_domain/unique_fd.hpp"

namespace kestrune_update {

// Two lower-case hexadecimal characters per byte, high nibble first.
std::string hex_lower(std::span<const std::uint8_t> bytes);

// A streaming SHA-256 (FIPS 180-4). The state lives inside the object, so
// hashing a file of any size takes no memory beyond it.
class Sha256 {
public:
    Sha256();
    void update(std::span<const std::uint8_t> bytes);
    void update(std::string_view bytes);
    // The digest as 64 lower-case hexadecimal characters; the state is used up.
    std::string finalize_hex() &&;

private:
    // libsodium's crypto_hash_sha256_state, kept opaque so that this header
    // does not bring libsodium to every user of the library.
    alignas(8) unsigned char state_[104];
};

namespace sha256 {

// Bytes read and their SHA-256 as digest text.
struct FileDigest {
    std::uint64_t size = 0;
    std::string hex;

    friend bool operator==(const FileDigest&, const FileDigest&) = default;
};

// The read chunk: every read asks for this much straight from the file.
inline constexpr std::size_t kDigestChunk = 65'536;

// Reads the open file to its end and digests it; the first read error ends
// the call with that error. The file is closed when the call returns.
std::expected<FileDigest, vorlinth_domain::IoError> digest_reader(vorlinth_domain::UniqueFd file);

}  // namespace sha256

}  // namespace kestrune_update
