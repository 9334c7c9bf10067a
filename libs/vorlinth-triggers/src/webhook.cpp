/*
 * Checks a webhook address, fills in its masked secrets and posts a JSON body to it with libcurl,
 * each send on a detached thread of its own. spawn_trigger_webhook decides on the caller's thread
 * whether to start and where the secrets come from. The new thread then runs webhook_full_address,
 * which may read the store, and send_trigger_webhook, which blocks until the transfer ends. The
 * outcome goes back through the sender of state.webhook_completions, so the thread never touches
 * the TriggerState itself; it shares the in-flight counter and the store with it.
 */
#include "vorlinth_triggers/webhook.hpp"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_triggers/trigger.hpp"
#include "vorlinth_triggers/webhook_secret.hpp"
#include "vorlinth_triggers/webhook_secret_store.hpp"

namespace vorlinth_triggers {

namespace {

// As a unique_ptr deleter this frees the handle on every early return of send_trigger_webhook.
struct WebhookEasyFree {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct WebhookListFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// The answer's body is never read.
std::size_t webhook_discard_body(char*, std::size_t size, std::size_t count, void*) {
    // libcurl treats any other count than the one it handed over as a write error and would fail
    // the transfer.
    return size * count;
}

// Called before a sender thread starts and again by send_trigger_webhook for direct calls; the
// flag makes later calls do nothing.
void webhook_global_init() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// Started has nothing to explain and gives an empty view. The notes are literals, so the view
// outlives the call.
std::string_view webhook_refusal_note(WebhookStart answer) {
    switch (answer) {
        case WebhookStart::Refused:
            return "웹훅 주소는 http:// 또는 https:// 로 시작해야 합니다.";
        case WebhookStart::Busy:
            return "보내는 중인 웹훅이 많아 이번에는 건너뛰었습니다.";
        case WebhookStart::Started:
            break;
    }
    return {};
}

std::optional<std::string> accepted_webhook_address(std::string_view address) {
    const std::string_view trimmed = vorlinth_domain::trim_ws(address);
    // The bound is in bytes, counted after trimming, and an address of exactly that size passes.
    if (trimmed.size() > limits::kWebhookMaxBytes) return std::nullopt;
    if (!trimmed.starts_with("https://") && !trimmed.starts_with("http://")) return std::nullopt;
    return std::string(trimmed);
}

namespace {

// Where the masked parts of an address come from: a secret known now, the
// store (read on the sender's thread), or nowhere.
struct WebhookSecretSource {
    // Set together with entry. The share keeps the store alive for a detached thread that may
    // outlast the state.
    std::shared_ptr<vorlinth_secrets::SecretStore> store;
    std::optional<vorlinth_domain::Uuid> entry;
    bool missing = false;
};

// The full address on the sender's thread, or why there is none. A mask's
// dot left in it (a mask an edit broke, or one the store has nothing for)
// never goes out in a request line.
std::expected<std::string, std::string> webhook_full_address(std::string address, const WebhookSecretSource& source) {
    if (source.missing) return std::unexpected(std::string(kWebhookSecretMissing));
    // An absent entry, text that does not decode and a mask without a stored part all end in the
    // same message; a failed read gives the store's own.
    if (source.entry) {
        auto read = source.store->read_secret(vorlinth_secrets::trigger_webhook_account(*source.entry));
        if (!read) return std::unexpected(read.error().message());
        const auto secret = *read ? decode_webhook_secret((*read)->view()) : std::nullopt;
        auto full = secret ? unmasked_webhook_address(address, *secret) : std::nullopt;
        if (!full) return std::unexpected(std::string(kWebhookSecretMissing));
        address = std::move(*full);
    }
    if (address.find(kWebhookMaskDot) != std::string::npos) return std::unexpected(std::string(kWebhookSecretMissing));
    return address;
}

}  // namespace

// Started means that a thread runs, not that the address is complete: a missing secret is reported
// later, as a failed completion for the rule.
WebhookStart spawn_trigger_webhook(TriggerState& state, const vorlinth_domain::Uuid& rule, std::string_view address,
                                   std::string body, const std::optional<vorlinth_domain::Uuid>& secret) {
    auto accepted = accepted_webhook_address(address);
    if (!accepted) return WebhookStart::Refused;
    // Only this thread raises the count, so looking and then raising is safe.
    auto in_flight = state.runners.webhooks_in_flight;
    const WebhookLimits limits = state.runners.webhooks;
    // With a limit of 4 and 4 sends running, the load gives 4 and this send is dropped, not
    // queued.
    if (in_flight->load() >= limits.max_in_flight) return WebhookStart::Busy;
    WebhookSecretSource source;
    if (webhook_address_masked(*accepted)) {
        // The pointer leads into the state's map, so it is used up here and not handed to the
        // thread.
        const WebhookSecret* known = secret ? known_webhook_secret(state, *secret) : nullptr;
        if (known) {
            auto full = unmasked_webhook_address(*accepted, *known);
            source.missing = !full;
            if (full) accepted = std::move(full);
        } else if (secret) {
            // The store may block (a keyring to unlock): never here.
            trigger_secret_store(state);
            // trigger_secret_store has filled state.secrets by now if it was null.
            source.store = state.secrets;
            source.entry = secret;
        } else {
            source.missing = true;
        }
    }
    webhook_global_init();
    // Raised before the thread exists, as a quick sender could otherwise lower the count first.
    in_flight->fetch_add(1);
    try {
        // All captures are values, since the thread outlives this call; mutable lets it move the
        // address and the result's parts on.
        std::thread([address = std::move(*accepted), body = std::move(body), rule, limits, in_flight,
                     source = std::move(source), sender = state.webhook_completions.sender()]() mutable {
            auto full = webhook_full_address(std::move(address), source);
            // Moving the error out still leaves full without a value, so the scrub below is
            // skipped when there was no address.
            auto result = full ? send_trigger_webhook(*full, body, limits)
                               : std::expected<std::uint16_t, std::string>(std::unexpected(std::move(full).error()));
            // The client may quote the address; its secrets stay out of the
            // runs shown.
            if (!result && full) result = std::unexpected(scrubbed_webhook_text(result.error(), *full));
            // Lowered before the send, so whoever takes in the completion already finds the place
            // free.
            in_flight->fetch_sub(1);
            sender.send(WebhookCompletion{.rule_id = rule, .result = std::move(result)});
        }).detach();
    } catch (const std::system_error&) {
        // The thread never ran, so its place is given back here.
        in_flight->fetch_sub(1);
        return WebhookStart::Busy;
    }
    return WebhookStart::Started;
}

std::expected<std::uint16_t, std::string> send_trigger_webhook(const std::string& address, const std::string& body,
                                                               const WebhookLimits& limits) {
    webhook_global_init();
    std::unique_ptr<CURL, WebhookEasyFree> easy(curl_easy_init());
    if (!easy) return std::unexpected(std::string("the HTTP client could not be made"));
    std::unique_ptr<curl_slist, WebhookListFree> headers(curl_slist_append(nullptr, "Content-Type: application/json"));
    if (!headers) return std::unexpected(std::string("out of memory"));
    CURL* c = easy.get();
    // Starts empty, so an empty buffer after a failure means that libcurl left no detail and the
    // general text for the code is used.
    char error[CURL_ERROR_SIZE] = {};
    const std::string agent(kWebhookUserAgent);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_URL, address.c_str());
    // Only the web: no file://, no other scheme, and no redirect to one.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // A 302 therefore ends as the error "HTTP 302", and the body goes to no second address.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    // Covers the whole transfer, connecting included; libcurl takes 0 as no limit.
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.time_limit.count()));
    // Keeps libcurl from using signals for timeouts, which does not suit a process with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (limits.ca_file) curl_easy_setopt(c, CURLOPT_CAINFO, limits.ca_file->c_str());
    // A proxy of the environment is used, but never for this machine itself.
    curl_easy_setopt(c, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(c, CURLOPT_USERAGENT, agent.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // libcurl does not copy the body, so it must live until the transfer returns. The explicit
    // size below lets it hold zero bytes.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, webhook_discard_body);
    const CURLcode code = curl_easy_perform(c);
    if (code != CURLE_OK) return std::unexpected(std::string(error[0] != '\0' ? error : curl_easy_strerror(code)));
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 200 && status <= 299) return static_cast<std::uint16_t>(status);
    return std::unexpected("HTTP " + std::to_string(status));
}

}  // namespace vorlinth_triggers
