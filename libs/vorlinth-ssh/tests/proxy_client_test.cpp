#include "vorlinth_ssh/proxy_client.hpp"

#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <asio/local/connect_pair.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>
#include <thread>

namespace vs = vorlinth_ssh;
using vorlinth_domain::ProxyKind;
using K = vs::SshErrorKind;
using local = asio::local::stream_protocol;

namespace {

// One turn of a scripted proxy: read as many bytes as `expect` has, then send `reply`.
struct Turn {
    std::string expect;
    std::string reply;
};

struct Outcome {
    std::expected<void, vs::SshError> result;
    std::string received;  // every byte the proxy got
    std::string leftover;  // bytes still waiting on the client's stream afterwards
};

vs::SshConnectOptions hop(ProxyKind kind, std::string address, std::uint16_t port,
                          std::optional<std::string> username = std::nullopt) {
    vs::SshConnectOptions options;
    options.host.address = std::move(address);
    options.host.port = port;
    options.host.proxy = vorlinth_domain::ProxyConfig{kind, "proxy.local", 1080, std::move(username)};
    return options;
}

std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

// Runs the handshake against a scripted peer on a socket pair. The peer stops
// (closing its end) after the last turn or when the client stops sending.
Outcome run(const vs::SshConnectOptions& options, std::optional<std::string> password, std::vector<Turn> script) {
    asio::io_context io;
    local::socket client(io), peer(io);
    asio::local::connect_pair(client, peer);
    Outcome outcome{std::unexpected(vs::SshError::of(K::Cancelled)), {}, {}};
    std::thread proxy([&] {
        for (const auto& turn : script) {
            std::string got(turn.expect.size(), '\0');
            std::error_code ec;
            std::size_t n = asio::read(peer, asio::buffer(got), ec);
            outcome.received += got.substr(0, n);
            if (ec) break;
            asio::write(peer, asio::buffer(turn.reply), ec);
        }
        peer.shutdown(local::socket::shutdown_send);
        // Whatever else the client sends before closing.
        std::error_code ec;
        std::string rest(65536, '\0');
        while (true) {
            std::size_t n = peer.read_some(asio::buffer(rest), ec);
            if (ec) break;
            outcome.received += rest.substr(0, n);
        }
    });
    asio::co_spawn(
        io,
        [&]() -> asio::awaitable<void> {
            std::optional<std::string_view> secret;
            if (password) secret = *password;
            outcome.result = co_await vs::connect_via_proxy(client, options, secret);
            std::error_code ec;
            std::string rest(65536, '\0');
            while (true) {
                std::size_t n = client.read_some(asio::buffer(rest), ec);
                if (ec) break;
                outcome.leftover += rest.substr(0, n);
            }
            client.close();
        },
        asio::detached);
    io.run();
    proxy.join();
    return outcome;
}

const std::string greeting_auth = bytes({5, 1, 2});
const std::string auth_ok = bytes({1, 0});

std::string auth_request(const std::string& user, const std::string& password) {
    return bytes({1, static_cast<int>(user.size())}) + user + bytes({static_cast<int>(password.size())}) + password;
}

const std::string connect_ok = bytes({5, 0, 0, 1, 127, 0, 0, 1, 0, 22});

}  // namespace

TEST(Socks5Client, SendsTheRfcMessagesWithCredentialsAndEachAddressType) {
    struct Case {
        std::string address;
        std::string destination;  // the address part of the CONNECT request
    };
    const std::vector<Case> cases{
        {"db.example", bytes({3, 10}) + "db.example"},
        {"10.0.0.5", bytes({1, 10, 0, 0, 5})},
        {"::1", bytes({4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1})},
        {std::string(255, 'n'), bytes({3, 255}) + std::string(255, 'n')},
    };
    for (const auto& c : cases) {
        const std::string request = bytes({5, 1, 0}) + c.destination + bytes({0x08, 0xAE});  // port 2222
        auto outcome = run(hop(ProxyKind::Socks5, c.address, 2222, "user"), "secret",
                           {{greeting_auth, bytes({5, 2})},
                            {auth_request("user", "secret"), auth_ok},
                            {request, connect_ok + "SSH-2.0-peer\r\n"}});
        ASSERT_TRUE(outcome.result) << c.address << ": " << outcome.result.error().message();
        EXPECT_EQ(outcome.received, greeting_auth + auth_request("user", "secret") + request) << c.address;
        EXPECT_EQ(outcome.leftover, "SSH-2.0-peer\r\n");
    }
    // Without a user only "no authentication" is offered; a domain-type bound address is skipped whole.
    auto open =
        run(hop(ProxyKind::Socks5, "h", 22, std::nullopt), std::nullopt,
            {{bytes({5, 1, 0}), bytes({5, 0})},
             {bytes({5, 1, 0, 3, 1}) + "h" + bytes({0, 22}), bytes({5, 0, 0, 3, 2}) + "ab" + bytes({0, 1}) + "X"}});
    ASSERT_TRUE(open.result) << open.result.error().message();
    EXPECT_EQ(open.leftover, "X");
}

TEST(Socks5Client, RefusalsAndProtocolViolations) {
    struct Case {
        const char* name;
        std::vector<Turn> script;
        K kind;
        std::string text;
    };
    const std::string request = bytes({5, 1, 0, 3, 1}) + "h" + bytes({0, 22});
    const std::vector<Case> cases{
        {"no acceptable method", {{greeting_auth, bytes({5, 0xFF})}}, K::ProxyAuthenticationFailed, ""},
        {"method not offered",
         {{greeting_auth, bytes({5, 0})}},
         K::ProxyConnection,
         "SOCKS5 proxy selected unsupported authentication method 0"},
        {"wrong version",
         {{greeting_auth, bytes({4, 2})}},
         K::ProxyConnection,
         "SOCKS5 proxy returned an invalid version"},
        {"wrong password",
         {{greeting_auth, bytes({5, 2})}, {auth_request("u", "p"), bytes({1, 1})}},
         K::ProxyAuthenticationFailed,
         ""},
        {"connect refused",
         {{greeting_auth, bytes({5, 2})}, {auth_request("u", "p"), auth_ok}, {request, bytes({5, 5, 0, 1})}},
         K::ProxyConnection,
         "SOCKS5 CONNECT was rejected with code 5"},
        {"bad reserved byte",
         {{greeting_auth, bytes({5, 2})}, {auth_request("u", "p"), auth_ok}, {request, bytes({5, 0, 1, 1})}},
         K::ProxyConnection,
         "SOCKS5 proxy returned an invalid CONNECT response"},
        {"bad address type",
         {{greeting_auth, bytes({5, 2})}, {auth_request("u", "p"), auth_ok}, {request, bytes({5, 0, 0, 9})}},
         K::ProxyConnection,
         "SOCKS5 proxy returned an invalid address type"},
        // The proxy hangs up in the middle of a reply: a proxy failure, not a terminal one.
        {"cut short", {{greeting_auth, bytes({5})}}, K::ProxyConnection, "unexpected end of file"},
    };
    for (const auto& c : cases) {
        auto outcome = run(hop(ProxyKind::Socks5, "h", 22, "u"), "p", c.script);
        ASSERT_FALSE(outcome.result) << c.name;
        EXPECT_EQ(outcome.result.error().kind, c.kind) << c.name;
        EXPECT_EQ(outcome.result.error().text, c.text) << c.name;
    }
}

TEST(Socks5Client, LongNamesFailAfterAuthenticationBeforeConnect) {
    auto outcome = run(hop(ProxyKind::Socks5, std::string(256, 'n'), 22, "u"), "p",
                       {{greeting_auth, bytes({5, 2})}, {auth_request("u", "p"), auth_ok}});
    ASSERT_FALSE(outcome.result);
    EXPECT_EQ(outcome.result.error().message(),
              "proxy configuration is invalid: SOCKS5 destination name exceeds 255 bytes");
    EXPECT_EQ(outcome.received, greeting_auth + auth_request("u", "p"));

    auto long_user = run(hop(ProxyKind::Socks5, "h", 22, std::string(256, 'u')), "p", {{greeting_auth, bytes({5, 2})}});
    ASSERT_FALSE(long_user.result);
    EXPECT_EQ(long_user.result.error().text, "SOCKS5 username exceeds 255 bytes");
    auto long_password =
        run(hop(ProxyKind::Socks5, "h", 22, "u"), std::string(256, 'p'), {{greeting_auth, bytes({5, 2})}});
    ASSERT_FALSE(long_password.result);
    EXPECT_EQ(long_password.result.error().text, "SOCKS5 password exceeds 255 bytes");
}

TEST(ProxyClient, RefusesBadSettingsBeforeSendingAnything) {
    struct Case {
        vs::SshConnectOptions options;
        std::optional<std::string> password;
        std::string text;
    };
    const std::string pairing = "proxy username and password must be configured together";
    const std::string plain = "the destination sent to the proxy must be a plain host name or IP address";
    const std::vector<Case> cases{
        {hop(ProxyKind::Socks5, "h", 22, "u"), std::nullopt, pairing},
        {hop(ProxyKind::HttpConnect, "h", 22, std::nullopt), "p", pairing},
        {hop(ProxyKind::HttpConnect, "h\r\nX-Injected: 1", 22), std::nullopt, plain},
        {hop(ProxyKind::HttpConnect, "h 22 HTTP/1.0", 22), std::nullopt, plain},
        {hop(ProxyKind::Socks5, "user@h", 22), std::nullopt, plain},
        {hop(ProxyKind::Socks5, "h/x", 22), std::nullopt, plain},
        {hop(ProxyKind::Socks5, "", 22), std::nullopt, plain},
    };
    for (const auto& c : cases) {
        auto outcome = run(c.options, c.password, {});
        ASSERT_FALSE(outcome.result) << c.options.host.address;
        EXPECT_EQ(outcome.result.error().kind, K::ProxyConfiguration);
        EXPECT_EQ(outcome.result.error().text, c.text) << c.options.host.address;
        EXPECT_EQ(outcome.received, "") << c.options.host.address;
    }
    vs::SshConnectOptions direct;
    direct.host.address = "h";
    auto none = run(direct, std::nullopt, {});
    EXPECT_TRUE(none.result);
    EXPECT_EQ(none.received, "");
}

TEST(HttpConnectClient, SendsTheRequestAndLeavesTheTunnelBytes) {
    const std::string request =
        "CONNECT [::1]:22 HTTP/1.1\r\nHost: [::1]:22\r\nProxy-Connection: Keep-Alive\r\n"
        "Proxy-Authorization: Basic dXNlcjpzM2NyM3Q=\r\n\r\n";
    auto outcome = run(hop(ProxyKind::HttpConnect, "::1", 22, "user"), "s3cr3t",
                       {{request, "HTTP/1.0 200 Connection established\r\nX-A: b\r\n\r\nSSH-2.0-peer\r\n"}});
    ASSERT_TRUE(outcome.result) << outcome.result.error().message();
    EXPECT_EQ(outcome.received, request);
    EXPECT_EQ(outcome.leftover, "SSH-2.0-peer\r\n");

    const std::string plain =
        "CONNECT 10.0.0.5:22 HTTP/1.1\r\nHost: 10.0.0.5:22\r\nProxy-Connection: Keep-Alive\r\n\r\n";
    auto open = run(hop(ProxyKind::HttpConnect, "10.0.0.5", 22), std::nullopt, {{plain, "HTTP/1.1 204 x\r\n\r\n"}});
    ASSERT_TRUE(open.result);
    EXPECT_EQ(open.received, plain);
}

TEST(HttpConnectClient, JudgesTheStatusAndBoundsTheHeaders) {
    const std::string request = "CONNECT h:22 HTTP/1.1\r\nHost: h:22\r\nProxy-Connection: Keep-Alive\r\n\r\n";
    auto block_of = [](std::size_t size) {
        std::string head = "HTTP/1.1 200 OK\r\nX: ";
        return head + std::string(size - head.size() - 4, 'x') + "\r\n\r\n";
    };
    struct Case {
        std::string reply;
        std::optional<K> kind;
        std::string text;
    };
    const std::vector<Case> cases{
        {block_of(16384), std::nullopt, ""},
        {block_of(16385), K::ProxyConnection, "HTTP CONNECT response headers exceeded 16 KiB"},
        {"HTTP/1.1 407 Proxy Authentication Required\r\n\r\n", K::ProxyAuthenticationFailed, ""},
        {"HTTP/1.1 403 Forbidden\r\n\r\n", K::ProxyConnection, "HTTP CONNECT was rejected with status 403"},
        {"HTTP/1.1 +200 OK\r\n\r\n", std::nullopt, ""},
        {"HTTP/1.1\r\n\r\n", K::ProxyConnection, "invalid HTTP CONNECT status"},
        {"HTTP/1.1 70000 Big\r\n\r\n", K::ProxyConnection, "invalid HTTP CONNECT status"},
        {"HTTP/1.1 \xff\xfe\r\n\r\n", K::ProxyConnection, "invalid HTTP CONNECT response"},
        {"HTTP/1.1 200 OK\r\n", K::ProxyConnection, "HTTP CONNECT response ended early: unexpected end of file"},
    };
    for (const auto& c : cases) {
        auto outcome = run(hop(ProxyKind::HttpConnect, "h", 22), std::nullopt, {{request, c.reply}});
        if (!c.kind) {
            EXPECT_TRUE(outcome.result) << c.reply.substr(0, 40) << outcome.result.error().message();
            continue;
        }
        ASSERT_FALSE(outcome.result) << c.reply.substr(0, 40);
        EXPECT_EQ(outcome.result.error().kind, *c.kind) << c.reply.substr(0, 40);
        EXPECT_EQ(outcome.result.error().text, c.text) << c.reply.substr(0, 40);
    }
    // The 16 KiB cap stops reading exactly there: the rest stays on the stream.
    auto over = run(hop(ProxyKind::HttpConnect, "h", 22), std::nullopt, {{request, block_of(16390)}});
    EXPECT_EQ(over.leftover.size(), 6u);
}
