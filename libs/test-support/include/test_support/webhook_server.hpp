#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "test_support/https_server.hpp"

namespace test_support {

// A Python web server on 127.0.0.1 that trigger webhooks post to. It
// answers POST /status/<code> with that code, /redirect with a 302 to
// /status/204, /hold with 204 once release() was called, and /silent with
// nothing for a minute (a query after any of them is left aside); every
// request is logged as one JSON line (path with its query, agent, type,
// Authorization header, body). `tls` serves HTTPS with the fixture's self-signed
// certificate instead of plain HTTP.
class WebhookServer {
public:
    explicit WebhookServer(bool tls = false);

    // "http://127.0.0.1:<port><path>", or https with `tls`.
    std::string url(std::string_view path) const;
    std::filesystem::path cert_pem() const { return server_.cert_pem(); }
    // The requests so far, one JSON object text each, in arrival order.
    std::vector<std::string> request_lines() const;
    // The held requests (and those still to come) are answered.
    void release() const;

private:
    bool tls_;
    HttpsServer server_;
};

}  // namespace test_support
