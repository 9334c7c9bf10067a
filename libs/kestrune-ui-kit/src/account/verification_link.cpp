#include "kestrune_ui_kit/account/verification_link.hpp"

#include <curl/curl.h>

#include <memory>

namespace kestrune_ui_kit::account {
namespace {

struct VerificationUrlFree {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using VerificationUrl = std::unique_ptr<CURLU, VerificationUrlFree>;

// A part of the parsed URL; none when the URL has no such part.
std::optional<std::string> verification_part(CURLU* url, CURLUPart part, unsigned flags = 0) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK || text == nullptr) return std::nullopt;
    std::string out(text);
    curl_free(text);
    return out;
}

// Browsers read an address with the blanks and control bytes around it, and
// the tabs and line breaks inside it, taken out; the service's text is
// read the same way so that the link checked is the link opened.
std::string verification_prepass(std::string_view text) {
    const auto edge = [](char ch) { return static_cast<unsigned char>(ch) <= 0x20; };
    while (!text.empty() && edge(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && edge(text.back()))
        text.remove_suffix(1);
    std::string out;
    bool before_query = true;
    for (const char ch : text) {
        if (ch == '\t' || ch == '\n' || ch == '\r') continue;
        if (ch == '?' || ch == '#') before_query = false;
        // Before the query a backslash reads as a slash in an https address.
        out.push_back(before_query && ch == '\\' ? '/' : ch);
    }
    return out;
}

struct VerificationOrigin {
    std::string scheme;
    std::string host;
    std::string port;  // empty for the scheme's default
    bool operator==(const VerificationOrigin&) const = default;
};

// Parses an https address with its host in lower case and its default port
// dropped; none when curl refuses it.
VerificationUrl verification_parse(std::string_view text) {
    VerificationUrl url(curl_url());
    if (!url) return nullptr;
    const std::string cleaned = verification_prepass(text);
    if (curl_url_set(url.get(), CURLUPART_URL, cleaned.c_str(), 0) != CURLUE_OK) return nullptr;
    auto host = verification_part(url.get(), CURLUPART_HOST);
    if (!host) return nullptr;
    for (char& ch : *host)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    if (curl_url_set(url.get(), CURLUPART_HOST, host->c_str(), 0) != CURLUE_OK) return nullptr;
    const auto scheme = verification_part(url.get(), CURLUPART_SCHEME);
    const auto port = verification_part(url.get(), CURLUPART_PORT);
    if (scheme && port && *scheme == "https" && *port == "443") curl_url_set(url.get(), CURLUPART_PORT, nullptr, 0);
    // An empty user part ("https://@host") names no one and is not written.
    const auto user = verification_part(url.get(), CURLUPART_USER);
    const auto password = verification_part(url.get(), CURLUPART_PASSWORD);
    if (user.value_or("").empty() && password.value_or("").empty()) {
        curl_url_set(url.get(), CURLUPART_USER, nullptr, 0);
        curl_url_set(url.get(), CURLUPART_PASSWORD, nullptr, 0);
    }
    return url;
}

std::optional<VerificationOrigin> verification_origin(CURLU* url) {
    auto scheme = verification_part(url, CURLUPART_SCHEME);
    auto host = verification_part(url, CURLUPART_HOST);
    if (!scheme || !host) return std::nullopt;
    return VerificationOrigin{std::move(*scheme), std::move(*host),
                              verification_part(url, CURLUPART_PORT).value_or(std::string())};
}

bool verification_query_holds(std::string_view query, std::string_view user_code) {
    while (true) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const auto eq = pair.find('=');
        const std::string_view name = pair.substr(0, eq);
        const std::string_view value = eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
        if (!pair.empty() && form_decode(name) == "user_code" && form_decode(value) == user_code) return true;
        if (amp == std::string_view::npos) return false;
        query.remove_prefix(amp + 1);
    }
}

}  // namespace

std::string form_encode(std::string_view text) {
    constexpr std::string_view hex = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        const bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '*' ||
                           b == '-' || b == '.' || b == '_';
        if (plain) {
            out.push_back(ch);
        } else if (b == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(hex[b >> 4]);
            out.push_back(hex[b & 15]);
        }
    }
    return out;
}

std::string form_decode(std::string_view text) {
    const auto digit = [](char ch) -> int {
        if (ch >= '0' && ch <= '9') return ch - '0';
        if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
        if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '+') {
            out.push_back(' ');
        } else if (ch == '%' && i + 2 < text.size() && digit(text[i + 1]) >= 0 && digit(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(digit(text[i + 1]) * 16 + digit(text[i + 2])));
            i += 2;
        } else {
            out.push_back(ch);
        }
    }
    return out;
}

std::optional<std::string> verification_link(std::string_view base_address, std::optional<std::string_view> complete,
                                             std::string_view uri, std::string_view user_code) {
    const VerificationUrl base = verification_parse(base_address);
    const VerificationUrl url = verification_parse(complete.value_or(uri));
    if (!base || !url) return std::nullopt;
    const auto origin = verification_origin(url.get());
    if (!origin || origin != verification_origin(base.get())) return std::nullopt;
    if (!verification_part(url.get(), CURLUPART_USER).value_or("").empty() ||
        !verification_part(url.get(), CURLUPART_PASSWORD).value_or("").empty())
        return std::nullopt;
    if (verification_part(url.get(), CURLUPART_PATH) != "/device") return std::nullopt;
    std::string query = verification_part(url.get(), CURLUPART_QUERY).value_or(std::string());
    if (!complete) {
        if (!query.empty()) query += "&";
        query += "user_code=" + form_encode(user_code);
    }
    if (!verification_query_holds(query, user_code)) return std::nullopt;
    // The query goes into the text as built: curl would write the escapes
    // of a query it is given in small letters.
    if (curl_url_set(url.get(), CURLUPART_QUERY, nullptr, 0) != CURLUE_OK) return std::nullopt;
    auto text = verification_part(url.get(), CURLUPART_URL);
    if (!text) return std::nullopt;
    const auto fragment = text->find('#');
    text->insert(fragment == std::string::npos ? text->size() : fragment, "?" + query);
    return text;
}

}  // namespace kestrune_ui_kit::account
