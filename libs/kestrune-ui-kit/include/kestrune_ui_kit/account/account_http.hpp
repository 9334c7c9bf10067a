#pragma once

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "kestrune_ui_kit/account/account_answers.hpp"
#include "vorlinth_secrets/secret_buffer.hpp"

// The account worker's HTTP client: HTTPS only, User-Agent
// "KESTRUNE-Desktop/1", 10 s per request, 5 s to connect, no redirects.
namespace kestrune_ui_kit::account {

// The maker's account service as this build knows it: the maker's service
// host (vorlinth_domain::maker_site), by default under ".invalid", so a
// default build reaches no one.
std::string default_account_base_address();

class AccountHttpClient {
public:
    // None when the client cannot be made.
    static std::optional<AccountHttpClient> build(std::string base_address,
                                                  std::optional<std::filesystem::path> ca_file);
    ~AccountHttpClient();
    AccountHttpClient(AccountHttpClient&&) noexcept;
    AccountHttpClient& operator=(AccountHttpClient&&) noexcept;

    // scheme and host, no trailing "/"
    const std::string& base_address() const { return base_; }

    struct Request {
        std::string_view method;  // "GET", "POST", "PUT"
        std::string_view path;    // appended to the base address
        // A form-encoded query appended after "?" when not empty.
        std::string_view query{};
        // Sent as "Authorization: Bearer <token>".
        const vorlinth_secrets::SecretBuffer* bearer = nullptr;
        // An "application/x-www-form-urlencoded" body.
        const vorlinth_secrets::SecretBuffer* form = nullptr;
        // An "application/json" body.
        const std::string* json = nullptr;
        // Reading stops after this many bytes (the caller's limit plus one).
        std::size_t body_cap = account_answer_limit + 1;
    };
    // The answer, or the transport's failure text (no status came back).
    std::expected<HttpAnswer, std::string> send(const Request& request);

private:
    struct Handle;
    AccountHttpClient(std::unique_ptr<Handle> handle, std::string base, std::optional<std::filesystem::path> ca_file);
    std::unique_ptr<Handle> handle_;
    std::string base_;
    std::optional<std::filesystem::path> ca_file_;
};

// Appends name=value to a form body, "&"-separated, with every byte outside
// A-Z a-z 0-9 "-" "." "_" "~" percent-encoded (space as "%20").
void append_form_pair(vorlinth_secrets::SecretBuffer& form, std::string_view name, std::string_view value);

}  // namespace kestrune_ui_kit::account
