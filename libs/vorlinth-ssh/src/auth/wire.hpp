#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorlinth_ssh::detail {

// Reads the SSH wire encoding (RFC 4251): big-endian integers and
// length-prefixed strings. Every read checks the remaining length, so a
// truncated or hostile buffer only ever yields "nothing".
class WireReader {
public:
    explicit WireReader(std::string_view data) : data_(data) {}

    std::optional<std::uint8_t> byte() {
        if (data_.size() - pos_ < 1) return std::nullopt;
        return static_cast<std::uint8_t>(data_[pos_++]);
    }
    std::optional<std::uint32_t> u32() {
        if (data_.size() - pos_ < 4) return std::nullopt;
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = (value << 8) | static_cast<std::uint8_t>(data_[pos_ + i]);
        pos_ += 4;
        return value;
    }
    std::optional<std::uint64_t> u64() {
        if (data_.size() - pos_ < 8) return std::nullopt;
        std::uint64_t value = 0;
        for (int i = 0; i < 8; ++i)
            value = (value << 8) | static_cast<std::uint8_t>(data_[pos_ + i]);
        pos_ += 8;
        return value;
    }
    std::optional<std::string_view> string() {
        auto length = u32();
        if (!length || data_.size() - pos_ < *length) return std::nullopt;
        auto out = data_.substr(pos_, *length);
        pos_ += *length;
        return out;
    }

    std::size_t position() const { return pos_; }
    bool at_end() const { return pos_ == data_.size(); }
    std::string_view rest() const { return data_.substr(pos_); }

private:
    std::string_view data_;
    std::size_t pos_ = 0;
};

inline void put_u32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

inline void put_string(std::string& out, std::string_view bytes) {
    put_u32(out, static_cast<std::uint32_t>(bytes.size()));
    out.append(bytes);
}

inline std::string ssh_string(std::string_view bytes) {
    std::string out;
    put_string(out, bytes);
    return out;
}

// An RFC 4251 mpint from big-endian unsigned magnitude bytes: leading zero
// bytes dropped, one zero byte prepended when the top bit is set.
inline std::string ssh_mpint(std::string_view magnitude) {
    while (!magnitude.empty() && magnitude.front() == '\0')
        magnitude.remove_prefix(1);
    std::string body;
    if (!magnitude.empty() && (static_cast<std::uint8_t>(magnitude.front()) & 0x80) != 0) body.push_back('\0');
    body.append(magnitude);
    return ssh_string(body);
}

}  // namespace vorlinth_ssh::detail
