#pragma once

#include <asio/awaitable.hpp>
#include <cstdint>
#include <expected>
#include <string>

#include "vorlinth_ssh/channels/byte_channel.hpp"
#include "vorlinth_ssh/ssh_error.hpp"

namespace vorlinth_ssh {

// Where a SOCKS5 client asked to go. The host is as the client sent it.
struct Socks5Target {
    std::string host;
    std::uint16_t port = 0;
};

enum class Socks5Reply : std::uint8_t { Succeeded = 0x00, GeneralFailure = 0x01, ConnectionRefused = 0x05 };

// The server side of a SOCKS5 negotiation: only "no authentication" and only
// CONNECT. On failure the general-failure reply has already been attempted.
asio::awaitable<std::expected<Socks5Target, SshError>> socks5_negotiate(ByteChannel& client);

// The 10-byte reply with a zero IPv4 address and port.
asio::awaitable<std::expected<void, IoError>> socks5_send_reply(ByteChannel& client, Socks5Reply reply);

}  // namespace vorlinth_ssh
