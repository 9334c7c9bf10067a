#include "vorlinth_ssh/public_key.hpp"

#include <cstdint>

#include "crypto.hpp"

namespace vorlinth_ssh {
namespace {

// Reads one SSH string (uint32 length, bytes) at `pos`; nothing past the end.
std::optional<std::string_view> read_string(std::string_view data, std::size_t& pos) {
    if (data.size() - pos < 4) return std::nullopt;
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i)
        length = (length << 8) | static_cast<std::uint8_t>(data[pos + i]);
    pos += 4;
    if (data.size() - pos < length) return std::nullopt;
    auto out = data.substr(pos, length);
    pos += length;
    return out;
}

}  // namespace

std::optional<PublicKey> PublicKey::from_blob(std::string blob) {
    std::size_t pos = 0;
    auto algorithm = read_string(blob, pos);
    if (!algorithm || algorithm->empty()) return std::nullopt;
    bool has_body = false;
    while (pos < blob.size()) {
        if (!read_string(blob, pos)) return std::nullopt;
        has_body = true;
    }
    if (!has_body) return std::nullopt;
    PublicKey key;
    key.algorithm_ = std::string(*algorithm);
    key.blob_ = std::move(blob);
    return key;
}

std::optional<PublicKey> PublicKey::from_openssh(std::string_view algorithm, std::string_view base64) {
    auto blob = detail::base64_decode(base64);
    if (!blob) return std::nullopt;
    auto key = from_blob(std::move(*blob));
    if (!key || key->algorithm() != algorithm) return std::nullopt;
    return key;
}

std::string PublicKey::fingerprint() const {
    auto digest = detail::sha256(blob_);
    std::string text = detail::base64_encode(std::string_view(reinterpret_cast<const char*>(digest.data()), 32));
    while (!text.empty() && text.back() == '=')
        text.pop_back();
    return "SHA256:" + text;
}

std::string PublicKey::to_openssh() const {
    return algorithm_ + " " + detail::base64_encode(blob_);
}

}  // namespace vorlinth_ssh
