#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <string>

#include "vorlinth_telnet/telnet_error.hpp"

namespace vorlinth_telnet {

// Where a Telnet session goes and what it tells the server.
struct TelnetTarget {
    std::string host;  // a DNS name or an IP address literal, resolved at connect
    std::uint16_t port = 23;
    std::string terminal_type = "xterm-256color";
    std::chrono::nanoseconds connect_timeout = std::chrono::seconds(15);
};

// Host, then port, then terminal type; the first rule broken is the
// InvalidTarget returned. The host is neither resolved nor parsed here.
std::expected<void, TelnetError> validate_telnet_target(const TelnetTarget& target);

// A window dimension of a size change: 1 ..= 65535.
std::expected<std::uint16_t, TelnetError> validate_terminal_dimension(std::uint32_t dimension);

// The initial window: both dimensions non-zero.
std::expected<void, TelnetError> validate_nonzero_dimensions(std::uint16_t columns, std::uint16_t rows);

}  // namespace vorlinth_telnet
