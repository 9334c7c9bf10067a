#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "test_support/https_server.hpp"

namespace test_support {

// A stand-in for the maker's update service on loopback HTTPS (127.0.0.1;
// nothing leaves the machine). It serves the release list the test writes
// at "/api/updates/ssh", and release files (assets and their ".sig" files)
// at "/releases/<tag>/<name>" from its folder. Each request is logged with
// its query before it is answered. A path can be given an answer mode:
// 404, a body longer than its declared length, a stall after some bytes, a
// body over 8 MiB.
class ReleaseService {
public:
    struct Request {
        std::string method;
        std::string path;   // without the query
        std::string query;  // after "?", empty when none
        std::string user_agent;
    };

    ReleaseService();

    // "https://127.0.0.1:<port>/": the site root to hand the update library.
    std::string site_root() const;
    // site_root() + "api/updates/ssh"
    std::string release_list_address() const;
    // site_root() + "releases/": the release-download base.
    std::string download_base() const;
    // The certificate a client must trust.
    std::filesystem::path ca_file() const { return server_.cert_pem(); }

    // The body of "/api/updates/ssh" from now on.
    void set_release_list(std::string_view json) const;
    // Stores a release file and gives its address, download_base() + tag +
    // "/" + name.
    std::string put_release_file(std::string_view tag, std::string_view name, std::string_view bytes) const;
    std::filesystem::path release_file_path(std::string_view tag, std::string_view name) const;

    // Answer modes by URL path (as "/releases/<tag>/<name>"), until changed.
    void answer_not_found(std::string_view path) const;
    // Declares `declared` bytes in Content-Length but sends the whole body,
    // then closes the connection.
    void answer_longer_than_declared(std::string_view path, std::uint64_t declared) const;
    // Declares the whole body, sends its first `bytes` and then waits until
    // the client closes the connection (at most five minutes).
    void stall_after(std::string_view path, std::uint64_t bytes) const;
    // Sends a JSON array of 8 MiB + 1 bytes (blanks inside "[]").
    void answer_over_8_mib(std::string_view path) const;
    void answer_normally(std::string_view path) const;

    // The requests so far, in arrival order.
    std::vector<Request> requests() const;
    void forget_requests() const;
    // True once the server has logged that it stalled on the path.
    bool stalled_on(std::string_view path) const;

private:
    void set_mode(std::string_view path, std::string_view mode, std::uint64_t value) const;

    HttpsServer server_;
};

}  // namespace test_support
