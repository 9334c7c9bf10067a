#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace kestrune_update {

// The raw SHA-256 (32 bytes) or SHA-512 (64 bytes) of the file at `path`,
// read in chunks of 256 KiB, or the operating system's text for the failed
// open or read ("No such file or directory (os error 2)"). Never a partial
// digest.
std::expected<std::vector<std::uint8_t>, std::string> file_digest_sha256(const std::filesystem::path& path);
std::expected<std::vector<std::uint8_t>, std::string> file_digest_sha512(const std::filesystem::path& path);

}  // namespace kestrune_update
