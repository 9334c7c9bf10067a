/*
 * Turns JSON text and raw HTTP answers into checked values or short error codes. The strict reader
 * refuses repeated keys, while read_json_response uses the plain parser, which keeps the last of
 * them. parse_tokens and is_refresh_rejected work on an already decoded body. The functions share
 * no state.
 */
#include "kestrune_ui_kit/account/account_answers.hpp"

#include <set>
#include <vector>

namespace kestrune_ui_kit::account {
namespace {

constexpr std::size_t account_token_max_bytes = 16384;

// Compares whole words, so a longer scope that merely begins with the word does not match. For
// "profile library:read" the first pass compares "profile" and drops eight characters; the second
// finds no space and compares the whole rest, which matches.
bool has_scope_word(std::string_view scope, std::string_view word) {
    while (true) {
        const auto space = scope.find(' ');
        if (scope.substr(0, space) == word) return true;
        if (space == std::string_view::npos) return false;
        scope.remove_prefix(space + 1);
    }
}

}  // namespace

std::expected<nlohmann::json, StrictJsonFailure> read_strict_json(std::string_view text) {
    // The parser keeps the last of two equal keys; the callback sees each key
    // with the depth of its object, so one set per open object finds repeats.
    std::vector<std::set<std::string>> open;
    std::optional<std::string> duplicate;
    const auto watch = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        switch (event) {
            case nlohmann::json::parse_event_t::object_start:
                open.emplace_back();
                break;
            case nlohmann::json::parse_event_t::object_end:
                if (!open.empty()) open.pop_back();
                break;
            case nlohmann::json::parse_event_t::key:
                // Parsing goes on after a repeat, so a later syntax error is reported in its
                // place. Equal keys at different depths, as in {"a":{"a":1}}, land in two sets and
                // pass.
                if (!open.empty() && !open.back().insert(parsed.get<std::string>()).second && !duplicate)
                    duplicate = parsed.get<std::string>();
                break;
            default:
                break;
        }
        return true;
    };
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text, watch, true);
    } catch (const nlohmann::json::parse_error& e) {
        // The reader's own message quotes the bytes it stopped at; these
        // files hold tokens' neighbours, so only the position is told.
        const bool ended = e.byte > text.size();
        // The byte position counts from one and includes the read past the end: for the text "{"
        // it is 2, more than the size of 1, so the input was cut short.
        return std::unexpected(StrictJsonFailure{
            ended ? std::string("unexpected end of file") : "not a JSON document (byte " + std::to_string(e.byte) + ")",
            ended});
    } catch (const nlohmann::json::exception&) {
        // A number too large for a double ("1e400") is refused as well.
        return std::unexpected(StrictJsonFailure{"a number out of range", false});
    }
    if (duplicate) return std::unexpected(StrictJsonFailure{"duplicate key `" + *duplicate + "`", false});
    return doc;
}

std::expected<nlohmann::json, std::string> parse_strict_json(std::string_view text) {
    auto doc = read_strict_json(text);
    if (!doc) return std::unexpected(std::move(doc.error().text));
    return std::move(*doc);
}

// One value out of range yields the same code as an unreadable body. An absent refresh token is
// accepted, an empty one is not.
std::expected<Tokens, std::string_view> parse_tokens(const nlohmann::json& body) {
    const std::string_view invalid = "invalid_response";
    auto tokens = read_tokens(body);
    if (!tokens) return std::unexpected(invalid);
    if (tokens->token_type != "Bearer") return std::unexpected(invalid);
    if (tokens->expires_in < 1 || tokens->expires_in > 86400) return std::unexpected(invalid);
    const std::size_t access = tokens->access_token.view().size();
    if (access == 0 || access > account_token_max_bytes) return std::unexpected(invalid);
    if (!has_scope_word(tokens->scope, "library:read")) return std::unexpected(invalid);
    if (tokens->refresh_token) {
        const std::size_t refresh = tokens->refresh_token->view().size();
        if (refresh == 0 || refresh > account_token_max_bytes) return std::unexpected(invalid);
    }
    return std::move(*tokens);
}

HttpAnswer::~HttpAnswer() {
    // Token answers pass through here.
    vorlinth_secrets::wipe(body.data(), body.size());
}

// Matches exactly, so the name must come in lower case, as the HTTP client stores names. The first
// of repeated headers wins, and the view is valid while this answer lives unchanged.
std::optional<std::string_view> HttpAnswer::header(std::string_view lower_name) const {
    for (const auto& [name, value] : headers)
        if (name == lower_name) return std::string_view(value);
    return std::nullopt;
}

std::expected<JsonAnswer, std::string_view> read_json_response(const HttpAnswer& answer, std::size_t limit) {
    if (answer.body_failed) return std::unexpected(std::string_view("network"));
    if (answer.body_over_cap || answer.body.size() > limit) return std::unexpected(std::string_view("invalid_response"));
    nlohmann::json doc = nlohmann::json::parse(answer.body, nullptr, false);
    if (!doc.is_discarded()) return JsonAnswer{answer.status, std::move(doc)};
    // An error page need not be JSON: a 502 with HTML keeps its status and gets a null document,
    // while a 200 with the same body is refused.
    if (answer.status < 200 || answer.status > 299) return JsonAnswer{answer.status, nullptr};
    return std::unexpected(std::string_view("invalid_response"));
}

// A 400 counts only together with invalid_grant. The null document that stands for a non-JSON
// error page is no object, so it gives false here.
bool is_refresh_rejected(long status, const nlohmann::json& body) {
    if (status == 401) return true;
    if (status != 400 || !body.is_object()) return false;
    const auto error = body.find("error");
    return error != body.end() && error->is_string() && error->get_ref<const std::string&>() == "invalid_grant";
}

}  // namespace kestrune_ui_kit::account
