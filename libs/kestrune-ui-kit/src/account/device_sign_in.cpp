// The device-code sign-in: the worker asks the service for a code, shows it
// with the approval page's link, and polls the token endpoint until the
// user approves or refuses, the code expires or the GUI cancels.
#include <limits>

#include "kestrune_ui_kit/account/account_worker.hpp"
#include "kestrune_ui_kit/account/verification_link.hpp"
#include "kestrune_ui_kit/system/browser.hpp"

namespace kestrune_ui_kit::account {
namespace {

// Bounds on the service's answer. Longer codes and lifetimes out of range refuse it, while the
// interval is brought into range.
constexpr std::size_t sign_in_device_code_max = 4096;
constexpr std::size_t sign_in_user_code_max = 32;
constexpr std::uint64_t sign_in_expires_max = 1800;
constexpr std::uint64_t sign_in_interval_max = 1800;
constexpr std::string_view sign_in_fallback_scope = "profile offline_access library:read";

// Only "ssh" asks for the settings scopes; any other product gets the fallback.
std::string_view sign_in_scope(std::string_view product) {
    if (product == "ssh") return "profile offline_access library:read settings:read settings:write";
    return sign_in_fallback_scope;
}

// The view points into `body` and is valid only as long as that is. Without a string under "error"
// the result is empty and matches none of the words it is compared with.
std::optional<std::string_view> sign_in_error_word(const nlohmann::json& body) {
    if (!body.is_object()) return std::nullopt;
    const auto error = body.find("error");
    if (error == body.end() || !error->is_string()) return std::nullopt;
    return std::string_view(error->get_ref<const std::string&>());
}

// Asks for the user without a token, so 401 is the good outcome: the endpoint is there and wants a
// sign-in. Even a 200 counts as "invalid_response". Needs worker.client to be set.
std::optional<AccountCode> sign_in_probe(AccountWorker& worker) {
    auto sent = worker.client->send({.method = "GET", .path = "/api/desktop/me"});
    if (!sent) return "network";
    auto answer = read_json_response(*sent, account_answer_limit);
    if (!answer) return answer.error();
    const long status = answer->status;
    if (status == 401) return std::nullopt;
    if (status == 403) return "forbidden";
    if (status == 404) return "client_configuration";
    if (status == 429) return "rate_limited";
    // Tested before the general 5xx case, which would otherwise report this refusal as
    // "unavailable".
    if (status == 503 && sign_in_error_word(answer->body) == "access_denied") return "service_disabled";
    if (status >= 500 && status <= 599) return "unavailable";
    return "invalid_response";
}

std::expected<JsonAnswer, std::string_view> sign_in_device_request(AccountWorker& worker, std::string_view scope) {
    vorlinth_secrets::SecretBuffer form;
    append_form_pair(form, "client_id", "kestrune-desktop");
    append_form_pair(form, "scope", scope);
    append_form_pair(form, "resource", worker.client->base_address() + "/api/desktop");
    auto sent = worker.client->send({.method = "POST", .path = "/api/auth/device/code", .form = &form});
    if (!sent) return std::unexpected(std::string_view("network"));
    return read_json_response(*sent, account_answer_limit);
}

// The user of freshly issued tokens; "network" leaves them for another try.
std::expected<User, AccountCode> sign_in_fetch_user(AccountWorker& worker, const Tokens& tokens) {
    if (!worker.client) return std::unexpected("network");
    auto sent = worker.client->send({.method = "GET", .path = "/api/desktop/me", .bearer = &tokens.access_token});
    if (!sent) return std::unexpected("network");
    auto answer = read_json_response(*sent, account_answer_limit);
    if (!answer) return std::unexpected(answer.error());
    if (answer->status == 403) return std::unexpected("forbidden");
    if (answer->status == 401) return std::unexpected("signed_out");
    if (answer->status < 200 || answer->status > 299) return std::unexpected("unavailable");
    const auto& body = answer->body;
    if (!body.is_object()) return std::unexpected("invalid_response");
    const auto schema = body.find("schemaVersion");
    if (schema == body.end() || json_unsigned(*schema) != 1U)
        return std::unexpected("invalid_response");
    const auto user = body.find("user");
    if (user == body.end()) return std::unexpected("invalid_response");
    auto read = read_user(*user);
    if (!read || read->id.size() > 256 || read->name.size() > 512) return std::unexpected("invalid_response");
    return std::move(*read);
}

// Keeps an approved sign-in: account file, credential entry, session.
std::optional<AccountCode> sign_in_persist(AccountWorker& worker, PendingSignIn& pending, const User& user) {
    {
        // The file's lock is taken first and the send lock inside it. Both are held until the user
        // is published, so the file, the session and the view change together.
        auto lock = lock_account_file();
        if (!lock) return "storage";
        // The GUI cannot move the epoch or reset the user in the middle.
        const std::lock_guard posting(*worker.send_lock);
        auto file = read_account_state();
        if (!file) return "storage";
        // Another copy changed the account, or the GUI moved the epoch, since the sign-in began.
        // The issued tokens stay in `pending` for the caller to give back.
        if (file->generation != pending.start_generation || !worker.epoch_is(pending.start_epoch)) return "cancelled";
        if (file->generation == std::numeric_limits<std::uint64_t>::max()) return "storage";
        const std::uint64_t generation = file->generation + 1;
        Tokens& tokens = *pending.issued;
        // The entry is written before the file names its generation. With the file at 7 the token
        // goes into entry 8, then the file moves to 8; if that write fails, entry 8 is removed and
        // 7 stays in force. If the store refuses the token, the sign-in still holds, but for this
        // run only.
        const bool refresh_stored =
            tokens.refresh_token && store_refresh_token(worker.credentials, generation, tokens.refresh_token->view());
        if (!write_account_state(AccountState{1, generation, user})) {
            delete_refresh_token(worker.credentials, generation);
            return "storage";
        }
        // The former entry goes only now that the file has left its generation.
        delete_refresh_token(worker.credentials, file->generation);
        worker.session = AccountSession{std::move(tokens.access_token), std::move(tokens.refresh_token),
                                        worker.now() + std::chrono::seconds(tokens.expires_in), generation,
                                        refresh_stored};
        pending.issued.reset();
        worker.seen_generation = generation;
        publish_signed_in_user(worker, user, refresh_stored);
    }
    // Both locks are released by now: the request below can take a while, and a send from the GUI
    // would otherwise wait for it.
    worker.update([](AccountShared& s) {
        s.busy = true;
        s.user_code.reset();
        s.verification_url.reset();
        s.error.reset();
    });
    // A failure to load the library is shown but does not undo the sign-in, so the result stays
    // empty.
    const auto code = handle_account_command(worker, AccountCommand{AccountCommand::RefreshThemeLibrary{}});
    worker.update([&](AccountShared& s) {
        s.busy = false;
        if (code && *code != "cancelled") s.error = std::string(*code);
    });
    return std::nullopt;
}

// The outcome word of one token request; valid tokens land in `issued`.
AccountCode sign_in_token_outcome(AccountWorker& worker, PendingSignIn& pending) {
    if (!worker.client) return "network";
    vorlinth_secrets::SecretBuffer form;
    append_form_pair(form, "client_id", "kestrune-desktop");
    append_form_pair(form, "grant_type", "urn:ietf:params:oauth:grant-type:device_code");
    append_form_pair(form, "device_code", pending.device_code.view());
    auto sent = worker.client->send({.method = "POST", .path = "/api/auth/oauth2/token", .form = &form});
    if (!sent) return "network";
    auto answer = read_json_response(*sent, account_answer_limit);
    if (!answer) return answer.error();
    if (answer->status >= 200 && answer->status <= 299) {
        auto tokens = parse_tokens(answer->body);
        if (!tokens) return "invalid_response";
        pending.issued.emplace(std::move(*tokens));
        return "issued";
    }
    const auto error = sign_in_error_word(answer->body);
    // The device grant reports waiting as an error too. "pending" and "slow_down" keep the poll
    // going; the words below them end the sign-in.
    if (error == "authorization_pending") return "pending";
    if (error == "slow_down") return "slow_down";
    if (error == "expired_token") return "expired";
    if (error == "access_denied") return "denied";
    return "unavailable";
}

// Takes the code and the link off the view. Without an error to report, as after a cancel, the one
// already shown stays.
void sign_in_ended(const AccountWorker& worker, std::optional<AccountCode> error) {
    worker.update([&](AccountShared& s) {
        s.user_code.reset();
        s.verification_url.reset();
        s.busy = false;
        if (error) s.error = std::string(*error);
    });
}

// Tokens issued for a sign-in that will not complete are given back.
void sign_in_give_back(AccountWorker& worker, PendingSignIn& pending) {
    if (!pending.issued) return;
    // The result is ignored, because the tokens are discarded either way.
    if (pending.issued->refresh_token) (void)revoke_refresh_token(worker, pending.issued->refresh_token->view());
    pending.issued.reset();
}

}  // namespace

// Puts limits on what read_device accepts: a lifetime of 1 or 1800 seconds passes, 0 and 1801 do
// not.
std::optional<Device> read_device_answer(const nlohmann::json& body) {
    auto device = read_device(body);
    if (!device) return std::nullopt;
    if (device->device_code.size() > sign_in_device_code_max || device->user_code.size() > sign_in_user_code_max)
        return std::nullopt;
    if (device->expires_in < 1 || device->expires_in > sign_in_expires_max) return std::nullopt;
    return std::move(*device);
}

// Seconds between polls: 5 if the service names none. A 0 becomes 1, so the worker does not ask in
// every round, and 4000 becomes 1800.
std::uint64_t device_poll_interval(const Device& device) {
    return std::clamp<std::uint64_t>(device.interval.value_or(5), 1, sign_in_interval_max);
}

// True only for a 2xx answer; no client or a failed request gives false.
bool revoke_refresh_token(AccountWorker& worker, std::string_view token) {
    if (!worker.client) return false;
    vorlinth_secrets::SecretBuffer form;
    append_form_pair(form, "client_id", "kestrune-desktop");
    append_form_pair(form, "token", token);
    append_form_pair(form, "token_type_hint", "refresh_token");
    auto sent = worker.client->send({.method = "POST", .path = "/api/auth/oauth2/revoke", .form = &form, .body_cap = 0});
    return sent && sent->status >= 200 && sent->status <= 299;
}

// May make a network request to give issued tokens back. It does not touch the view, so a caller
// that ends the sign-in clears the code itself, as check_account_file does.
void drop_pending_sign_in(AccountWorker& worker) {
    if (!worker.pending_sign_in) return;
    PendingSignIn pending = std::move(*worker.pending_sign_in);
    worker.pending_sign_in.reset();
    sign_in_give_back(worker, pending);
}

// An empty result means that the sign-in is pending, or that the epoch moved just before its code
// would have been shown.
std::optional<AccountCode> start_device_sign_in(AccountWorker& worker) {
    drop_pending_sign_in(worker);
    auto file = read_account_state();
    if (!file) return "storage";
    const std::uint64_t generation = file->generation;
    const std::uint64_t epoch = worker.epoch->load();
    if (!worker.client) return "network";
    if (auto code = sign_in_probe(worker)) return code;
    // The probe takes time, so the file is read again: a change by another copy or a cancel in the
    // GUI ends the attempt before a code is asked for. The same generation and epoch are compared
    // once more when the tokens are saved.
    auto again = read_account_state();
    if (!again) return "storage";
    if (again->generation != generation || !worker.epoch_is(epoch)) return "cancelled";
    if (!worker.client) return "network";
    const std::string_view scope = sign_in_scope(worker.product);
    auto answer = sign_in_device_request(worker, scope);
    if (!answer) return answer.error();
    // A service that refuses the settings scopes is asked once more with the smaller set. For
    // products already using the fallback the two are equal, and no second request is made.
    if (answer->status == 400 && sign_in_error_word(answer->body) == "invalid_scope" &&
        scope != sign_in_fallback_scope) {
        answer = sign_in_device_request(worker, sign_in_fallback_scope);
        if (!answer) return answer.error();
    }
    if (answer->status < 200 || answer->status > 299)
        return sign_in_error_word(answer->body) == "invalid_scope" ? "client_configuration" : "unavailable";
    auto device = read_device_answer(answer->body);
    if (!device) return "invalid_response";
    auto link = verification_link(worker.client->base_address(), device->verification_uri_complete,
                                  device->verification_uri, device->user_code);
    // Without a link the user could not approve the code, so nothing is shown or kept.
    if (!link) return "invalid_response";
    // A cancel during the request has already cleared the view; going on would bring the code
    // back.
    if (!worker.epoch_is(epoch)) return std::nullopt;
    worker.update([&](AccountShared& s) {
        s.user_code = device->user_code;
        s.verification_url = *link;
    });
    const auto now = worker.now();
    PendingSignIn pending;
    pending.device_code = vorlinth_secrets::SecretBuffer(device->device_code);
    pending.user_code = device->user_code;
    // With a lifetime of 900 and an interval of 5, the first poll comes 5 seconds from now and the
    // code is given up after 900.
    pending.expires_at = now + std::chrono::seconds(device->expires_in);
    pending.interval_seconds = device_poll_interval(*device);
    pending.next_poll = now + std::chrono::seconds(pending.interval_seconds);
    pending.start_generation = generation;
    pending.start_epoch = epoch;
    worker.pending_sign_in.emplace(std::move(pending));
    // The kit's opener refuses callers off the main thread; this worker
    // thread is the one that learns the link.
    const bool opened = worker.open_link ? worker.open_link(*link) : open_url_from_worker(*link);
    // The sign-in goes on without the browser: the code and the link are already in the view.
    if (!opened) worker.update([](AccountShared& s) { s.error = "browser"; });
    return std::nullopt;
}

// Called in each round of the worker's loop and makes at most one attempt. The pending sign-in is
// moved out first, and only the paths that go on put it back, so any other return ends it.
void poll_device_sign_in(AccountWorker& worker) {
    if (!worker.pending_sign_in) return;
    PendingSignIn pending = std::move(*worker.pending_sign_in);
    worker.pending_sign_in.reset();
    if (!worker.epoch_is(pending.start_epoch)) {
        sign_in_give_back(worker, pending);
        return sign_in_ended(worker, std::nullopt);
    }
    // Also ends a sign-in whose tokens were issued but whose user could not be fetched in time;
    // those tokens are given back.
    if (worker.now() >= pending.expires_at) {
        sign_in_give_back(worker, pending);
        return sign_in_ended(worker, "expired");
    }
    if (worker.now() < pending.next_poll) {
        worker.pending_sign_in.emplace(std::move(pending));
        return;
    }
    // Tokens already issued for this code are used again: the code itself
    // would be refused a second time.
    AccountCode word = pending.issued ? AccountCode("issued") : sign_in_token_outcome(worker, pending);
    if (word == "issued") {
        auto user = sign_in_fetch_user(worker, *pending.issued);
        if (!user) {
            word = user.error();
        } else {
            // An empty result means the sign-in was saved. Otherwise the word falls through to the
            // end below, where tokens still held are given back.
            const auto kept = sign_in_persist(worker, pending, *user);
            if (!kept) return;
            word = *kept;
        }
    }
    // "network" may come from the user request after the tokens were issued. They stay in
    // `pending`, and the next attempt goes straight to that request.
    if (word == "pending" || word == "network" || word == "slow_down") {
        // The device grant's rule: each "slow_down" adds 5 seconds for good, so an interval of 5
        // becomes 10 and then 15.
        if (word == "slow_down") pending.interval_seconds += 5;
        pending.next_poll = worker.now() + std::chrono::seconds(pending.interval_seconds);
        worker.pending_sign_in.emplace(std::move(pending));
        return;
    }
    sign_in_give_back(worker, pending);
    sign_in_ended(worker, word == "cancelled" ? std::nullopt : std::optional(word));
}

}  // namespace kestrune_ui_kit::account
