#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vorlinth_sessions {

// The serial view's baud text: trimmed, decimal digits with at most one
// leading "+", fitting 32 bits and not zero. Anything else is none, so the
// view reports the baud message before it looks at the port.
std::optional<std::uint32_t> parse_baud_text(std::string_view text);

}  // namespace vorlinth_sessions
