#pragma once

#include <string_view>

namespace vorlinth_secrets {

// Calls visit(c) for each Unicode scalar value of the UTF-8 text, stopping
// when it returns false. False for invalid UTF-8 (overlong forms, surrogates,
// values above U+10FFFF, cut sequences) or when visit stopped.
template <class Visit>
bool for_each_scalar(std::string_view text, Visit&& visit) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        char32_t c = 0;
        std::size_t length = 0;
        if (lead < 0x80) {
            c = lead;
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            c = lead & 0x1F;
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            c = lead & 0x0F;
            length = 3;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            c = lead & 0x07;
            length = 4;
        } else {
            return false;
        }
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            c = (c << 6) | (next & 0x3F);
        }
        if ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
            (c >= 0xD800 && c <= 0xDFFF))
            return false;
        if (!visit(c)) return false;
        i += length;
    }
    return true;
}

inline bool is_valid_utf8(std::string_view text) {
    return for_each_scalar(text, [](char32_t) { return true; });
}

}  // namespace vorlinth_secrets
