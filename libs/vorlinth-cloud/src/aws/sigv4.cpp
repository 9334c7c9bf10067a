/*
 * Signs a GET request for "/" with an empty body by AWS Signature Version 4. The request is
 * written in a canonical form, its hash goes into the string to sign, and that string is
 * authenticated with a key derived from the secret, day, region and service. sign_sigv4 runs these
 * steps and returns the headers to send. The server repeats the calculation, so a difference of
 * one byte in order, escaping or white space gives another signature.
 */
#include "vorlinth_cloud/aws/sigv4.hpp"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <algorithm>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_secrets/secret_buffer.hpp"

namespace vorlinth_cloud::aws {
namespace {

// Views the text's own memory without a copy, so the text must outlive the span. A temporary
// passed within one call expression lives long enough.
std::span<const std::uint8_t> sigv4_bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The header list before signing: host and time first, then the extra
// headers, sorted by name alone (stable, so equal names keep their order).
Pairs sigv4_signed_headers(const SigningInput& input) {
    // Names are taken as given, neither lowered nor trimmed. The scheme wants them in lower case,
    // so extra_headers must already hold them that way.
    Pairs headers{{"host", input.host}, {"x-amz-date", input.request_time}};
    headers.insert(headers.end(), input.extra_headers.begin(), input.extra_headers.end());
    std::stable_sort(headers.begin(), headers.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return headers;
}

// Gives for example "host;x-amz-date". It has to be fed the same sorted list as canonical_headers,
// since the server reads from it which headers to hash and in what order.
std::string sigv4_header_names(const Pairs& sorted) {
    std::string names;
    for (const auto& header : sorted) {
        if (!names.empty()) names += ';';
        names += header.first;
    }
    return names;
}

// The first eight characters of request_time are the day. The same eight go into the signing key
// in sign_sigv4, and the two must agree.
std::string sigv4_scope(const SigningInput& input) {
    return input.request_time.substr(0, 8) + "/" + input.region + "/" + input.service + "/aws4_request";
}

// ASCII white space only: the values are header values, trimmed the way
// the servers trim them.
std::string_view sigv4_trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

}  // namespace

// Works on bytes, so one UTF-8 character can give several escapes, and "/" and space are escaped
// as well: "a b/c" becomes "a%20b%2Fc". The hex digits must be upper case for the signature to
// match.
std::string aws_uri_encode(std::string_view text) {
    constexpr char kSigv4Hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Unsigned, so that a byte from 0x80 up does not become a negative index into the hex
        // digits.
        const auto byte = static_cast<unsigned char>(c);
        if (vorlinth_domain::is_ascii_alphanumeric(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += kSigv4Hex[byte >> 4];
            out += kSigv4Hex[byte & 0x0F];
        }
    }
    return out;
}

std::string canonical_query_string(const Pairs& query) {
    Pairs encoded;
    encoded.reserve(query.size());
    for (const auto& [name, value] : query)
        encoded.emplace_back(aws_uri_encode(name), aws_uri_encode(value));
    // Sorted after escaping, as the scheme orders the escaped names: "{" comes after "a", but its
    // escape "%7B" comes before it.
    std::sort(encoded.begin(), encoded.end());
    std::string out;
    for (const auto& [name, value] : encoded) {
        if (!out.empty()) out += '&';
        out += name;
        out += '=';
        out += value;
    }
    return out;
}

std::string canonical_headers(const Pairs& sorted_headers) {
    std::string out;
    for (const auto& [name, value] : sorted_headers) {
        out += name;
        out += ':';
        out += sigv4_trim(value);
        out += '\n';
    }
    return out;
}

std::string canonical_request(const SigningInput& input) {
    const Pairs headers = sigv4_signed_headers(input);
    std::string out = "GET\n/\n";
    out += canonical_query_string(input.query);
    out += '\n';
    out += canonical_headers(headers);
    // The header block already ends in a newline, so this one makes the empty line that must stand
    // between it and the list of names.
    out += '\n';
    out += sigv4_header_names(headers);
    out += '\n';
    out += kEmptyPayloadHash;
    return out;
}

std::string string_to_sign(const SigningInput& input) {
    std::string out = "AWS4-HMAC-SHA256\n";
    out += input.request_time;
    out += '\n';
    out += sigv4_scope(input);
    out += '\n';
    out += hex_lower(sha256(sigv4_bytes(canonical_request(input))));
    return out;
}

Digest sha256(std::span<const std::uint8_t> data) {
    Digest out{};
    ::SHA256(data.data(), data.size(), out.data());
    return out;
}

Digest hmac_sha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message) {
    // OpenSSL's HMAC hashes a key longer than the block size first, as
    // RFC 2104 prescribes.
    Digest out{};
    // HMAC reports the digest's length here. It is not read, as SHA-256 gives 32 bytes whatever
    // the input.
    unsigned int length = 0;
    ::HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), message.data(), message.size(), out.data(),
           &length);
    return out;
}

// High half of the byte first, with leading zeros kept: 0x0A gives "0a", so a 32-byte digest is 64
// characters.
std::string hex_lower(std::span<const std::uint8_t> bytes) {
    constexpr char kSigv4Lower[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        out += kSigv4Lower[b >> 4];
        out += kSigv4Lower[b & 0x0F];
    }
    return out;
}

// Each HMAC result is the key of the next step, so the order of day, region, service and closing
// word is fixed by the scheme. The result fits that one day, region and service.
Digest sigv4_signing_key(std::string_view secret_access_key, std::string_view date_stamp, std::string_view region,
                         std::string_view service) {
    vorlinth_secrets::SecretBuffer first("AWS4");
    first.append(secret_access_key);
    Digest key = hmac_sha256(first.bytes(), sigv4_bytes(date_stamp));
    key = hmac_sha256(key, sigv4_bytes(region));
    key = hmac_sha256(key, sigv4_bytes(service));
    key = hmac_sha256(key, sigv4_bytes("aws4_request"));
    return key;
}

Pairs sign_sigv4(const SigningInput& input, std::string_view access_key_id, std::string_view secret_access_key) {
    Pairs headers = sigv4_signed_headers(input);
    Digest key = sigv4_signing_key(secret_access_key, input.request_time.substr(0, 8), input.region, input.service);
    const std::string signature = hex_lower(hmac_sha256(key, sigv4_bytes(string_to_sign(input))));
    vorlinth_secrets::wipe(key.data(), key.size());
    std::string authorization = "AWS4-HMAC-SHA256 Credential=";
    authorization += access_key_id;
    authorization += '/';
    authorization += sigv4_scope(input);
    authorization += ", SignedHeaders=";
    authorization += sigv4_header_names(headers);
    authorization += ", Signature=";
    authorization += signature;
    // Added last, after the names were listed: the authorization header carries the signature and
    // cannot be part of what is signed.
    headers.emplace_back("authorization", std::move(authorization));
    return headers;
}

}  // namespace vorlinth_cloud::aws
