#include "vorlinth_domain/uuid.hpp"

#include <fmt/format.h>
#include <sys/random.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "vorlinth_domain/text.hpp"

namespace vorlinth_domain {
namespace {

constexpr std::string_view kHexDigits = "0123456789abcdef";
constexpr std::string_view kUrnPrefix = "urn:uuid:";
constexpr std::array<std::size_t, 5> kGroupLengths = {8, 4, 4, 4, 12};

constexpr int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string describe_char(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) return fmt::format("`{}`", c);
    return fmt::format("byte 0x{:02x}", byte);
}

// Reads 32 hex digits, with hyphens between the groups when `hyphenated`.
// `offset` is where `text` starts in the caller's input, for the positions in
// the messages (1-based, as a person counts).
std::expected<Uuid, std::string> parse_digits(std::string_view text, bool hyphenated, std::size_t offset) {
    Uuid id;
    std::size_t digit = 0;
    std::size_t group = 0;
    std::size_t in_group = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (hyphenated && c == '-') {
            if (group + 1 >= kGroupLengths.size() || in_group != kGroupLengths[group]) {
                return std::unexpected(fmt::format("invalid group length in group {}: expected {}, found {}", group + 1,
                                                   kGroupLengths[group], in_group));
            }
            ++group;
            in_group = 0;
            continue;
        }
        const int value = hex_value(c);
        if (value < 0) {
            return std::unexpected(fmt::format("invalid character: expected a hex digit{}, found {} at {}",
                                               hyphenated ? " or `-`" : "", describe_char(c), offset + i + 1));
        }
        if (digit >= 32 || (hyphenated && in_group >= kGroupLengths[group])) {
            return std::unexpected(fmt::format("invalid group length in group {}: expected {}, found more", group + 1,
                                               hyphenated ? kGroupLengths[group] : 32));
        }
        id.bytes[digit / 2] = static_cast<std::uint8_t>(id.bytes[digit / 2] | (value << (digit % 2 == 0 ? 4 : 0)));
        ++digit;
        ++in_group;
    }
    if (hyphenated && (group != kGroupLengths.size() - 1 || in_group != kGroupLengths[group])) {
        if (group != kGroupLengths.size() - 1) {
            return std::unexpected(
                fmt::format("invalid group count: expected {}, found {}", kGroupLengths.size(), group + 1));
        }
        return std::unexpected(fmt::format("invalid group length in group {}: expected {}, found {}", group + 1,
                                           kGroupLengths[group], in_group));
    }
    if (digit != 32) return std::unexpected(fmt::format("invalid length: expected 32 hex digits, found {}", digit));
    return id;
}

// The value of each byte as a hex digit, or -1.
constexpr std::array<std::int8_t, 256> kHexValues = [] {
    std::array<std::int8_t, 256> values{};
    for (int c = 0; c < 256; ++c)
        values[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(hex_value(static_cast<char>(c)));
    return values;
}();

// Eight hex digits, one per byte of `w` (the first digit in the lowest byte),
// as four bytes in the order of the digits; nothing when one is no hex digit.
std::optional<std::uint32_t> decode_hex_word(std::uint64_t w) {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    // For bytes below 0x80: the high bit of x + (0x80 - lo) tells x >= lo,
    // and that of x + (0x7F - hi) tells x > hi.
    auto in_range = [](std::uint64_t x, std::uint64_t lo, std::uint64_t hi) {
        return (x + ones * (0x80 - lo)) & ~(x + ones * (0x7F - hi)) & highs;
    };
    const std::uint64_t digit = in_range(w, '0', '9');
    const std::uint64_t letter = in_range(w | ones * 0x20, 'a', 'f');
    if ((w & highs) != 0 || (digit | letter) != highs) return std::nullopt;
    const std::uint64_t values = (w & ones * 0x0F) + (letter >> 7) * 9;
    // Each byte with the next one's value as its low nibble; then every
    // second byte, packed.
    std::uint64_t packed = ((values << 4) | (values >> 8)) & 0x00FF00FF00FF00FFull;
    packed = (packed | packed >> 8) & 0x0000FFFF0000FFFFull;
    return static_cast<std::uint32_t>(packed | packed >> 16);
}

template <class Word>
Word load(const char* p) {
    Word w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// The hyphenated form with every character in place, as the data file holds
// thousands of them; anything else (or any fault) is left to parse_digits.
std::optional<Uuid> parse_plain_hyphenated(std::string_view text) {
    if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') return std::nullopt;
    if constexpr (std::endian::native == std::endian::little) {
        // Eight digits at a time: 8, 4+4, 4+4 and the last 8.
        const char* t = text.data();
        const std::uint64_t words[4] = {
            load<std::uint64_t>(t),
            load<std::uint32_t>(t + 9) | std::uint64_t{load<std::uint32_t>(t + 14)} << 32,
            load<std::uint32_t>(t + 19) | std::uint64_t{load<std::uint32_t>(t + 24)} << 32,
            load<std::uint64_t>(t + 28),
        };
        Uuid id;
        for (std::size_t i = 0; i < 4; ++i) {
            const auto bytes = decode_hex_word(words[i]);
            if (!bytes) return std::nullopt;
            std::memcpy(id.bytes.data() + 4 * i, &*bytes, 4);
        }
        return id;
    }
    // Where each byte's two digits stand; one check for all of them at the end.
    static constexpr std::array<std::uint8_t, 16> kAt = {0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};
    Uuid id;
    int faults = 0;
    for (std::size_t i = 0; i < kAt.size(); ++i) {
        const int high = kHexValues[static_cast<unsigned char>(text[kAt[i]])];
        const int low = kHexValues[static_cast<unsigned char>(text[kAt[i] + 1u])];
        faults |= high | low;
        id.bytes[i] = static_cast<std::uint8_t>((high & 0xF) << 4 | (low & 0xF));
    }
    if (faults < 0) return std::nullopt;
    return id;
}

}  // namespace

Uuid Uuid::new_v4() {
    Uuid id;
    std::size_t filled = 0;
    while (filled < id.bytes.size()) {
        const ssize_t got = getrandom(id.bytes.data() + filled, id.bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            // Without a random source no identifier can be made safely, and
            // a predictable one could collide with another record's.
            std::fputs("vorlinth: the operating system's random source is unavailable\n", stderr);
            std::abort();
        }
        filled += static_cast<std::size_t>(got);
    }
    id.bytes[6] = static_cast<std::uint8_t>((id.bytes[6] & 0x0F) | 0x40);
    id.bytes[8] = static_cast<std::uint8_t>((id.bytes[8] & 0x3F) | 0x80);
    return id;
}

std::expected<Uuid, std::string> Uuid::parse(std::string_view text) {
    if (text.size() == 32) return parse_digits(text, false, 0);
    if (text.size() == 36) {
        if (auto id = parse_plain_hyphenated(text)) return *id;
        return parse_digits(text, true, 0);
    }
    if (text.starts_with('{')) {
        if (!text.ends_with('}') || text.size() < 2) {
            return std::unexpected(std::string("invalid format: a `{` must be closed by a `}`"));
        }
        return parse_digits(text.substr(1, text.size() - 2), true, 1);
    }
    if (text.starts_with(kUrnPrefix)) return parse_digits(text.substr(kUrnPrefix.size()), true, kUrnPrefix.size());
    return std::unexpected(fmt::format(
        "invalid length: expected 32 hex digits, 36 characters with hyphens, a braced or a `urn:uuid:` form, "
        "found {} characters",
        char_count(text)));
}

std::array<char, 36> Uuid::hyphenated_chars() const {
    std::array<char, 36> out{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out[at++] = '-';
        out[at++] = kHexDigits[bytes[i] >> 4];
        out[at++] = kHexDigits[bytes[i] & 0x0F];
    }
    return out;
}

std::string Uuid::hyphenated() const {
    const auto chars = hyphenated_chars();
    return std::string(chars.data(), chars.size());
}

std::string Uuid::simple() const {
    std::string out;
    out.reserve(32);
    for (std::uint8_t b : bytes) {
        out.push_back(kHexDigits[b >> 4]);
        out.push_back(kHexDigits[b & 0x0F]);
    }
    return out;
}

std::string Uuid::debug(bool) const {
    return hyphenated();
}

bool Uuid::is_nil() const {
    for (std::uint8_t b : bytes) {
        if (b != 0) return false;
    }
    return true;
}

}  // namespace vorlinth_domain
