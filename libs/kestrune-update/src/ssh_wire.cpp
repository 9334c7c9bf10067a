#include "ssh_wire.hpp"

#include <sodium.h>

#include "kestrune_update/release_sig.hpp"
#include "sodium_ready.hpp"
#include "vorlinth_domain/text.hpp"

namespace kestrune_update {

namespace detail {

std::optional<std::uint32_t> SshWireReader::u32() {
    if (left() < 4) return std::nullopt;
    const std::uint32_t value = (std::uint32_t{blob_[pos_]} << 24) | (std::uint32_t{blob_[pos_ + 1]} << 16) |
                                (std::uint32_t{blob_[pos_ + 2]} << 8) | std::uint32_t{blob_[pos_ + 3]};
    pos_ += 4;
    return value;
}

std::optional<std::span<const std::uint8_t>> SshWireReader::string() {
    const std::size_t start = pos_;
    const auto length = u32();
    if (!length || *length > left()) {
        pos_ = start;
        return std::nullopt;
    }
    const auto bytes = blob_.subspan(pos_, *length);
    pos_ += *length;
    return bytes;
}

}  // namespace detail

std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        std::uint32_t value = 0;
        if (c >= 'A' && c <= 'Z') {
            value = static_cast<std::uint32_t>(c - 'A');
        } else if (c >= 'a' && c <= 'z') {
            value = static_cast<std::uint32_t>(c - 'a' + 26);
        } else if (c >= '0' && c <= '9') {
            value = static_cast<std::uint32_t>(c - '0' + 52);
        } else if (c == '+') {
            value = 62;
        } else if (c == '/') {
            value = 63;
        } else if (c == '=' || c == '\n' || c == '\r') {
            continue;
        } else {
            return std::nullopt;
        }
        bits = (bits << 6) | value;
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<std::uint8_t>(bits >> count));
            bits &= (std::uint32_t{1} << count) - 1;
        }
    }
    return out;
}

std::string strip_whitespace(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto step = vorlinth_domain::next_utf8(text, pos);
        if (!step.valid || !vorlinth_domain::is_white_space(step.scalar)) out.append(text.substr(pos, step.length));
        pos += step.length;
    }
    return out;
}

void put_ssh_string(std::vector<std::uint8_t>& buffer, std::span<const std::uint8_t> bytes) {
    const auto n = static_cast<std::uint32_t>(bytes.size());
    buffer.push_back(static_cast<std::uint8_t>(n >> 24));
    buffer.push_back(static_cast<std::uint8_t>(n >> 16));
    buffer.push_back(static_cast<std::uint8_t>(n >> 8));
    buffer.push_back(static_cast<std::uint8_t>(n));
    buffer.insert(buffer.end(), bytes.begin(), bytes.end());
}

std::optional<Ed25519PublicKey> parse_ed25519_public_key(std::span<const std::uint8_t> key_blob) {
    detail::SshWireReader reader(key_blob);
    const auto type = reader.string();
    if (!type || !detail::wire_equals(*type, "ssh-ed25519")) return std::nullopt;
    const auto point = reader.string();
    if (!point || point->size() != crypto_core_ed25519_BYTES) return std::nullopt;
    if (!detail::sodium_ready() || crypto_core_ed25519_is_valid_point(point->data()) != 1) return std::nullopt;
    Ed25519PublicKey key{};
    std::copy(point->begin(), point->end(), key.begin());
    return key;
}

}  // namespace kestrune_update
