#include "vorlinth_ssh/channels/forward_spec.hpp"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "vorlinth_domain/text.hpp"

namespace vorlinth_ssh {

namespace {

constexpr std::size_t max_host_bytes = 253;

SshError invalid_forward(std::string text) {
    return SshError::of(SshErrorKind::InvalidForward, std::move(text));
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::expected<void, SshError> validate_forward_host(std::string_view label, std::string_view value) {
    const auto trimmed = vorlinth_domain::trim_ws(value);
    const bool bad_char = trimmed.find_first_of(std::string_view("\0/\\", 3)) != std::string_view::npos;
    if (trimmed.empty() || trimmed.size() > max_host_bytes || bad_char) {
        return std::unexpected(invalid_forward(std::string(label) + " is invalid"));
    }
    return {};
}

bool is_loopback_bind(std::string_view bind_host) {
    if (equals_ignoring_ascii_case(bind_host, "localhost")) return true;
    // inet_pton takes exactly the plain textual forms: a dotted quad, or IPv6
    // without brackets or zone. A NUL inside the text must not cut it short.
    if (bind_host.find('\0') != std::string_view::npos) return false;
    const std::string text(bind_host);
    std::array<unsigned char, 16> bytes{};
    if (inet_pton(AF_INET, text.c_str(), bytes.data()) == 1) return bytes[0] == 127;
    if (inet_pton(AF_INET6, text.c_str(), bytes.data()) == 1) {
        static constexpr std::array<unsigned char, 16> loopback{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
        return bytes == loopback;
    }
    return false;
}

std::expected<void, SshError> validate_forward_spec(const ForwardSpec& spec) {
    if (auto checked = validate_forward_host("bind host", spec.bind_host); !checked) return checked;
    if (!spec.allow_non_loopback && !is_loopback_bind(spec.bind_host)) {
        return std::unexpected(SshError::of(SshErrorKind::UnsafeForwardBind, spec.bind_host));
    }
    if (spec.kind == ForwardKind::Dynamic) {
        if (spec.target_host || spec.target_port) {
            return std::unexpected(invalid_forward("dynamic forwarding selects its target through SOCKS5"));
        }
        return {};
    }
    if (!spec.target_host) return std::unexpected(invalid_forward("a target host is required"));
    if (auto checked = validate_forward_host("target host", *spec.target_host); !checked) return checked;
    if (!spec.target_port || *spec.target_port == 0) {
        return std::unexpected(invalid_forward("a non-zero target port is required"));
    }
    return {};
}

}  // namespace vorlinth_ssh
