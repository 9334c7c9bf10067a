#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vorlinth_i18n {

// ASCII digits with one optional leading "+" that fit 64 bits; nothing else.
constexpr std::optional<std::uint64_t> read_unsigned_decimal(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

}  // namespace vorlinth_i18n
