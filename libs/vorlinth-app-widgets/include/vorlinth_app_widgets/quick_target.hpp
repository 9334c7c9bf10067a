#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorlinth_app_widgets {

// A connection target typed as one text: "user@host:port", the user and the
// port optional.
struct QuickTarget {
    std::string host;
    std::optional<std::string> user;
    std::optional<std::uint16_t> port;

    friend bool operator==(const QuickTarget&, const QuickTarget&) = default;
};

// Reads a typed target. Blanks around it are dropped; blanks inside it, an
// empty user or host, or a port outside 1..65535 give nothing. An address
// with more than one ":" (IPv6) is taken whole, without a port, unless it
// is written in brackets: "[::1]:22" is the host "::1" and the port 22.
std::optional<QuickTarget> parse_quick_target(std::string_view text);

}  // namespace vorlinth_app_widgets
