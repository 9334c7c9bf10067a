/*
 * Sends requests to the account service through one reused curl handle and collects each answer in
 * memory up to a cap. send sets all options afresh, curl then feeds header lines and body pieces
 * to two callbacks, and the filled HttpAnswer carries flags for a body that was cut off or broke
 * midway. A client has a single handle, so its requests run one after another and must not
 * overlap. Form bodies are built beforehand with append_form_pair in a wiping buffer.
 */
#include "kestrune_ui_kit/account/account_http.hpp"

#include <curl/curl.h>

#include <algorithm>

#include "vorlinth_domain/maker_services.hpp"

namespace kestrune_ui_kit::account {

std::string default_account_base_address() {
    return vorlinth_domain::maker_site();
}

// Owns the curl handle. The deleters call curl's own release functions, because memory from curl
// must not go through delete.
struct AccountHttpClient::Handle {
    struct EasyFree {
        void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
    };
    struct ListFree {
        void operator()(curl_slist* list) const { curl_slist_free_all(list); }
    };
    std::unique_ptr<CURL, EasyFree> easy;
};

namespace {

struct AccountExchange {
    HttpAnswer answer;
    std::size_t cap = 0;
};

// Stops an answer that outgrows its cap. With a cap of 100, 90 bytes stored and a piece of 30,
// room is 10: ten bytes are kept, the flag is set, and returning 0 instead of 30 makes curl abort.
// A body of exactly 100 bytes passes.
std::size_t account_on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto& exchange = *static_cast<AccountExchange*>(user);
    const std::size_t n = size * count;
    // Taking the smaller value first keeps the unsigned subtraction from wrapping below zero.
    const std::size_t room = exchange.cap - std::min(exchange.cap, exchange.answer.body.size());
    exchange.answer.body.append(data, std::min(n, room));
    if (n > room) {
        exchange.answer.body_over_cap = true;
        return 0;  // ends the transfer
    }
    return n;
}

// curl calls this once per header line, status line and closing blank line included. The full
// length must be returned even for ignored lines, or curl ends the transfer. "ETag: x" is stored
// as "etag" and "x"; the lower-case name is what HttpAnswer::header relies on.
std::size_t account_on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto& exchange = *static_cast<AccountExchange*>(user);
    // A new answer after an interim 1xx one starts its body afresh.
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        exchange.answer.body.clear();
        exchange.answer.headers.clear();
        return line.size();
    }
    const auto colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return line.size();
    std::string name(line.substr(0, colon));
    for (char& ch : name)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    std::string_view value = line.substr(colon + 1);
    const auto blank = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; };
    while (!value.empty() && blank(value.front()))
        value.remove_prefix(1);
    while (!value.empty() && blank(value.back()))
        value.remove_suffix(1);
    exchange.answer.headers.emplace_back(std::move(name), std::string(value));
    return line.size();
}

// A header line holding a token lives in a wiping buffer and in curl's list.
curl_slist* account_bearer_header(curl_slist* list, const vorlinth_secrets::SecretBuffer& token) {
    vorlinth_secrets::SecretBuffer line("Authorization: Bearer ");
    line.append(token.view());
    // The buffer holds bytes without a terminator, while curl_slist_append expects a C string, so
    // the zero is added by hand. curl then copies the line, and this buffer can go.
    line.append(std::string_view("\0", 1));
    return curl_slist_append(list, reinterpret_cast<const char*>(line.data()));
}

}  // namespace

AccountHttpClient::AccountHttpClient(std::unique_ptr<Handle> handle, std::string base,
                                     std::optional<std::filesystem::path> ca_file)
    : handle_(std::move(handle)), base_(std::move(base)), ca_file_(std::move(ca_file)) {}
// Defined here, where Handle is complete, since destroying its unique_ptr needs the full type. A
// moved-from client has no handle, so send must not be called on it.
AccountHttpClient::~AccountHttpClient() = default;
AccountHttpClient::AccountHttpClient(AccountHttpClient&&) noexcept = default;
AccountHttpClient& AccountHttpClient::operator=(AccountHttpClient&&) noexcept = default;

std::optional<AccountHttpClient> AccountHttpClient::build(std::string base_address,
                                                          std::optional<std::filesystem::path> ca_file) {
    auto handle = std::make_unique<Handle>();
    handle->easy.reset(curl_easy_init());
    if (!handle->easy) return std::nullopt;
    // Trailing slashes go, so a path that begins with a slash joins the base with exactly one.
    while (base_address.ends_with('/'))
        base_address.pop_back();
    return AccountHttpClient(std::move(handle), std::move(base_address), std::move(ca_file));
}

std::expected<HttpAnswer, std::string> AccountHttpClient::send(const Request& request) {
    CURL* c = handle_->easy.get();
    // Drops the options of the previous request, so its method, body or headers cannot leak into
    // this one; open connections are kept for reuse.
    curl_easy_reset(c);
    std::string url = base_ + std::string(request.path);
    // The query is added as it is; the caller must have encoded it.
    if (!request.query.empty()) url += "?" + std::string(request.query);
    std::unique_ptr<curl_slist, Handle::ListFree> headers;
    if (request.bearer) headers.reset(account_bearer_header(headers.release(), *request.bearer));
    if (request.form) {
        // The append returns the list's head, usually the same pointer the unique_ptr already
        // owns. It is released before the reset, as a plain reset would free the list just
        // extended. On failure the result is null and the old list stays owned.
        curl_slist* more = curl_slist_append(headers.get(), "Content-Type: application/x-www-form-urlencoded");
        if (more) headers.release(), headers.reset(more);
    }
    if (request.json) {
        curl_slist* more = curl_slist_append(headers.get(), "Content-Type: application/json");
        if (more) headers.release(), headers.reset(more);
        // A settings document goes out whole; no round trip waits for a
        // go-ahead first.
        if (more) more = curl_slist_append(headers.get(), "Expect:");
        if (more) headers.release(), headers.reset(more);
    }
    if ((request.bearer || request.form || request.json) && !headers) return std::unexpected(std::string("out of memory"));
    AccountExchange exchange;
    exchange.cap = request.body_cap;
    // Starts out zeroed, so a first byte of zero later means curl left no message and the generic
    // text is used.
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    // Tokens travel to the service only over HTTPS, and never to an address
    // a redirect names.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps curl from using signals for timeouts, which would disturb a program with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, 5000L);
    // This limit covers the whole transfer, connecting included, so a connection made after 4
    // seconds leaves 6 for the rest.
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, 10000L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "KESTRUNE-Desktop/1");
    if (ca_file_) curl_easy_setopt(c, CURLOPT_CAINFO, ca_file_->c_str());
    // curl stores the pointer, not a copy, so the list must outlive the transfer; it is detached
    // afterwards, before the unique_ptr frees it.
    if (headers) curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    if (request.form) {
        // curl reads the body where it lies: no copy of the token is made.
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.form->size()));
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, reinterpret_cast<const char*>(request.form->data()));
    } else if (request.json) {
        // The explicit length means the text needs no terminator. Like the form, it is not copied
        // and must stay alive until the transfer ends.
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.json->size()));
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.json->data());
    }
    // Replaces just the verb, so a PUT still sends the body set above. curl copies the string, so
    // the temporary may end here.
    if (request.method != "GET" && request.method != "POST")
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, std::string(request.method).c_str());
    else if (request.method == "POST" && !request.form)
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
    if (request.method == "POST" && !request.form) curl_easy_setopt(c, CURLOPT_POSTFIELDS, "");
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &account_on_header);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &exchange);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &account_on_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &exchange);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);

    const CURLcode done = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // The header list held the bearer token; curl keeps no copy after this.
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, nullptr);
    // Without a status nothing usable arrived, and the caller gets the error text. With one, the
    // answer is returned even after a failure: a timeout in the middle of a 200 sets body_failed,
    // while a stop at the cap, which also looks like a failure to curl, keeps its own flag.
    if (done != CURLE_OK && status == 0)
        return std::unexpected(error[0] != '\0' ? std::string(error) : std::string(curl_easy_strerror(done)));
    exchange.answer.status = status;
    if (done != CURLE_OK && !exchange.answer.body_over_cap) exchange.answer.body_failed = true;
    return std::move(exchange.answer);
}

// Percent-encodes everything but unreserved characters: "scope" and "library:read" give
// "scope=library%3Aread", and a space becomes %20, not a plus. The pieces go straight into the
// wiping buffer, so no ordinary string holds the encoded token.
void append_form_pair(vorlinth_secrets::SecretBuffer& form, std::string_view name, std::string_view value) {
    constexpr std::string_view hex = "0123456789ABCDEF";
    const auto encode = [&](std::string_view text) {
        for (const char ch : text) {
            // char may be signed; without the cast, bytes from 0x80 up would give negative indexes
            // into the digit table.
            const auto b = static_cast<unsigned char>(ch);
            const bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                               b == '-' || b == '.' || b == '_' || b == '~';
            if (plain) {
                form.append(std::string_view(&ch, 1));
            } else {
                const char escaped[3] = {'%', hex[b >> 4], hex[b & 15]};
                form.append(std::string_view(escaped, 3));
            }
        }
    };
    // Writes the separator before all pairs but the first, so the form never ends in a stray "&".
    if (!form.empty()) form.append("&");
    encode(name);
    form.append("=");
    encode(value);
}

}  // namespace kestrune_ui_kit::account
