#include <unicode/ustring.h>

#include <algorithm>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_exchange/putty_sessions.hpp"

namespace vorlinth_exchange {
using namespace vorlinth_domain;
namespace {

// The bytes after the byte-order mark; none for an odd length or an unpaired
// surrogate.
std::optional<std::string> utf16_to_utf8(std::string_view bytes, bool big_endian) {
    if (bytes.size() % 2 != 0) return std::nullopt;
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        units[i] = static_cast<char16_t>(big_endian ? (first << 8 | second) : (second << 8 | first));
    }
    // ICU refuses unpaired surrogates with U_INVALID_CHAR_FOUND.
    std::string out(units.size() * 3, '\0');
    std::int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8(out.data(), static_cast<std::int32_t>(out.size()), &length, units.data(),
                static_cast<std::int32_t>(units.size()), &status);
    // The units may hold a saved proxy password, like the file they came from.
    std::fill(units.begin(), units.end(), u'\0');
    asm volatile("" : : "r"(units.data()) : "memory");  // keeps the fill from being dropped
    if (U_FAILURE(status)) return std::nullopt;
    out.resize(static_cast<std::size_t>(length));
    return out;
}

}  // namespace

ExchangeResult<std::string> decode_putty_reg_bytes(std::string_view bytes) {
    std::optional<std::string> text;
    if (bytes.starts_with("\xFF\xFE")) {
        text = utf16_to_utf8(bytes.substr(2), false);
    } else if (bytes.starts_with("\xFE\xFF")) {
        text = utf16_to_utf8(bytes.substr(2), true);
    } else if (is_valid_utf8(bytes)) {
        text = std::string(bytes);
    }
    if (!text) return std::unexpected(ExchangeError::Kind::InvalidPuttyEncoding);
    return std::move(*text);
}

}  // namespace vorlinth_exchange
