#include "vorlinth_diagnostics/privacy_scan.hpp"

#include <arpa/inet.h>

#include <array>
#include <span>
#include <string>
#include <vector>

namespace vorlinth_diagnostics {

namespace {

constexpr std::array<std::string_view, 15> kSecretWords = {
    "password", "passphrase", "private_key", "authorization", "bearer",   "cookie",      "session_id",  "token",
    "command",  "banner",     "username",    "terminal",      "host_key", "fingerprint", "session_log",
};
constexpr std::array<std::string_view, 9> kHostSuffixes = {".com",   ".net",      ".org", ".io",   ".dev",
                                                           ".local", ".internal", ".lan", ".cloud"};
constexpr std::array<std::string_view, 5> kHostPortSuffixes = {".com", ".net", ".org", ".internal", ".local"};

// The UTF-8 forms of the non-ASCII white space characters.
constexpr std::array<std::string_view, 19> kWideSpaces = {
    "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006",
    "\u2007", "\u2008", "\u2009", "\u200A", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000",
};

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool ends_with_any(std::string_view text, std::span<const std::string_view> suffixes) {
    for (auto s : suffixes)
        if (text.ends_with(s)) return true;
    return false;
}

// Length of the white space character at `at`, or 0.
std::size_t space_length(std::string_view text, std::size_t at) {
    const char c = text[at];
    if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
    if (static_cast<unsigned char>(c) < 0xC2) return 0;
    for (auto s : kWideSpaces)
        if (text.substr(at, s.size()) == s) return s.size();
    return 0;
}

std::vector<std::string_view> split_words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t start = 0, at = 0;
    while (at < text.size()) {
        if (std::size_t n = space_length(text, at)) {
            if (at > start) words.push_back(text.substr(start, at - start));
            at += n;
            start = at;
        } else {
            ++at;
        }
    }
    if (at > start) words.push_back(text.substr(start, at - start));
    return words;
}

bool is_ipv4(std::string_view text) {
    in_addr out{};
    return inet_pton(AF_INET, std::string(text).c_str(), &out) == 1;
}

bool is_ipv6(std::string_view text) {
    in6_addr out{};
    return inet_pton(AF_INET6, std::string(text).c_str(), &out) == 1;
}

// Decimal digits (leading zeros allowed) worth at most 65535.
bool is_port_number(std::string_view text) {
    if (text.empty()) return false;
    unsigned long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned long>(c - '0');
        if (value > 65535) return false;
    }
    return true;
}

// The host-and-port rule also takes one leading "+".
bool is_signed_port(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    return is_port_number(text);
}

bool is_socket_address(std::string_view word) {
    const auto colon = word.rfind(':');
    if (colon == std::string_view::npos || !is_port_number(word.substr(colon + 1))) return false;
    std::string_view host = word.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') return is_ipv6(host.substr(1, host.size() - 2));
    return is_ipv4(host);
}

bool word_names_address(std::string_view word) {
    if (is_ipv4(word) || is_ipv6(word) || is_socket_address(word)) return true;
    const std::string lower = ascii_lower(word);
    if (ends_with_any(lower, kHostSuffixes)) return true;
    const auto colon = word.rfind(':');
    if (colon == std::string_view::npos || !is_signed_port(word.substr(colon + 1))) return false;
    return ends_with_any(std::string_view(lower).substr(0, colon), kHostPortSuffixes);
}

}  // namespace

bool is_sensitive_text(std::string_view text) {
    // Every forbidden character is ASCII, and ASCII bytes never occur inside
    // a multi-byte UTF-8 sequence, so a byte walk finds exactly the characters.
    for (char c : text)
        if (c == '\0' || c == '\n' || c == '\r' || c == '\x1b' || c == '/' || c == '@' || c == '\\' || c == '`')
            return true;
    if (text.size() >= 2 && text[1] == ':') return true;
    const std::string lower = ascii_lower(text);
    if (lower.find("http:") != std::string::npos || lower.find("https:") != std::string::npos) return true;
    for (auto word : kSecretWords)
        if (lower.find(word) != std::string::npos) return true;
    for (std::string_view word : split_words(text)) {
        while (!word.empty() && (word.front() == ',' || word.front() == ';'))
            word.remove_prefix(1);
        while (!word.empty() && (word.back() == ',' || word.back() == ';'))
            word.remove_suffix(1);
        if (!word.empty() && word_names_address(word)) return true;
    }
    return false;
}

}  // namespace vorlinth_diagnostics
