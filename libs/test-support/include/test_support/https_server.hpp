#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "test_support/process.hpp"
#include "test_support/temp_dir.hpp"

namespace test_support {

// A Python HTTPS server on 127.0.0.1 for tests: `script` is a Python program
// started as `python3 server.py <port> <key.pem> <cert.pem> <folder> <extra
// args>...` that serves TLS with that key and certificate. The certificate is
// self-signed for 127.0.0.1, made by openssl when the fixture is built; its
// PEM is the CA file a client must trust. The folder is the fixture's own
// (removed with it) for files the script and the test share; the script's
// output goes to "server.log" there. Throws when the server does not come up.
class HttpsServer {
public:
    explicit HttpsServer(std::string_view script, std::vector<std::string> extra_args = {});
    ~HttpsServer();
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;

    // (Re)starts the script on a fresh port; stop() ends it.
    void start();
    void stop();

    std::uint16_t port() const { return port_; }
    // "https://127.0.0.1:<port>"
    std::string address() const;
    const std::filesystem::path& folder() const { return dir_.path(); }
    std::filesystem::path cert_pem() const { return dir_ / "tls.pem"; }
    std::filesystem::path key_pem() const { return dir_ / "tls.key"; }

private:
    TempDir dir_{"vorlinth-https"};
    std::vector<std::string> extra_args_;
    std::uint16_t port_ = 0;
    std::unique_ptr<ChildProcess> process_;
};

}  // namespace test_support
