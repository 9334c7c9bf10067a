// The account's settings document: one pull or push per command, the
// answer kept only while the account it was asked for is still signed in.
#include "kestrune_ui_kit/account/account_worker.hpp"
#include "kestrune_ui_kit/account/verification_link.hpp"

namespace kestrune_ui_kit::account {
namespace {

// 1048576 bytes is 1 MiB, measured on the serialized request body as a whole, so the braces, the
// keys and the revision count as well as the payload.
constexpr std::size_t settings_push_limit = 1048576;
constexpr std::size_t settings_answer_limit = 1100000;

// Accepts an answer only as an object with integer schemaVersion 1, the worker's own product and a
// revision of zero or more. A schemaVersion of 1.0 is refused, because the JSON library keeps it
// as a floating-point number.
bool settings_document_valid(const nlohmann::json& doc, std::string_view product) {
    if (!doc.is_object()) return false;
    const auto schema = doc.find("schemaVersion");
    if (schema == doc.end() || !schema->is_number_integer() || *schema != 1) return false;
    const auto named = doc.find("product");
    if (named == doc.end() || !named->is_string() || named->get_ref<const std::string&>() != product) return false;
    const auto revision = doc.find("revision");
    if (revision == doc.end() || !revision->is_number_integer()) return false;
    // Unsigned is tested first because a revision such as 9223372036854775808 fits only the
    // unsigned type and would turn negative when read as std::int64_t.
    return revision->is_number_unsigned() || revision->get<std::int64_t>() >= 0;
}

// Without a push this is a GET, with one a PUT; both end in the same checks of the answer. No
// value returned means the document was stored.
std::optional<AccountCode> settings_exchange(AccountWorker& worker, std::string_view user_id,
                                             const std::optional<SettingsPush>& push) {
    // Taken before the token refresh, so that a change of epoch during the refresh is also caught
    // by the comparison after the answer.
    const std::uint64_t epoch = worker.epoch->load();
    if (auto code = refresh_access_token(worker)) return code;
    {
        // The lock covers only the look at the user and is released before the request, so the
        // network wait does not hold up other users of the shared state.
        const std::lock_guard lock(worker.shared->mutex);
        const auto& user = worker.shared->state.user;
        if (!user || user->id != user_id) return "signed_out";
    }
    if (!worker.session) return "signed_out";
    const std::uint64_t generation = worker.session->generation;
    const std::string query = "product=" + std::string(worker.product);
    std::optional<std::string> body;
    if (push) {
        // Members sorted by key: "payload", then "revision".
        nlohmann::json doc = {{"payload", push->document ? *push->document : nlohmann::json()},
                              {"revision", push->revision}};
        // dump throws when a string in the payload is not valid UTF-8; the push then ends here
        // with nothing sent.
        try {
            body = doc.dump();
        } catch (const nlohmann::json::exception&) {
            return "invalid_response";
        }
        if (body->size() > settings_push_limit) return "too_large";
    }
    if (!worker.client) return "network";
    auto sent = worker.client->send({.method = push ? "PUT" : "GET",
                                     .path = "/api/desktop/settings",
                                     .query = query,
                                     .bearer = &worker.session->access_token,
                                     .json = body ? &*body : nullptr,
                                     .body_cap = settings_answer_limit + 1});
    if (!sent) return "network";
    // These two statuses are decided before the body is read, so their answers need not carry
    // JSON.
    if (sent->status == 403) return "reauthorize";
    if (sent->status == 409) return "conflict";
    auto answer = read_json_response(*sent, settings_answer_limit);
    if (!answer) return answer.error();
    if (answer->status == 401) return "signed_out";
    if (answer->status < 200 || answer->status > 299) return "unavailable";
    if (!settings_document_valid(answer->body, worker.product)) return "invalid_response";
    auto file = read_account_state();
    if (!file) return "storage";
    // A sign-out, a sign-in or another account that arrived meanwhile must
    // not receive this account's settings.
    if (file->generation != generation || !worker.epoch_is(epoch)) return "signed_out";
    worker.update([&](AccountShared& s) { s.settings_document = std::move(answer->body); });
    return std::nullopt;
}

}  // namespace

std::optional<AccountCode> run_settings_sync(AccountWorker& worker, std::string_view user_id,
                                             std::optional<SettingsPush> push) {
    // An error left by an earlier run is cleared before the exchange starts; a failure sets a new
    // one and leaves settings_document as it was.
    worker.update([](AccountShared& s) { s.settings_error.reset(); });
    const auto code = settings_exchange(worker, user_id, push);
    if (code) worker.update([&](AccountShared& s) { s.settings_error = std::string(*code); });
    return code;
}

}  // namespace kestrune_ui_kit::account
