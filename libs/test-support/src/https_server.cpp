/*
 * Runs a given Python script as an HTTPS server on loopback. The certificate is made once; start()
 * may be called again, and then takes a new port, so address() has to be asked again, while the
 * folder and its files stay.
 */
#include "test_support/https_server.hpp"

#include <chrono>
#include <stdexcept>

#include "test_support/ports.hpp"

namespace test_support {

HttpsServer::HttpsServer(std::string_view script, std::vector<std::string> extra_args)
    : extra_args_(std::move(extra_args)) {
    // Clients check an IP address against subjectAltName, so the common name alone would not do.
    auto openssl = run_process({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                                key_pem().string(), "-out", cert_pem().string(), "-days", "1", "-subj", "/CN=127.0.0.1",
                                "-addext", "subjectAltName=IP:127.0.0.1"});
    if (!openssl.ok()) throw std::runtime_error("openssl could not make a test certificate: " + openssl.err);
    write_file(dir_ / "server.py", script);
    start();
}

HttpsServer::~HttpsServer() = default;

void HttpsServer::start() {
    // The old server goes first, so that two never share the folder.
    process_.reset();
    port_ = free_loopback_port();
    std::vector<std::string> argv{"python3",          (dir_ / "server.py").string(), std::to_string(port_),
                                  key_pem().string(), cert_pem().string(),           dir_.path().string()};
    // The script finds these from sys.argv[5] on, after port, key, certificate and folder.
    argv.insert(argv.end(), extra_args_.begin(), extra_args_.end());
    process_ = std::make_unique<ChildProcess>(argv, dir_ / "server.log");
    // Python with its ssl module can take well over ten seconds to start on a
    // loaded machine: the port is waited for up to a minute, or until the
    // server has ended.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Waiting in steps of a second lets an early exit be noticed long before the deadline.
    while (!wait_for_port(port_, std::chrono::seconds(1))) {
        if (!process_->running() || std::chrono::steady_clock::now() >= deadline)
            throw std::runtime_error("the test HTTPS server did not start: " + read_file(dir_ / "server.log"));
    }
}

void HttpsServer::stop() {
    process_.reset();
}

std::string HttpsServer::address() const {
    return "https://127.0.0.1:" + std::to_string(port_);
}

}  // namespace test_support
