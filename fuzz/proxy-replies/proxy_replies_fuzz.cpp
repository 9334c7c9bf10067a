// Plays an upstream proxy answering the client's handshake with arbitrary
// bytes over a socket pair: the first byte picks SOCKS5 or HTTP CONNECT and
// whether the proxy has a user. Besides finding crashes it checks that the
// handshake never takes bytes past the proxy's answer: those belong to SSH.
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <asio/local/connect_pair.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vorlinth_ssh/proxy_client.hpp"

using namespace vorlinth_ssh;
using Socket = asio::local::stream_protocol::socket;

namespace {

std::string rest_of(Socket& socket) {
    std::string rest;
    std::error_code ec;
    asio::read(socket, asio::dynamic_buffer(rest), ec);
    return rest;
}

// A named coroutine rather than a lambda: g++ 12 gives the parts of a
// coroutine lambda inside an extern "C" function one symbol name and cannot
// assemble them.
asio::awaitable<void> handshake(Socket& client, const SshConnectOptions& options,
                                std::optional<std::string_view> password,
                                std::optional<std::expected<void, SshError>>& result) {
    result = co_await connect_via_proxy(client, options, password);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The whole answer must fit the socket's buffer before the handshake runs.
    if (size == 0 || size > 64 * 1024) return 0;
    const bool socks = (data[0] & 1) != 0;
    const bool with_user = (data[0] & 2) != 0;
    const bool named_host = (data[0] & 4) != 0;
    std::string_view answer(reinterpret_cast<const char*>(data + 1), size - 1);

    SshConnectOptions options;
    options.host.address = named_host ? "ssh.example.org" : "192.0.2.7";
    options.host.port = 22;
    options.host.proxy = vorlinth_domain::ProxyConfig{
        socks ? vorlinth_domain::ProxyKind::Socks5 : vorlinth_domain::ProxyKind::HttpConnect, "proxy.example.org", 1080,
        with_user ? std::optional<std::string>("user") : std::nullopt};
    std::optional<std::string_view> password;
    if (with_user) password = "secret";

    asio::io_context context;
    Socket client(context), proxy(context);
    asio::local::connect_pair(client, proxy);
    asio::write(proxy, asio::buffer(answer.data(), answer.size()));
    proxy.shutdown(Socket::shutdown_send);

    std::optional<std::expected<void, SshError>> result;
    asio::co_spawn(context, handshake(client, options, password, result), asio::detached);
    context.run();
    if (!result) __builtin_trap();
    if (!*result) {
        (void)result->error().message();
        return 0;
    }
    const std::string rest = rest_of(client);
    if (!answer.ends_with(rest)) __builtin_trap();
    if (!socks) {
        auto end = answer.find("\r\n\r\n");
        if (end == std::string_view::npos || answer.substr(end + 4) != rest) __builtin_trap();
    }
    return 0;
}
