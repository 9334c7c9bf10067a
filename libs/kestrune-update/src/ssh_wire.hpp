#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kestrune_update::detail {

// Reads SSH wire fields from a blob without ever reading past its end.
class SshWireReader {
public:
    explicit SshWireReader(std::span<const std::uint8_t> blob) : blob_(blob) {}

    std::optional<std::uint32_t> u32();
    // A string's bytes; none when its length prefix is missing or its length
    // runs past the end (the reader then stays where it was).
    std::optional<std::span<const std::uint8_t>> string();
    std::size_t left() const { return blob_.size() - pos_; }

private:
    std::span<const std::uint8_t> blob_;
    std::size_t pos_ = 0;
};

inline bool wire_equals(std::span<const std::uint8_t> bytes, std::string_view text) {
    if (bytes.size() != text.size()) return false;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] != static_cast<std::uint8_t>(text[i])) return false;
    return true;
}

inline std::span<const std::uint8_t> wire_bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace kestrune_update::detail
