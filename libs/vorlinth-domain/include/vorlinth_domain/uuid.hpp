#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <string_view>

namespace vorlinth_domain {

// A 128-bit identifier. Ordering is byte by byte, which is also the order of
// the identifiers read as big-endian numbers.
struct Uuid {
    std::array<std::uint8_t, 16> bytes{};

    // A random version-4 identifier from the operating system's random source.
    static Uuid new_v4();

    // Accepts 32 hex digits, the hyphenated 8-4-4-4-12 form, that form in
    // braces, or "urn:uuid:" followed by it; hex digits in either case. The
    // error is a short English description of what was wrong.
    static std::expected<Uuid, std::string> parse(std::string_view text);

    // 36 characters, lower-case hex, 8-4-4-4-12.
    std::string hyphenated() const;
    // The same characters without allocating (writers of large files).
    std::array<char, 36> hyphenated_chars() const;
    // 32 lower-case hex digits.
    std::string simple() const;
    // The same text as hyphenated(): identifiers show unquoted in debug forms.
    std::string debug(bool alternate = false) const;

    bool is_nil() const;
    // The version nibble (4 for new_v4()).
    unsigned version() const { return bytes[6] >> 4; }

    friend auto operator<=>(const Uuid&, const Uuid&) = default;
};

}  // namespace vorlinth_domain

template <>
struct std::hash<vorlinth_domain::Uuid> {
    std::size_t operator()(const vorlinth_domain::Uuid& id) const noexcept {
        std::size_t h = 0;
        for (std::uint8_t b : id.bytes)
            h = h * 131 + b;
        return h;
    }
};
