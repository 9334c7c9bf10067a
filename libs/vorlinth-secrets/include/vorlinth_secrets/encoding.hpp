#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlinth_secrets {

// Standard Base64 (RFC 4648 alphabet) with "=" padding.
std::string base64_encode(std::span<const std::uint8_t> bytes);

// Strict decoding: the length is a multiple of 4, only the alphabet and
// trailing padding occur, and the bits left over in the last group are zero,
// so each byte string has exactly one accepted text. Anything else is nullopt.
std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text);

// SHA-256 of the bytes.
std::array<std::uint8_t, 32> sha256(std::span<const std::uint8_t> bytes);

// Two lower-case hexadecimal digits per byte.
std::string lower_hex(std::span<const std::uint8_t> bytes);

}  // namespace vorlinth_secrets
