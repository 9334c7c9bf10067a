/*
 * Sends one report body over HTTPS with libcurl and collects a bounded answer. A client owns one
 * easy handle, which is set up anew for every send. While the transfer runs, libcurl hands header
 * lines and body pieces to two callbacks that fill a shared Exchange, and either of them can stop
 * the transfer when the answer is too large. Afterwards the Exchange is turned into a response or
 * a transport failure.
 */
#include <cstdlib>
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <limits>

#include "vorlinth_diagnostics/report_upload.hpp"

namespace vorlinth_diagnostics {

struct ReportHttpClient::Handle {
    struct EasyFree {
        void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
    };
    struct ListFree {
        void operator()(curl_slist* list) const { curl_slist_free_all(list); }
    };
    std::unique_ptr<CURL, EasyFree> easy;
};

namespace {

// What one exchange collects while libcurl runs.
struct Exchange {
    std::string body;
    bool too_large = false;
    // Kept apart from the value so that the first header counts even when it cannot be parsed; a
    // later one does not replace it.
    bool have_retry_after = false;
    std::optional<std::uint64_t> retry_after;
};

std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

// Only the line is lowered, so `name` must be given in lower case. The colon must follow the name
// directly.
bool header_named(std::string_view line, std::string_view name) {
    if (line.size() <= name.size() || line[name.size()] != ':') return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(line[i])) != name[i]) return false;
    return true;
}

std::optional<std::uint64_t> parse_decimal(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        const std::uint64_t d = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, so the value never wraps. With 1844674407370955161 so far, a
        // next digit of 5 gives exactly the 64-bit maximum and passes, while a 6 is refused.
        if (value > (std::numeric_limits<std::uint64_t>::max() - d) / 10) return std::nullopt;
        value = value * 10 + d;
    }
    return value;
}

// libcurl calls this for each header line, status lines included. Returning anything but the full
// byte count makes it abort the transfer.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto& exchange = *static_cast<Exchange*>(user);
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        // A new answer (after an interim 1xx one): only its own headers count.
        exchange = Exchange{};
    } else if (header_named(line, "content-length")) {
        // 15 is the length of "content-length:" with its colon, as 12 is for "retry-after:" below.
        // A length that does not parse is ignored here, because on_body counts the real bytes
        // anyway.
        auto declared = parse_decimal(trim_blanks(line.substr(15)));
        if (declared && *declared > kMaxAnswerBytes) {
            exchange.too_large = true;
            return 0;  // ends the transfer
        }
    } else if (header_named(line, "retry-after") && !exchange.have_retry_after) {
        exchange.have_retry_after = true;
        exchange.retry_after = parse_retry_after(trim_blanks(line.substr(12)));
    }
    return size * count;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto& exchange = *static_cast<Exchange*>(user);
    const std::size_t n = size * count;
    // Checked before appending, so the stored body never passes the limit; exactly 16384 bytes are
    // still accepted.
    if (exchange.body.size() + n > kMaxAnswerBytes) {
        exchange.too_large = true;
        return 0;
    }
    exchange.body.append(data, n);
    return n;
}

}  // namespace

ReportHttpClient::ReportHttpClient(std::unique_ptr<Handle> handle, HttpClientOptions options)
    : handle_(std::move(handle)), options_(std::move(options)) {}
ReportHttpClient::ReportHttpClient(ReportHttpClient&&) noexcept = default;
ReportHttpClient& ReportHttpClient::operator=(ReportHttpClient&&) noexcept = default;
ReportHttpClient::~ReportHttpClient() = default;

DiagnosticsResult<ReportHttpClient> telemetry_http_client(HttpClientOptions options) {
    auto handle = std::make_unique<ReportHttpClient::Handle>();
    handle->easy.reset(curl_easy_init());
    if (!handle->easy) return std::unexpected(DiagnosticsError::Transport);
    return ReportHttpClient(std::move(handle), std::move(options));
}

// "120" and "+120" both give 120; "++5", an empty value and an HTTP date give none. Blanks around
// the number are refused too, so on_header trims them first.
std::optional<std::uint64_t> parse_retry_after(std::string_view value) {
    for (char c : value)
        if (c != '\t' && (c < 0x20 || c > 0x7E)) return std::nullopt;
    if (value.starts_with('+')) value.remove_prefix(1);
    return parse_decimal(value);
}

UploadResult send_report_http(ReportHttpClient& client, std::string_view url, std::string_view body) {
    CURL* c = client.handle().easy.get();
    // Drops the options of the previous send, some of which point to that call's local variables.
    // Open connections survive a reset, so later sends can reuse them.
    curl_easy_reset(c);
    const auto& options = client.options();
    std::unique_ptr<curl_slist, ReportHttpClient::Handle::ListFree> headers(
        curl_slist_append(nullptr, "Content-Type: application/json"));
    // Appending to a non-empty list returns the same head, so `headers` still owns the whole list.
    // On failure the old list is untouched and is freed by its owner.
    if (!headers || !curl_slist_append(headers.get(), "Accept: application/json"))
        return std::unexpected(TransportFailure{"out of memory"});
    const std::string target(url);
    Exchange exchange;
    char error[CURL_ERROR_SIZE] = {};
    // Reports go out over HTTPS only: a plain or redirected address is never
    // contacted, whatever the caller passes.
    curl_easy_setopt(c, CURLOPT_URL, target.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its time limits, which would disturb a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connect_timeout.count()));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(options.total_timeout.count()));
    if (options.ca_file) curl_easy_setopt(c, CURLOPT_CAINFO, options.ca_file->c_str());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // The size must be set before the copy below, or libcurl would measure the body up to its
    // first zero byte. The copy is needed because the temporary string ends with its statement.
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(c, CURLOPT_COPYPOSTFIELDS, std::string(body).c_str());
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxAnswerBytes));
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &on_header);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &exchange);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &on_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &exchange);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);

    const CURLcode done = curl_easy_perform(c);
    // Tested before the curl code, since a callback that stops the transfer shows up there only as
    // a general write error.
    if (exchange.too_large) return std::unexpected(TransportFailure{"the answer is larger than 16384 bytes"});
    if (done != CURLE_OK)
        return std::unexpected(TransportFailure{error[0] != '\0' ? std::string(error) : curl_easy_strerror(done)});
    // An error status such as 503 is still an answer: it is returned with its body and retry time,
    // not as a transport failure.
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    UploadResponse response;
    response.status = static_cast<std::uint16_t>(std::clamp<long>(status, 0, 65535));
    response.retry_after = exchange.retry_after;
    response.body = std::move(exchange.body);
    return response;
}

HttpClientOptions report_client_options() {
    HttpClientOptions options;
    // An empty variable counts as unset and leaves the system's certificates in use.
    if (const char* ca_file = std::getenv("VORLINTH_REPORT_CA_FILE"); ca_file != nullptr && *ca_file != '\0')
        options.ca_file = ca_file;
    return options;
}

}  // namespace vorlinth_diagnostics
