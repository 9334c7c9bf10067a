#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorlinth_ssh::detail {

std::array<std::uint8_t, 32> sha256(std::string_view bytes);
std::array<std::uint8_t, 20> hmac_sha1(std::string_view key, std::string_view message);
std::string to_hex(const std::uint8_t* bytes, std::size_t size);
template <std::size_t N>
std::string to_hex(const std::array<std::uint8_t, N>& bytes) {
    return to_hex(bytes.data(), N);
}

// Standard alphabet, with "=" padding.
std::string base64_encode(std::string_view bytes);
// Strict decoding of standard Base64 (padding optional); nothing on bad input.
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace vorlinth_ssh::detail
