/*
 * Holds the text side of talking to the certificate issuer, without any network access: it builds
 * the JSON sign request, takes the signed key out of a successful answer, and turns a failed
 * answer's status and body into an IssuerErrorKind. Parsing runs with exceptions off, so a body
 * that is not JSON becomes a Response error in the first case and an empty error text in the
 * second.
 */
#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "vorlinth_ssh/auth/certificate_issuer.hpp"

namespace vorlinth_ssh {
namespace {

using Kind = IssuerErrorKind::Kind;

std::string_view trim(std::string_view text) {
    constexpr std::string_view space = " \t\r\n\v\f";
    auto start = text.find_first_not_of(space);
    if (start == std::string_view::npos) return {};
    return text.substr(start, text.find_last_not_of(space) - start + 1);
}

// Drops control characters (C0, DEL and C1) and keeps at most `limit`
// characters of UTF-8 text.
std::string clean_error_text(std::string_view text, std::size_t limit) {
    std::string out;
    std::size_t count = 0;
    std::size_t i = 0;
    while (i < text.size() && count < limit) {
        auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte alone gives the length of the character. The text comes from strings that
        // nlohmann's parser accepted, and it rejects invalid UTF-8.
        std::size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 4;
        length = std::min(length, text.size() - i);
        std::string_view character = text.substr(i, length);
        i += length;
        bool c0 = lead < 0x20 || lead == 0x7F;
        bool c1 = length == 2 && lead == 0xC2 && static_cast<unsigned char>(character[1]) >= 0x80 &&
                  static_cast<unsigned char>(character[1]) <= 0x9F;
        // A dropped character does not count toward the limit.
        if (c0 || c1) continue;
        out.append(character);
        ++count;
    }
    return out;
}

std::string ascii_lower(std::string text) {
    for (auto& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

std::string issuer_request_body(std::string_view public_key, std::string_view principal, std::string_view ttl) {
    nlohmann::json body = nlohmann::json::object();  // keys come out sorted
    body["cert_type"] = "user";
    body["public_key"] = std::string(trim(public_key));
    // Without a ttl the field is left out rather than sent as an empty string.
    if (!ttl.empty()) body["ttl"] = std::string(ttl);
    body["valid_principals"] = std::string(principal);
    // The replace handler substitutes invalid UTF-8 in the inputs, where the default one would
    // throw.
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The key is expected as the string signed_key inside the object data. A missing level, a wrong
// type and a blank key all give the same Response error.
std::expected<std::string, IssuerErrorKind> read_issuer_response(std::string_view body) {
    auto json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::unexpected(IssuerErrorKind::of(Kind::Response));
    auto data = json.find("data");
    if (data == json.end() || !data->is_object()) return std::unexpected(IssuerErrorKind::of(Kind::Response));
    auto signed_key = data->find("signed_key");
    if (signed_key == data->end() || !signed_key->is_string())
        return std::unexpected(IssuerErrorKind::of(Kind::Response));
    auto text = trim(signed_key->get_ref<const std::string&>());
    if (text.empty()) return std::unexpected(IssuerErrorKind::of(Kind::Response));
    return std::string(text);
}

// Joins and cleans the messages in the body, then lets the status decide. A 400 saying "unknown
// role x" gives Role, a 400 saying "bad ttl" gives Rejected with that text, and a 500 without a
// readable body gives Other with "HTTP 500".
IssuerErrorKind classify_issuer_failure(long status, std::string_view body) {
    std::string joined;
    auto json = nlohmann::json::parse(body, nullptr, false);
    if (!json.is_discarded() && json.is_object()) {
        auto errors = json.find("errors");
        if (errors != json.end() && errors->is_array()) {
            for (const auto& element : *errors) {
                if (!element.is_string()) continue;
                if (!joined.empty()) joined += "; ";
                joined += element.get_ref<const std::string&>();
            }
        }
    }
    std::string text = clean_error_text(joined, issuer_error_text_max_chars);
    // The phrases searched for below are ASCII, so lowering only those letters is enough and
    // leaves multibyte characters intact. The returned errors use the text in its original case.
    std::string lower = ascii_lower(text);
    switch (status) {
        case 400:
            if (lower.find("unknown role") != std::string::npos || lower.find("no handler") != std::string::npos)
                return IssuerErrorKind::of(Kind::Role);
            return IssuerErrorKind::of(Kind::Rejected, text);
        case 401:
        case 403:
            return IssuerErrorKind::of(Kind::Auth);
        case 404:
            return IssuerErrorKind::of(Kind::Role);
        case 408:
        case 504:
            return IssuerErrorKind::of(Kind::Timeout);
        case 422:
            return IssuerErrorKind::of(Kind::Rejected, text);
        default:
            break;
    }
    // Other 503 answers keep their status and text, like the remaining codes.
    if (status == 503 && lower.find("sealed") != std::string::npos)
        return IssuerErrorKind::of(Kind::Other, "vault is sealed");
    if (text.empty()) return IssuerErrorKind::of(Kind::Other, fmt::format("HTTP {}", status));
    return IssuerErrorKind::of(Kind::Other, fmt::format("HTTP {}: {}", status, text));
}

}  // namespace vorlinth_ssh
