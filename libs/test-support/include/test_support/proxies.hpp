#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "test_support/process.hpp"
#include "test_support/temp_dir.hpp"

namespace test_support {

struct ProxyCredentials {
    std::string username;
    std::string password;
};

// microsocks (SOCKS5) on a free loopback port, with or without user name and
// password authentication. Its output, which names every destination it
// connects to, goes to log().
class MicrosocksProxy {
public:
    explicit MicrosocksProxy(std::optional<ProxyCredentials> credentials = std::nullopt);
    static bool available();
    std::uint16_t port() const { return port_; }
    std::string log() const;
    bool wait_for_log(std::string_view needle, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    void stop();

private:
    TempDir dir_{"vorlinth-socks"};
    std::uint16_t port_ = 0;
    std::unique_ptr<ChildProcess> process_;
};

// tinyproxy (HTTP CONNECT) on a free loopback port, allowing CONNECT to any
// port, optionally with Basic authentication.
class TinyproxyServer {
public:
    explicit TinyproxyServer(std::optional<ProxyCredentials> credentials = std::nullopt);
    static bool available();
    std::uint16_t port() const { return port_; }
    std::string log() const;
    void stop();

private:
    TempDir dir_{"vorlinth-tinyproxy"};
    std::uint16_t port_ = 0;
    std::unique_ptr<ChildProcess> process_;
};

}  // namespace test_support
