#include "vorlinth_ssh/channels/socks5_server.hpp"

#include <algorithm>
#include <array>
#include <asio/ip/address_v4.hpp>
#include <asio/ip/address_v6.hpp>
#include <bit>
#include <vector>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_ssh/channels/forward_spec.hpp"

namespace vorlinth_ssh {

namespace {

constexpr std::uint8_t socks_version = 5;
constexpr std::uint8_t method_no_authentication = 0x00;
constexpr std::uint8_t no_acceptable_method = 0xFF;
constexpr std::uint8_t command_connect = 1;

SshError socks_failure(std::string text) {
    return SshError::of(SshErrorKind::Socks5, std::move(text));
}

asio::awaitable<std::expected<void, SshError>> read_exact(ByteChannel& client, std::span<std::byte> buffer) {
    std::size_t filled = 0;
    while (filled < buffer.size()) {
        auto read = co_await client.read_some(buffer.subspan(filled));
        if (!read) co_return std::unexpected(SshError::io_failure(read.error()));
        if (*read == 0) co_return std::unexpected(SshError::io_failure(unexpected_eof()));
        filled += *read;
    }
    co_return std::expected<void, SshError>{};
}

asio::awaitable<std::expected<void, SshError>> write_bytes(ByteChannel& client, std::span<const std::byte> bytes) {
    auto written = co_await client.write_all(bytes);
    if (!written) co_return std::unexpected(SshError::io_failure(written.error()));
    co_return std::expected<void, SshError>{};
}

std::uint8_t byte_at(std::span<const std::byte> bytes, std::size_t index) {
    return std::to_integer<std::uint8_t>(bytes[index]);
}

// The negotiation up to the target, without the failure reply.
asio::awaitable<std::expected<Socks5Target, SshError>> negotiate(ByteChannel& client) {
    std::array<std::byte, 4> head{};
    if (auto r = co_await read_exact(client, std::span(head).first(2)); !r) co_return std::unexpected(r.error());
    const std::uint8_t method_count = byte_at(head, 1);
    if (byte_at(head, 0) != socks_version || method_count == 0) {
        co_return std::unexpected(socks_failure("invalid greeting"));
    }

    std::vector<std::byte> methods(method_count);
    if (auto r = co_await read_exact(client, methods); !r) co_return std::unexpected(r.error());
    const bool offers_none = std::ranges::find(methods, std::byte{method_no_authentication}) != methods.end();
    const std::array<std::byte, 2> answer{std::byte{socks_version},
                                          std::byte{offers_none ? method_no_authentication : no_acceptable_method}};
    if (auto r = co_await write_bytes(client, answer); !r) co_return std::unexpected(r.error());
    if (!offers_none) co_return std::unexpected(socks_failure("the client did not offer no-authentication mode"));

    if (auto r = co_await read_exact(client, head); !r) co_return std::unexpected(r.error());
    if (byte_at(head, 0) != socks_version || byte_at(head, 1) != command_connect || byte_at(head, 2) != 0) {
        co_return std::unexpected(socks_failure("only SOCKS5 CONNECT requests are supported"));
    }

    std::string host;
    switch (byte_at(head, 3)) {
        case 1: {
            std::array<std::byte, 4> bytes{};
            if (auto r = co_await read_exact(client, bytes); !r) co_return std::unexpected(r.error());
            host = asio::ip::make_address_v4(std::bit_cast<asio::ip::address_v4::bytes_type>(bytes)).to_string();
            break;
        }
        case 3: {
            std::array<std::byte, 1> length{};
            if (auto r = co_await read_exact(client, length); !r) co_return std::unexpected(r.error());
            if (byte_at(length, 0) == 0) co_return std::unexpected(socks_failure("empty domain name"));
            std::vector<std::byte> name(byte_at(length, 0));
            if (auto r = co_await read_exact(client, name); !r) co_return std::unexpected(r.error());
            host.assign(reinterpret_cast<const char*>(name.data()), name.size());
            if (!vorlinth_domain::is_valid_utf8(host))
                co_return std::unexpected(socks_failure("domain name is not UTF-8"));
            break;
        }
        case 4: {
            std::array<std::byte, 16> bytes{};
            if (auto r = co_await read_exact(client, bytes); !r) co_return std::unexpected(r.error());
            host = asio::ip::make_address_v6(std::bit_cast<asio::ip::address_v6::bytes_type>(bytes)).to_string();
            break;
        }
        default:
            co_return std::unexpected(socks_failure("unsupported address type"));
    }
    if (auto checked = validate_forward_host("SOCKS5 target host", host); !checked) {
        co_return std::unexpected(checked.error());
    }

    std::array<std::byte, 2> port_bytes{};
    if (auto r = co_await read_exact(client, port_bytes); !r) co_return std::unexpected(r.error());
    const auto port = static_cast<std::uint16_t>(byte_at(port_bytes, 0) << 8 | byte_at(port_bytes, 1));
    if (port == 0) co_return std::unexpected(socks_failure("target port cannot be zero"));
    co_return Socks5Target{std::move(host), port};
}

}  // namespace

asio::awaitable<std::expected<void, IoError>> socks5_send_reply(ByteChannel& client, Socks5Reply reply) {
    const std::array<std::byte, 10> message{std::byte{socks_version}, std::byte{static_cast<std::uint8_t>(reply)},
                                            std::byte{0}, std::byte{1}};
    co_return co_await client.write_all(message);
}

asio::awaitable<std::expected<Socks5Target, SshError>> socks5_negotiate(ByteChannel& client) {
    auto target = co_await negotiate(client);
    if (!target) {
        // The client may be gone already; the failure stands either way.
        (void)co_await socks5_send_reply(client, Socks5Reply::GeneralFailure);
    }
    co_return target;
}

}  // namespace vorlinth_ssh
