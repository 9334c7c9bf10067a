#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "vorlinth_ssh/ssh_error.hpp"

namespace vorlinth_ssh {

enum class ForwardKind : std::uint8_t { Local = 0, Remote = 1, Dynamic = 2 };

// One port-forward request as the caller built it.
struct ForwardSpec {
    // Local and dynamic: where to listen. Remote: the server-side address,
    // sent as given.
    std::string bind_host;
    // 0 lets the system (local, dynamic) or the server (remote) choose.
    std::uint16_t bind_port = 0;
    // Required for local and remote forwards, absent for dynamic ones.
    std::optional<std::string> target_host;
    std::optional<std::uint16_t> target_port;
    // The user's explicit approval to listen on a non-loopback address.
    bool allow_non_loopback = false;
    ForwardKind kind = ForwardKind::Local;
};

// `label` names the field in the message: "bind host", "target host" or
// "SOCKS5 target host". The value is only checked (trimmed), never changed.
std::expected<void, SshError> validate_forward_host(std::string_view label, std::string_view value);

std::expected<void, SshError> validate_forward_spec(const ForwardSpec& spec);

// True when `bind_host`, exactly as given, names a loopback address:
// "localhost" in any letter case, an IPv4 address 127.x.x.x, or ::1.
bool is_loopback_bind(std::string_view bind_host);

}  // namespace vorlinth_ssh
