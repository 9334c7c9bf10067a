#include "kestrune_ui_kit/account/account_answers.hpp"

#include <set>
#include <vector>

namespace kestrune_ui_kit::account {
namespace {

constexpr std::size_t account_token_max_bytes = 16384;

bool has_scope_word(std::string_view scope, std::string_view word) {
    while (true) {
        const auto space = scope.find(' ');
        if (scope.substr(0, space) == word) return true;
        if (space == std::string_view::npos) return false;
        scope.remove_prefix(space + 1);
    }
}

std::optional<std::string> string_member(const nlohmann::json& body, const char* key) {
    const auto it = body.find(key);
    if (it == body.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

std::expected<nlohmann::json, std::string> parse_strict_json(std::string_view text) {
    // The parser keeps the last of two equal keys; the callback sees each key
    // with the depth of its object, so one set per open object finds repeats.
    std::vector<std::set<std::string>> open;
    std::optional<std::string> duplicate;
    nlohmann::json doc = nlohmann::json::parse(
        text,
        [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
            switch (event) {
                case nlohmann::json::parse_event_t::object_start:
                    open.emplace_back();
                    break;
                case nlohmann::json::parse_event_t::object_end:
                    if (!open.empty()) open.pop_back();
                    break;
                case nlohmann::json::parse_event_t::key:
                    if (!open.empty() && !open.back().insert(parsed.get<std::string>()).second && !duplicate)
                        duplicate = parsed.get<std::string>();
                    break;
                default:
                    break;
            }
            return true;
        },
        false);
    if (doc.is_discarded()) return std::unexpected(std::string("not a JSON document"));
    if (duplicate) return std::unexpected("duplicate key `" + *duplicate + "`");
    return doc;
}

std::expected<Tokens, std::string_view> parse_tokens(const nlohmann::json& body) {
    const std::string_view invalid = "invalid_response";
    if (!body.is_object()) return std::unexpected(invalid);
    const auto type = string_member(body, "token_type");
    const auto expires = body.find("expires_in");
    const auto access = body.find("access_token");
    const auto scope = string_member(body, "scope");
    if (!type || *type != "Bearer") return std::unexpected(invalid);
    if (expires == body.end() || !expires->is_number_integer()) return std::unexpected(invalid);
    // Signed and unsigned integers both arrive as integers; only 1 to 86,400 count.
    const bool positive = expires->is_number_unsigned() || expires->get<std::int64_t>() > 0;
    const std::uint64_t seconds = positive ? expires->get<std::uint64_t>() : 0;
    if (seconds < 1 || seconds > 86400) return std::unexpected(invalid);
    if (access == body.end() || !access->is_string()) return std::unexpected(invalid);
    const auto& access_text = access->get_ref<const std::string&>();
    if (access_text.empty() || access_text.size() > account_token_max_bytes) return std::unexpected(invalid);
    if (!scope || !has_scope_word(*scope, "library:read")) return std::unexpected(invalid);
    Tokens tokens{vorlinth_secrets::SecretBuffer(access_text), seconds, std::nullopt, *scope};
    if (const auto refresh = body.find("refresh_token"); refresh != body.end()) {
        if (!refresh->is_string()) return std::unexpected(invalid);
        const auto& text = refresh->get_ref<const std::string&>();
        if (text.empty() || text.size() > account_token_max_bytes) return std::unexpected(invalid);
        tokens.refresh_token.emplace(text);
    }
    return tokens;
}

HttpAnswer::~HttpAnswer() {
    // Token answers pass through here.
    vorlinth_secrets::wipe(body.data(), body.size());
}

std::optional<std::string_view> HttpAnswer::header(std::string_view lower_name) const {
    for (const auto& [name, value] : headers)
        if (name == lower_name) return std::string_view(value);
    return std::nullopt;
}

std::expected<JsonAnswer, std::string_view> read_json_response(const HttpAnswer& answer, std::size_t limit) {
    if (answer.body_failed) return std::unexpected(std::string_view("network"));
    if (answer.body_over_cap || answer.body.size() > limit) return std::unexpected(std::string_view("invalid_response"));
    auto doc = parse_strict_json(answer.body);
    if (doc) return JsonAnswer{answer.status, std::move(*doc)};
    if (answer.status < 200 || answer.status > 299) return JsonAnswer{answer.status, nullptr};
    return std::unexpected(std::string_view("invalid_response"));
}

bool is_refresh_rejected(long status, const nlohmann::json& body) {
    if (status == 401) return true;
    if (status != 400 || !body.is_object()) return false;
    const auto error = body.find("error");
    return error != body.end() && error->is_string() && error->get_ref<const std::string&>() == "invalid_grant";
}

}  // namespace kestrune_ui_kit::account
