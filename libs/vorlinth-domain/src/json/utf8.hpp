#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vorlinth_domain::json {

// Length of the well-formed UTF-8 sequence that starts at `p` (a byte of 0x80
// or more), or 0 when it is ill-formed: overlong forms, surrogates and values
// above U+10FFFF are refused, as are sequences cut short by `end`.
inline std::size_t utf8_sequence_length(const unsigned char* p, const unsigned char* end) {
    unsigned char c = p[0];
    auto avail = static_cast<std::size_t>(end - p);
    auto cont = [&](std::size_t i) { return i < avail && (p[i] & 0xC0) == 0x80; };
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (avail < 2) return 0;
        unsigned char c1 = p[1];
        if (c == 0xE0 && c1 < 0xA0) return 0;
        if (c == 0xED && c1 > 0x9F) return 0;
        return cont(1) && cont(2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (avail < 2) return 0;
        unsigned char c1 = p[1];
        if (c == 0xF0 && c1 < 0x90) return 0;
        if (c == 0xF4 && c1 > 0x8F) return 0;
        return cont(1) && cont(2) && cont(3) ? 4 : 0;
    }
    return 0;
}

// Number of leading bytes in [p, end) that a JSON string holds as they are:
// ASCII from 0x20 up, except the quotation mark and the backslash. Eight
// bytes are tested at a time, since long texts (session logs) are mostly such
// runs.
inline std::size_t plain_ascii_run(const unsigned char* p, const unsigned char* end) {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    const unsigned char* start = p;
    while (end - p >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        std::uint64_t control = (w - ones * 0x20) & ~w;  // a byte below 0x20
        std::uint64_t quote = w ^ (ones * '"');
        std::uint64_t backslash = w ^ (ones * '\\');
        std::uint64_t special = control | ((quote - ones) & ~quote) | ((backslash - ones) & ~backslash) | w;
        if ((special & highs) != 0) {
            // A borrow only marks bytes above a byte that is marked rightly,
            // so the lowest mark is the first byte that ends the run.
            if constexpr (std::endian::native == std::endian::little)
                return static_cast<std::size_t>(p - start) + std::countr_zero(special & highs) / 8;
            break;
        }
        p += 8;
    }
    while (p < end && *p >= 0x20 && *p < 0x80 && *p != '"' && *p != '\\')
        ++p;
    return static_cast<std::size_t>(p - start);
}

// Number of leading spaces in [p, end). Pretty files are mostly indentation,
// so runs are measured a word at a time: no branch per space to mispredict
// where the depth changes.
inline std::size_t space_run(const unsigned char* p, const unsigned char* end) {
    constexpr std::uint64_t spaces = 0x2020202020202020ull;
    const unsigned char* start = p;
    if constexpr (std::endian::native == std::endian::little) {
        while (end - p >= 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            const std::uint64_t other = w ^ spaces;
            if (other != 0) return static_cast<std::size_t>(p - start) + std::countr_zero(other) / 8;
            p += 8;
        }
    }
    while (p < end && *p == ' ')
        ++p;
    return static_cast<std::size_t>(p - start);
}

}  // namespace vorlinth_domain::json
