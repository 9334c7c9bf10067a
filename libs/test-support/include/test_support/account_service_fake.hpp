#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "test_support/https_server.hpp"

namespace test_support {

// A stand-in for the maker's account service on loopback HTTPS (127.0.0.1;
// nothing leaves the machine). The test steers it through a control
// document that the script reads afresh on every request; what the service
// issued (access tokens, spent refresh tokens, the settings revision) it
// keeps in memory until it is stopped.
//
// Control members, all optional:
// - "answers": {"<METHOD> <path>": {"status": n, "body": text or JSON,
//   "headers": {...}}}, answered before any rule below (the path without
//   its query). A "close": true answer drops the connection unanswered;
//   a "hold": true answer waits (at most 30 s) until release() was called.
// - "probe_status": the status of an unauthorised GET "/api/desktop/me"
//   (default 401).
// - "device": members laid over the device-code answer (default: a fresh
//   `device_code`, `user_code` "WDJB-MJHT", `verification_uri` <address>
//   "/device", `verification_uri_complete` with the code, 600 s, 5 s).
// - "device_states": {"<device_code>": "authorization_pending" |
//   "slow_down" | "expired_token" | "access_denied" | "approved"}; a code
//   not named is pending. An approved code is exchanged for tokens once;
//   asking again is refused with 400 "invalid_grant".
// - "device_grant": {"user": {...}, "refresh_token": text or absent,
//   "access_token", "expires_in", "scope"} for an approved code.
// - "refresh_tokens": {"<token>": {"user": {...}, "rotate_to": text or
//   absent, "access_token": text, "expires_in": n, "scope": text,
//   "token_type": text}}; a token not named, or one spent by a rotation, is
//   refused with 400 "invalid_grant".
// - "revoke_status": the status of POST "/api/auth/oauth2/revoke" (200).
// - "library": the body of GET "/api/desktop/library" (default: an empty
//   list of the queried product), by its "kind" query:
//   {"theme": ..., "scene": ...}).
// - "packs": {"themes/<pack>/<version>": {"payload": text, "version": n,
//   "sha256": text (default: the payload's)}, "scenes/<pack>/<version>": ...}.
// - "settings": the first stored settings document (GET answers 404 until
//   one exists); a PUT whose "revision" differs from the stored document's
//   is refused with 409, else it is stored with the revision raised by one.
// Every request is appended to "requests.log" as {"method", "path",
// "query", "authorization", "userAgent", "form", "body"}.
class AccountServiceFake {
public:
    AccountServiceFake();

    void stop() { server_.stop(); }
    void start() { server_.start(); }

    // "https://127.0.0.1:<port>"
    std::string address() const { return server_.address(); }
    std::filesystem::path ca_file() const { return server_.cert_pem(); }
    const std::filesystem::path& folder() const { return server_.folder(); }

    // Replaces the control document (written whole, then renamed into place).
    void control(const nlohmann::json& document) const;
    std::vector<nlohmann::json> requests() const;
    // The requests to one path, in arrival order.
    std::vector<nlohmann::json> requests_to(std::string_view path) const;
    void forget_requests() const;
    // Lets held answers go; a new control document does not hold them back.
    void release() const;
    // Waits (at most 30 s) until that many requests to the path arrived.
    bool wait_for_requests(std::string_view path, std::size_t count) const;

private:
    HttpsServer server_;
};

}  // namespace test_support
