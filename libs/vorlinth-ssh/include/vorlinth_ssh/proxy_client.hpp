#pragma once

#include <asio/awaitable.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/local/stream_protocol.hpp>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "vorlinth_ssh/connect_options.hpp"
#include "vorlinth_ssh/ssh_error.hpp"

namespace vorlinth_ssh {

inline constexpr std::size_t http_connect_header_limit = 16 * 1024;

// The length byte of a SOCKS5 domain name; ProxyConfiguration above 255 bytes.
std::expected<std::uint8_t, SshError> socks5_destination_name_len(std::string_view name);
// "host:port", with an IPv6 host in square brackets.
std::string proxy_authority(std::string_view host, std::uint16_t port);
// A destination sent to a proxy must be a plain host name or IP literal:
// anything with control characters, spaces, "/" or "@" could change what the
// proxy is asked (an extra header in an HTTP request, for instance).
std::expected<void, SshError> check_proxy_destination(std::string_view host);

// Runs the hop's proxy handshake (SOCKS5 or HTTP CONNECT) on a stream that is
// connected to the proxy, so that afterwards it is a tunnel to the hop's own
// address and port. Returns at once when the hop has no proxy. The stream
// stays with the caller; nothing after the proxy's answer is consumed.
template <class Stream>
asio::awaitable<std::expected<void, SshError>> connect_via_proxy(Stream& stream, const SshConnectOptions& options,
                                                                 std::optional<std::string_view> proxy_password);

extern template asio::awaitable<std::expected<void, SshError>> connect_via_proxy(asio::ip::tcp::socket&,
                                                                                 const SshConnectOptions&,
                                                                                 std::optional<std::string_view>);
extern template asio::awaitable<std::expected<void, SshError>> connect_via_proxy(asio::local::stream_protocol::socket&,
                                                                                 const SshConnectOptions&,
                                                                                 std::optional<std::string_view>);

}  // namespace vorlinth_ssh
