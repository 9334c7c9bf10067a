#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vorlinth_cloud/cloud_error.hpp"

namespace vorlinth_cloud {

// "VORLINTH cloud-sync"
inline constexpr std::string_view kProviderUserAgent = "VORLINTH cloud-sync";
// A reply body larger than this fails as Network("body"): a provider list is
// far smaller, and an endless body must not exhaust memory within the
// time-out.
inline constexpr std::size_t kMaxProviderReplyBytes = 32 * 1024 * 1024;

struct ProviderClientOptions {
    // Each whole request, from connecting to the end of the body.
    std::chrono::milliseconds timeout = std::chrono::seconds(15);
    // Extra certificates to trust in place of the system's (a local test
    // server's self-signed one); none means the system's store.
    std::optional<std::filesystem::path> ca_file;
    std::size_t max_body_bytes = kMaxProviderReplyBytes;
    // libcurl "host:port:address:port" rules that send a host's requests to
    // another address while the name stays the TLS and Host name (tests
    // reach a local server under a provider's host name this way).
    std::vector<std::string> connect_to;
};

// The result of one exchange, whatever its status.
struct ProviderReply {
    std::uint16_t status = 0;
    std::string body;
};

using Headers = std::vector<std::pair<std::string, std::string>>;

// One prepared request.
struct ProviderRequest {
    enum class Method : std::uint8_t { Get, Post };
    Method method = Method::Get;
    std::string url;
    Headers headers;
    std::string body;
};

// The blocking HTTPS client of one inventory run. It speaks HTTPS only and
// keeps its connections for the next request. One thread at a time.
class ProviderClient {
public:
    struct Handle;

    explicit ProviderClient(std::unique_ptr<Handle> handle, ProviderClientOptions options);
    ProviderClient(ProviderClient&&) noexcept;
    ProviderClient& operator=(ProviderClient&&) noexcept;
    ~ProviderClient();

    const ProviderClientOptions& options() const { return options_; }
    Handle& handle() { return *handle_; }

private:
    std::unique_ptr<Handle> handle_;
    ProviderClientOptions options_;
};

// The client with the 15-second time-out and the User-Agent
// "VORLINTH cloud-sync"; Network with the client's description when it
// cannot be built.
std::expected<ProviderClient, CloudError> build_provider_client(ProviderClientOptions options = {});

// Sends the request and reads the whole body. A time-out before the status
// and headers have arrived is TimedOut, one while the body is read
// Network("body"); no connection is Network("connect"); any other failure
// (a header that may not be sent included) Network("request").
std::expected<ProviderReply, CloudError> send_provider_request(ProviderClient& client, const ProviderRequest& request);

// GET with the headers in their order, except one named exactly "host".
std::expected<ProviderReply, CloudError> provider_get(ProviderClient& client, std::string_view url,
                                                      const Headers& headers);

// POST of the pairs as an "application/x-www-form-urlencoded" body.
std::expected<ProviderReply, CloudError> provider_post_form(ProviderClient& client, std::string_view url,
                                                            const Headers& pairs);

// RFC 3986 percent-encoding: unreserved characters stay, every other byte
// becomes "%XX" with upper-case digits (a space is "%20", never "+").
std::string percent_encode(std::string_view text);
// "k1=v1&k2=v2", keys and values percent-encoded.
std::string form_body(const Headers& pairs);

}  // namespace vorlinth_cloud
