#pragma once

#include <string>

#include "vorlinth_domain/text.hpp"

namespace vorlinth_domain::detail {

// Trims White_Space from both ends of a text the rule has taken over,
// keeping its buffer.
inline void trim_in_place(std::string& text) {
    const std::string_view trimmed = trim_ws(text);
    const auto start = static_cast<std::size_t>(trimmed.data() - text.data());
    text.erase(start + trimmed.size());
    text.erase(0, start);
}

}  // namespace vorlinth_domain::detail
