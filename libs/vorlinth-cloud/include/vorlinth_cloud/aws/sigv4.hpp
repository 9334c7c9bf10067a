#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// AWS Signature Version 4 ("AWS4-HMAC-SHA256") for the one request shape the
// EC2 client sends: a GET of "/" with every parameter in the query string and
// no body. Pure functions; nothing is cached, the key is derived per request.
namespace vorlinth_cloud::aws {

using Pairs = std::vector<std::pair<std::string, std::string>>;
using Digest = std::array<std::uint8_t, 32>;

struct SigningInput {
    std::string host;
    std::string region;
    std::string service = "ec2";
    // Parameters in any order; they are signed (and sent) sorted.
    Pairs query;
    // Header names already in lower case ("x-amz-security-token").
    Pairs extra_headers;
    // "%Y%m%dT%H%M%SZ" in UTC, from one reading of the clock.
    std::string request_time;
};

// "e3b0c442...b855": the SHA-256 of empty input, the payload hash of every
// request.
inline constexpr std::string_view kEmptyPayloadHash =
    "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

// Unreserved bytes stay, every other byte becomes "%XX" (upper case).
std::string aws_uri_encode(std::string_view text);
// Encoded pairs sorted by name, then value, joined as "n=v&n=v". The same
// text is the query part of the request URL.
std::string canonical_query_string(const Pairs& query);
// "name:value\n" per header of the sorted list, values trimmed at both ends.
std::string canonical_headers(const Pairs& sorted_headers);
std::string canonical_request(const SigningInput& input);
std::string string_to_sign(const SigningInput& input);

Digest sha256(std::span<const std::uint8_t> data);
Digest hmac_sha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message);
std::string hex_lower(std::span<const std::uint8_t> bytes);
Digest sigv4_signing_key(std::string_view secret_access_key, std::string_view date_stamp, std::string_view region,
                         std::string_view service);

// The headers to send: the sorted signed ones ("host", "x-amz-date", the
// extra ones), then "authorization".
Pairs sign_sigv4(const SigningInput& input, std::string_view access_key_id, std::string_view secret_access_key);

}  // namespace vorlinth_cloud::aws
