#pragma once

#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kestrune_ui_kit/account/library_records.hpp"
#include "vorlinth_secrets/secret_buffer.hpp"

// The account service's answers: the reader of their bodies, the checked
// token answer, the refusal test of the token endpoint, and the strict JSON
// reader of the files this machine keeps.
namespace kestrune_ui_kit::account {

inline constexpr std::size_t account_answer_limit = 65536;

// One JSON value and nothing but white space after it; a key given twice in
// any object is refused, so that no two readers can take different values.
std::expected<nlohmann::json, std::string> parse_strict_json(std::string_view text);

// Why a strict read failed: the reader's text (which never quotes a value)
// and whether the text ended inside the document.
struct StrictJsonFailure {
    std::string text;
    bool ended_early = false;
};
std::expected<nlohmann::json, StrictJsonFailure> read_strict_json(std::string_view text);

// A token answer that reads as `Tokens` and passes every rule of the
// service: "invalid_response" for anything but `token_type` "Bearer",
// `expires_in` 1 to 86,400, an `access_token` of 1 to 16,384 bytes, the word
// "library:read" in `scope` and a `refresh_token` none or 1 to 16,384 bytes.
std::expected<Tokens, std::string_view> parse_tokens(const nlohmann::json& body);

// What the HTTP client brought back of one exchange.
struct HttpAnswer {
    long status = 0;
    std::string body;
    // The connection failed after the status line, or the body exceeded the
    // reading cap (then `body` holds the first cap bytes).
    bool body_failed = false;
    bool body_over_cap = false;
    // The final answer's header lines, names in lower case, values with the
    // surrounding blanks removed but otherwise as received.
    std::vector<std::pair<std::string, std::string>> headers{};
    // The first header of that name (given in lower case), none when absent.
    std::optional<std::string_view> header(std::string_view lower_name) const;
    ~HttpAnswer();
    HttpAnswer() = default;
    HttpAnswer(HttpAnswer&&) noexcept = default;
    HttpAnswer& operator=(HttpAnswer&&) noexcept = default;
};

struct JsonAnswer {
    long status = 0;
    nlohmann::json body;
};
// The status and the body as JSON: "network" when the body could not be read,
// "invalid_response" when it is longer than `limit` or a success's body is
// not JSON; a failure's body that is not JSON reads as null. A key given
// twice in one object keeps its last value, as any JSON reader of the
// service's side would.
std::expected<JsonAnswer, std::string_view> read_json_response(const HttpAnswer& answer, std::size_t limit);

// 401, or 400 whose `error` is "invalid_grant".
bool is_refresh_rejected(long status, const nlohmann::json& body);

}  // namespace kestrune_ui_kit::account
