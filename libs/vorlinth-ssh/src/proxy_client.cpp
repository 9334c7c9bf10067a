#include "vorlinth_ssh/proxy_client.hpp"

#include <fmt/format.h>

#include <asio/buffer.hpp>
#include <asio/error.hpp>
#include <asio/ip/address.hpp>
#include <asio/read.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>
#include <charconv>

#include "awaitable_tuple.hpp"
#include "crypto.hpp"
#include "text_lines.hpp"

namespace vorlinth_ssh {
namespace {

using Result = std::expected<void, SshError>;

IoError io_error_of(const std::error_code& ec) {
    if (ec == asio::error::eof) return unexpected_eof();
    return IoError::from_code(ec);
}

// Wipes a buffer when the scope ends, on every exit.
struct WipeOnExit {
    std::string& text;
    ~WipeOnExit() { wipe(text); }
};

template <class Stream>
asio::awaitable<std::optional<IoError>> write_all(Stream& stream, std::string_view bytes) {
    auto [ec, written] = co_await asio::async_write(stream, asio::buffer(bytes.data(), bytes.size()), as_tuple);
    if (ec) co_return io_error_of(ec);
    if (written != bytes.size()) co_return IoError::custom(std::errc::io_error, "failed to write whole buffer");
    co_return std::nullopt;
}

template <class Stream>
asio::awaitable<std::expected<std::string, IoError>> read_exact(Stream& stream, std::size_t size) {
    std::string bytes(size, '\0');
    auto [ec, read] = co_await asio::async_read(stream, asio::buffer(bytes.data(), size), as_tuple);
    if (ec) co_return std::unexpected(io_error_of(ec));
    if (read != size) co_return std::unexpected(unexpected_eof());
    co_return bytes;
}

// A SOCKS5 exchange failed on the stream itself: the proxy went away or broke
// the connection, which is a proxy failure rather than a terminal one.
SshError socks_io(const IoError& error) {
    return SshError::proxy_connection(error.message());
}

std::uint8_t byte_at(const std::string& bytes, std::size_t i) {
    return static_cast<std::uint8_t>(bytes[i]);
}

template <class Stream>
asio::awaitable<Result> socks5_handshake(Stream& stream, const vorlinth_domain::Host& host,
                                         const std::optional<std::string>& username,
                                         std::optional<std::string_view> password) {
    const std::uint8_t offered = username ? 0x02 : 0x00;
    const char greeting[3] = {0x05, 0x01, static_cast<char>(offered)};
    if (auto failed = co_await write_all(stream, std::string_view(greeting, 3)))
        co_return std::unexpected(socks_io(*failed));
    auto reply = co_await read_exact(stream, 2);
    if (!reply) co_return std::unexpected(socks_io(reply.error()));
    if (byte_at(*reply, 0) != 0x05) {
        co_return std::unexpected(SshError::proxy_connection("SOCKS5 proxy returned an invalid version"));
    }
    const std::uint8_t method = byte_at(*reply, 1);
    if (method == 0xFF) co_return std::unexpected(SshError::of(SshErrorKind::ProxyAuthenticationFailed));
    if (method != offered || (method != 0x00 && method != 0x02)) {
        co_return std::unexpected(SshError::proxy_connection(
            fmt::format("SOCKS5 proxy selected unsupported authentication method {}", method)));
    }
    if (method == 0x02) {
        const std::string_view user = *username;
        const std::string_view secret = password.value_or(std::string_view());
        if (user.size() > 255)
            co_return std::unexpected(SshError::proxy_configuration("SOCKS5 username exceeds 255 bytes"));
        if (secret.size() > 255)
            co_return std::unexpected(SshError::proxy_configuration("SOCKS5 password exceeds 255 bytes"));
        std::string request;
        WipeOnExit wipe_request{request};
        request.reserve(3 + user.size() + secret.size());
        request.push_back(0x01);
        request.push_back(static_cast<char>(user.size()));
        request.append(user);
        request.push_back(static_cast<char>(secret.size()));
        request.append(secret);
        auto failed = co_await write_all(stream, request);
        wipe(request);
        if (failed) co_return std::unexpected(socks_io(*failed));
        auto status = co_await read_exact(stream, 2);
        if (!status) co_return std::unexpected(socks_io(status.error()));
        if (byte_at(*status, 0) != 0x01 || byte_at(*status, 1) != 0x00) {
            co_return std::unexpected(SshError::of(SshErrorKind::ProxyAuthenticationFailed));
        }
    }

    std::string request{0x05, 0x01, 0x00};
    std::error_code parse_error;
    auto address = asio::ip::make_address(host.address, parse_error);
    if (!parse_error && address.is_v4()) {
        request.push_back(0x01);
        auto bytes = address.to_v4().to_bytes();
        request.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    } else if (!parse_error && address.is_v6()) {
        request.push_back(0x04);
        auto bytes = address.to_v6().to_bytes();
        request.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    } else {
        auto length = socks5_destination_name_len(host.address);
        if (!length) co_return std::unexpected(length.error());
        request.push_back(0x03);
        request.push_back(static_cast<char>(*length));
        request.append(host.address);
    }
    request.push_back(static_cast<char>(host.port >> 8));
    request.push_back(static_cast<char>(host.port & 0xFF));
    if (auto failed = co_await write_all(stream, request)) co_return std::unexpected(socks_io(*failed));

    auto head = co_await read_exact(stream, 4);
    if (!head) co_return std::unexpected(socks_io(head.error()));
    if (byte_at(*head, 0) != 0x05 || byte_at(*head, 2) != 0x00) {
        co_return std::unexpected(SshError::proxy_connection("SOCKS5 proxy returned an invalid CONNECT response"));
    }
    if (byte_at(*head, 1) != 0x00) {
        co_return std::unexpected(
            SshError::proxy_connection(fmt::format("SOCKS5 CONNECT was rejected with code {}", byte_at(*head, 1))));
    }
    std::size_t bound = 0;
    switch (byte_at(*head, 3)) {
        case 0x01:
            bound = 4 + 2;
            break;
        case 0x04:
            bound = 16 + 2;
            break;
        case 0x03: {
            auto length = co_await read_exact(stream, 1);
            if (!length) co_return std::unexpected(socks_io(length.error()));
            bound = byte_at(*length, 0) + 2u;
            break;
        }
        default:
            co_return std::unexpected(SshError::proxy_connection("SOCKS5 proxy returned an invalid address type"));
    }
    auto rest = co_await read_exact(stream, bound);
    if (!rest) co_return std::unexpected(socks_io(rest.error()));
    co_return Result{};
}

std::expected<std::uint32_t, SshError> parse_status_line(std::string_view status_line) {
    if (!detail::is_valid_utf8(status_line)) {
        return std::unexpected(SshError::proxy_connection("invalid HTTP CONNECT response"));
    }
    auto fields = detail::split_fields(status_line);
    const auto invalid = std::unexpected(SshError::proxy_connection("invalid HTTP CONNECT status"));
    if (fields.size() < 2) return invalid;
    std::string_view code = fields[1];
    if (code.starts_with('+')) code.remove_prefix(1);
    if (code.empty()) return invalid;
    std::uint32_t status = 0;
    auto [end, ec] = std::from_chars(code.data(), code.data() + code.size(), status);
    if (ec != std::errc() || end != code.data() + code.size() || status > 65535) return invalid;
    return status;
}

template <class Stream>
asio::awaitable<Result> http_connect_handshake(Stream& stream, const vorlinth_domain::Host& host,
                                               const std::optional<std::string>& username,
                                               std::optional<std::string_view> password) {
    const std::string authority = proxy_authority(host.address, host.port);
    std::string request;
    WipeOnExit wipe_request{request};
    request = fmt::format("CONNECT {0} HTTP/1.1\r\nHost: {0}\r\nProxy-Connection: Keep-Alive\r\n", authority);
    if (username && password) {
        std::string joined;
        WipeOnExit wipe_joined{joined};
        joined.reserve(username->size() + 1 + password->size());
        joined.append(*username).push_back(':');
        joined.append(*password);
        std::string encoded = detail::base64_encode(joined);
        WipeOnExit wipe_encoded{encoded};
        wipe(joined);
        request += "Proxy-Authorization: Basic ";
        request += encoded;
        wipe(encoded);
        request += "\r\n";
    }
    request += "\r\n";
    if (auto failed = co_await write_all(stream, request)) co_return std::unexpected(socks_io(*failed));
    wipe(request);

    // One byte per read, so nothing after the header block is taken from the
    // stream: those bytes belong to the SSH handshake.
    std::string response;
    response.reserve(512);
    while (true) {
        if (response.size() >= http_connect_header_limit) {
            co_return std::unexpected(SshError::proxy_connection("HTTP CONNECT response headers exceeded 16 KiB"));
        }
        char c = 0;
        auto [ec, n] = co_await stream.async_read_some(asio::buffer(&c, 1), as_tuple);
        if (ec || n == 0) {
            const IoError error = ec ? io_error_of(ec) : unexpected_eof();
            co_return std::unexpected(
                SshError::proxy_connection(fmt::format("HTTP CONNECT response ended early: {}", error.message())));
        }
        response.push_back(c);
        if (response.ends_with("\r\n\r\n")) break;
    }
    auto status = parse_status_line(std::string_view(response).substr(0, response.find('\n')));
    if (!status) co_return std::unexpected(status.error());
    if (*status >= 200 && *status <= 299) co_return Result{};
    if (*status == 407) co_return std::unexpected(SshError::of(SshErrorKind::ProxyAuthenticationFailed));
    co_return std::unexpected(
        SshError::proxy_connection(fmt::format("HTTP CONNECT was rejected with status {}", *status)));
}

}  // namespace

std::expected<std::uint8_t, SshError> socks5_destination_name_len(std::string_view name) {
    if (name.size() > 255) {
        return std::unexpected(SshError::proxy_configuration("SOCKS5 destination name exceeds 255 bytes"));
    }
    return static_cast<std::uint8_t>(name.size());
}

std::string proxy_authority(std::string_view host, std::uint16_t port) {
    std::error_code ec;
    (void)asio::ip::make_address_v6(std::string(host), ec);
    if (!ec) return fmt::format("[{}]:{}", host, port);
    return fmt::format("{}:{}", host, port);
}

std::expected<void, SshError> check_proxy_destination(std::string_view host) {
    bool plain = !host.empty();
    for (unsigned char c : host) {
        if (c < 0x20 || c == 0x7F || c == ' ' || c == '/' || c == '@') plain = false;
    }
    // C1 control characters (U+0080 to U+009F) in UTF-8.
    for (std::size_t i = 0; plain && i + 1 < host.size(); ++i) {
        auto lead = static_cast<unsigned char>(host[i]);
        auto next = static_cast<unsigned char>(host[i + 1]);
        if (lead == 0xC2 && next >= 0x80 && next <= 0x9F) plain = false;
    }
    if (plain) return {};
    return std::unexpected(
        SshError::proxy_configuration("the destination sent to the proxy must be a plain host name or IP address"));
}

template <class Stream>
asio::awaitable<std::expected<void, SshError>> connect_via_proxy(Stream& stream, const SshConnectOptions& options,
                                                                 std::optional<std::string_view> proxy_password) {
    const auto& proxy = options.host.proxy;
    if (!proxy) co_return Result{};
    if (proxy->username.has_value() != proxy_password.has_value()) {
        co_return std::unexpected(
            SshError::proxy_configuration("proxy username and password must be configured together"));
    }
    if (auto plain = check_proxy_destination(options.host.address); !plain) co_return plain;
    if (proxy->kind == vorlinth_domain::ProxyKind::Socks5) {
        co_return co_await socks5_handshake(stream, options.host, proxy->username, proxy_password);
    }
    co_return co_await http_connect_handshake(stream, options.host, proxy->username, proxy_password);
}

template asio::awaitable<std::expected<void, SshError>> connect_via_proxy(asio::ip::tcp::socket&,
                                                                          const SshConnectOptions&,
                                                                          std::optional<std::string_view>);
template asio::awaitable<std::expected<void, SshError>> connect_via_proxy(asio::local::stream_protocol::socket&,
                                                                          const SshConnectOptions&,
                                                                          std::optional<std::string_view>);

}  // namespace vorlinth_ssh
