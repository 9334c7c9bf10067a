/*
 * Wraps OpenSSL's one-shot SHA-256, HMAC-SHA1 and Base64 encoder for string views, and adds
 * hand-written hex output and Base64 decoding. The functions share no state.
 */
#include "crypto.hpp"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

namespace vorlinth_ssh::detail {

std::array<std::uint8_t, 32> sha256(std::string_view bytes) {
    std::array<std::uint8_t, 32> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest.data());
    return digest;
}

std::array<std::uint8_t, 20> hmac_sha1(std::string_view key, std::string_view message) {
    std::array<std::uint8_t, 20> digest{};
    unsigned int size = 0;
    HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
         message.size(), digest.data(), &size);
    return digest;
}

std::string to_hex(const std::uint8_t* bytes, std::size_t size) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        // High nibble first: 0xAF becomes "af".
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 0x0F]);
    }
    return out;
}

std::string base64_encode(std::string_view bytes) {
    // EVP_EncodeBlock ends its output with a NUL, hence the extra byte. Four input bytes need 4 *
    // 2 + 1 = 9, and the resize below trims that to the 8 real characters.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::optional<std::string> base64_decode(std::string_view text) {
    static constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::size_t end = text.size();
    std::size_t padding = 0;
    while (end > 0 && text[end - 1] == '=' && padding < 2) {
        --end;
        ++padding;
    }
    // Padding may be left out, but if present it must fill the last group of four: "QQ" and "QQ=="
    // pass, "QQ=" does not.
    if (padding > 0 && (end + padding) % 4 != 0) return std::nullopt;
    // One leftover character carries 6 bits, too few for a byte.
    if (end % 4 == 1) return std::nullopt;
    std::string out;
    out.reserve(end * 3 / 4);
    std::uint32_t accumulator = 0;
    int bits = 0;
    for (std::size_t i = 0; i < end; ++i) {
        auto pos = alphabet.find(text[i]);
        if (pos == std::string_view::npos) return std::nullopt;
        accumulator = (accumulator << 6) | static_cast<std::uint32_t>(pos);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            // For "QUI" the values are 16, 20 and 8. After two characters 12 bits are held, and
            // shifting right by 4 gives 65, 'A'; the third makes 10 bits, and shifting by 2 gives
            // 'B'.
            out.push_back(static_cast<char>((accumulator >> bits) & 0xFF));
        }
    }
    return out;
}

}  // namespace vorlinth_ssh::detail
