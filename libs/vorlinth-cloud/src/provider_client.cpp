#include "vorlinth_cloud/provider_client.hpp"

#include <curl/curl.h>

#include <algorithm>

namespace vorlinth_cloud {

struct ProviderClient::Handle {
    struct EasyFree {
        void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
    };
    std::unique_ptr<CURL, EasyFree> easy;
};

namespace {

struct HeaderListFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, HeaderListFree>;

// What one exchange collects while libcurl runs. `headers_done` tells a
// time-out while the status and headers were awaited from one during the
// body, which the caller treats differently.
struct ProviderExchange {
    std::string body;
    std::size_t max_body = 0;
    bool headers_done = false;
    bool too_large = false;
    long status_line_code = 0;
};

std::size_t on_provider_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto& exchange = *static_cast<ProviderExchange*>(user);
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        // A new answer; an interim 1xx one is followed by the real one.
        exchange.status_line_code = 0;
        const auto space = line.find(' ');
        if (space != std::string_view::npos) {
            for (std::size_t i = space + 1; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
                exchange.status_line_code = exchange.status_line_code * 10 + (line[i] - '0');
        }
    } else if (line == "\r\n" || line == "\n") {
        if (exchange.status_line_code >= 200) exchange.headers_done = true;
    }
    return size * count;
}

std::size_t on_provider_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto& exchange = *static_cast<ProviderExchange*>(user);
    const std::size_t n = size * count;
    // The headers have surely ended once body bytes arrive (also for an
    // answer whose end of headers the callback did not see, as HTTP/2's).
    exchange.headers_done = true;
    if (n > exchange.max_body - std::min(exchange.max_body, exchange.body.size())) {
        exchange.too_large = true;
        return 0;  // ends the transfer
    }
    exchange.body.append(data, n);
    return n;
}

constexpr bool is_header_name_char(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// A header name is a token and a value holds no line break, NUL or other
// control byte but tab: anything else could end the header early and add
// one of its own, so it is refused before anything is sent.
bool header_allowed(std::string_view name, std::string_view value) {
    if (name.empty() || !std::all_of(name.begin(), name.end(), is_header_name_char)) return false;
    return std::none_of(value.begin(), value.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && c != '\t') || u == 0x7F;
    });
}

bool is_connect_failure(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
            return true;
        default:
            return false;
    }
}

}  // namespace

ProviderClient::ProviderClient(std::unique_ptr<Handle> handle, ProviderClientOptions options)
    : handle_(std::move(handle)), options_(std::move(options)) {}
ProviderClient::ProviderClient(ProviderClient&&) noexcept = default;
ProviderClient& ProviderClient::operator=(ProviderClient&&) noexcept = default;
ProviderClient::~ProviderClient() = default;

std::expected<ProviderClient, CloudError> build_provider_client(ProviderClientOptions options) {
    auto handle = std::make_unique<ProviderClient::Handle>();
    handle->easy.reset(curl_easy_init());
    if (!handle->easy) return std::unexpected(CloudError::Network{"the HTTP client could not be initialised"});
    if (options.ca_file && !std::filesystem::is_regular_file(*options.ca_file))
        return std::unexpected(CloudError::Network{"the certificate file to trust cannot be read"});
    return ProviderClient(std::move(handle), std::move(options));
}

std::expected<ProviderReply, CloudError> send_provider_request(ProviderClient& client, const ProviderRequest& request) {
    HeaderList headers;
    for (const auto& [name, value] : request.headers) {
        if (!header_allowed(name, value)) return std::unexpected(CloudError::Network{"request"});
        // "Name;" is libcurl's way to send a header with an empty value;
        // "Name:" would remove the header instead.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
        if (grown == nullptr) return std::unexpected(CloudError::Network{"request"});
        headers.release();
        headers.reset(grown);
    }
    const auto& options = client.options();
    CURL* c = client.handle().easy.get();
    curl_easy_reset(c);
    ProviderExchange exchange;
    exchange.max_body = options.max_body_bytes;
    const std::string url = request.url;
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    // Provider APIs are HTTPS; a base address set to another scheme must not
    // carry a bearer token in the clear.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeout.count()));
    curl_easy_setopt(c, CURLOPT_USERAGENT, std::string(kProviderUserAgent).c_str());
    if (options.ca_file) curl_easy_setopt(c, CURLOPT_CAINFO, options.ca_file->c_str());
    HeaderList connect_to;
    for (const auto& rule : options.connect_to) {
        curl_slist* grown = curl_slist_append(connect_to.get(), rule.c_str());
        if (grown == nullptr) return std::unexpected(CloudError::Network{"request"});
        connect_to.release();
        connect_to.reset(grown);
    }
    if (connect_to) curl_easy_setopt(c, CURLOPT_CONNECT_TO, connect_to.get());
    if (headers) curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    if (request.method == ProviderRequest::Method::Post) {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.data());
    } else {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &on_provider_header);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &exchange);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &on_provider_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &exchange);

    const CURLcode done = curl_easy_perform(c);
    // Nothing of the request (its token) stays in the handle's options.
    curl_easy_reset(c);
    if (exchange.too_large) return std::unexpected(CloudError::Network{"body"});
    if (done != CURLE_OK) {
        if (done == CURLE_OPERATION_TIMEDOUT)
            return exchange.headers_done ? std::unexpected(CloudError(CloudError::Network{"body"}))
                                         : std::unexpected(CloudError(CloudError::TimedOut{}));
        if (exchange.headers_done) return std::unexpected(CloudError::Network{"body"});
        if (is_connect_failure(done)) return std::unexpected(CloudError::Network{"connect"});
        return std::unexpected(CloudError::Network{"request"});
    }
    long status = exchange.status_line_code;
    ProviderReply reply;
    reply.status = static_cast<std::uint16_t>(std::clamp<long>(status, 0, 65535));
    reply.body = std::move(exchange.body);
    return reply;
}

std::expected<ProviderReply, CloudError> provider_get(ProviderClient& client, std::string_view url,
                                                      const Headers& headers) {
    ProviderRequest request;
    request.method = ProviderRequest::Method::Get;
    request.url = std::string(url);
    for (const auto& header : headers)
        if (header.first != "host") request.headers.push_back(header);
    return send_provider_request(client, request);
}

std::expected<ProviderReply, CloudError> provider_post_form(ProviderClient& client, std::string_view url,
                                                            const Headers& pairs) {
    ProviderRequest request;
    request.method = ProviderRequest::Method::Post;
    request.url = std::string(url);
    request.headers.emplace_back("content-type", "application/x-www-form-urlencoded");
    request.body = form_body(pairs);
    return send_provider_request(client, request);
}

}  // namespace vorlinth_cloud
