// The theme and scene lists of the signed-in account's library.
#include "kestrune_ui_kit/account/account_worker.hpp"
#include "kestrune_ui_kit/account/verification_link.hpp"

#include <algorithm>

namespace kestrune_ui_kit::account {
namespace {

constexpr std::size_t library_list_body_limit = 262144;
constexpr std::size_t library_list_item_limit = 200;
constexpr std::size_t library_list_name_limit = 512;
constexpr std::size_t library_list_swatch_limit = 4;

// Accepts a hash sign and six hex digits in either case: "#1aF09c" passes, "#fff" fails on its
// length. The size test comes first, so text[0] is not read from an empty view.
bool library_list_is_colour(std::string_view text) {
    if (text.size() != 7 || text[0] != '#') return false;
    for (const char ch : text.substr(1))
        if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F'))) return false;
    return true;
}

// The pointer refers into the given object and is good for as long as that object lives unchanged.
// A member that is present but null gives a pointer to a null value, not nullptr.
const nlohmann::json* library_list_member(const nlohmann::json& object, std::string_view key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// The record, then the service's rules for one entry.
std::optional<LibraryItem> library_list_item(const nlohmann::json& value, bool themes) {
    auto item = read_library_item(value);
    if (!item) return std::nullopt;
    if (!is_library_id(item->pack_id) || !is_library_id(item->version_id)) return std::nullopt;
    if (item->name.size() > library_list_name_limit) return std::nullopt;
    if (item->swatches.size() > library_list_swatch_limit) return std::nullopt;
    // Scene swatches are limited in number but not in form. A theme with no swatches passes,
    // because all_of is true for an empty range.
    if (themes && !std::ranges::all_of(item->swatches, library_list_is_colour)) return std::nullopt;
    return std::move(*item);
}

std::optional<AccountCode> library_list_refresh(AccountWorker& worker, bool themes) {
    // Taken before the token refresh and the request, so a change of epoch during either is
    // noticed by the check ahead of publishing.
    const std::uint64_t epoch = worker.epoch->load();
    if (auto code = refresh_access_token(worker)) return code;
    if (!worker.session) return "signed_out";
    if (!worker.client) return "network";
    const std::uint64_t generation = worker.session->generation;
    std::string query = "product=" + form_encode(worker.product);
    if (!themes) query += "&kind=scene";
    // The cap is one byte above the limit given to read_json_response, 262145 against 262144, so a
    // body that is too long can be told from one that just fits.
    auto sent = worker.client->send({.method = "GET",
                                     .path = "/api/desktop/library",
                                     .query = query,
                                     .bearer = &worker.session->access_token,
                                     .body_cap = library_list_body_limit + 1});
    if (!sent) return "network";
    // The body is read before the status is looked at, so an error from this step is returned even
    // when the status was 401 or 403.
    auto answer = read_json_response(*sent, library_list_body_limit);
    if (!answer) return answer.error();
    if (answer->status == 401) return "signed_out";
    if (answer->status == 403) return "forbidden";
    if (answer->status < 200 || answer->status > 299) return "unavailable";
    auto items = read_library_document(answer->body, worker.product, themes);
    if (!items) return "invalid_response";
    auto file = read_account_state();
    if (!file) return "storage";
    // The answer belongs to an account that is no longer the signed-in one.
    if (file->generation != generation || !worker.epoch_is(epoch)) return "signed_out";
    if (themes) {
        publish_theme_library(worker, std::move(*items));
    } else {
        publish_scene_library(worker, std::move(*items), installed_scene_packs(worker.product));
    }
    return std::nullopt;
}

}  // namespace

// All or nothing: one bad entry rejects the whole document, so a shortened list is not published
// as if it were complete. 200 entries are accepted and 201 are not. An empty items array gives an
// empty list, which differs from nullopt.
std::optional<std::vector<LibraryItem>> read_library_document(const nlohmann::json& body, std::string_view product,
                                                              bool themes) {
    if (!body.is_object()) return std::nullopt;
    const auto* schema = library_list_member(body, "schemaVersion");
    // An optional compared with 1U is also unequal when it is empty, so a schemaVersion of "1" or
    // 1.0 is refused along with 2.
    if (!schema || json_unsigned(*schema) != 1U) return std::nullopt;
    const auto* named = library_list_member(body, "product");
    if (!named || !named->is_string() || named->get_ref<const std::string&>() != product) return std::nullopt;
    const auto* items = library_list_member(body, "items");
    if (!items || !items->is_array() || items->size() > library_list_item_limit) return std::nullopt;
    std::vector<LibraryItem> out;
    for (const auto& value : *items) {
        auto item = library_list_item(value, themes);
        if (!item) return std::nullopt;
        out.push_back(std::move(*item));
    }
    return out;
}

std::optional<AccountCode> refresh_theme_library(AccountWorker& worker) { return library_list_refresh(worker, true); }

std::optional<AccountCode> refresh_scene_library(AccountWorker& worker) { return library_list_refresh(worker, false); }

}  // namespace kestrune_ui_kit::account
