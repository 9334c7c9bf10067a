#include "vorlinth_diagnostics/privacy_scan.hpp"

#include <arpa/inet.h>

#include <algorithm>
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
// Further words that name a secret, and keys whose value is one.
constexpr std::array<std::string_view, 10> kMoreSecretWords = {
    "secret", "passwd", "pwd=", "pass=", "api_key", "apikey", "api-key", "credential", "access_key", "auth=",
};
// How common tokens begin: JSON web tokens, cloud, forge and chat tokens.
constexpr std::array<std::string_view, 16> kTokenPrefixes = {
    "eyJ",  "AKIA",        "ASIA",   "AIza",  "ghp_",  "gho_",  "ghu_",  "ghs_",
    "ghr_", "github_pat_", "glpat-", "xoxa-", "xoxb-", "xoxp-", "xoxr-", "xoxs-",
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

bool is_ascii_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_ascii_digit(char c) {
    return c >= '0' && c <= '9';
}

// An IPv6 address with a zone ("fe80::1%eth0"), bracketed or not.
bool is_zoned_ipv6(std::string_view word) {
    const auto percent = word.find('%');
    if (percent == std::string_view::npos) return false;
    std::string_view head = word.substr(0, percent);
    if (head.starts_with('[')) head.remove_prefix(1);
    return is_ipv6(head);
}

// A host name of three labels or more ("db01.corp.example.co.uk"), with or
// without a port, whatever its last label: the suffix lists know only a few.
// The last label must look like a top-level domain (two characters or more,
// a letter first), so that version numbers pass.
bool is_multi_label_host(std::string_view word) {
    if (const auto colon = word.rfind(':'); colon != std::string_view::npos && is_signed_port(word.substr(colon + 1)))
        word = word.substr(0, colon);
    if (word.ends_with('.')) word.remove_suffix(1);
    std::size_t labels = 0;
    std::string_view last;
    for (std::size_t start = 0; start <= word.size();) {
        const auto dot = std::min(word.find('.', start), word.size());
        const std::string_view label = word.substr(start, dot - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
        for (const char c : label)
            if (!is_ascii_letter(c) && !is_ascii_digit(c) && c != '-') return false;
        ++labels;
        last = label;
        start = dot + 1;
    }
    return labels >= 3 && last.size() >= 2 && is_ascii_letter(last.front());
}

// The shapes of common secrets: a known token prefix, a long run of hex
// digits (a key or a digest of one), or a long mix of upper- and lower-case
// letters and digits such as Base64 or URL-safe tokens.
bool looks_like_token(std::string_view word) {
    for (auto prefix : kTokenPrefixes)
        if (word.size() >= 16 && word.starts_with(prefix)) return true;
    bool hex = word.size() >= 32;
    bool upper = false, lower = false, digit = false, token_chars = true;
    for (const char c : word) {
        const bool is_hex = is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        hex = hex && is_hex;
        upper = upper || (c >= 'A' && c <= 'Z');
        lower = lower || (c >= 'a' && c <= 'z');
        digit = digit || is_ascii_digit(c);
        token_chars = token_chars && (is_ascii_letter(c) || is_ascii_digit(c) || c == '+' || c == '=' || c == '_' ||
                                      c == '-' || c == '.');
    }
    return hex || (word.size() >= 24 && token_chars && upper && lower && digit);
}

// The forms under which a word may carry an address or a token: itself, out
// of the quotes, brackets or parentheses around it and without a full stop
// after it, and the value of a "key=value" or "key:value" pair.
std::vector<std::string_view> word_forms(std::string_view word) {
    std::vector<std::string_view> forms{word};
    while (!word.empty() && std::string_view("\"'([{<").find(word.front()) != std::string_view::npos)
        word.remove_prefix(1);
    while (!word.empty() && std::string_view("\"')]}>.").find(word.back()) != std::string_view::npos)
        word.remove_suffix(1);
    forms.push_back(word);
    if (const auto equals = word.rfind('='); equals != std::string_view::npos) forms.push_back(word.substr(equals + 1));
    if (const auto colon = word.find(':'); colon != std::string_view::npos && colon > 0) {
        const std::string_view key = word.substr(0, colon);
        if (std::all_of(key.begin(), key.end(), [](char c) { return is_ascii_letter(c) || c == '_'; }))
            forms.push_back(word.substr(colon + 1));
    }
    return forms;
}

// The rules beyond the fixed ones: addresses and host names in any of a
// word's forms, zoned IPv6 addresses, long host names and token shapes.
bool word_hides_address_or_token(std::string_view word) {
    for (std::string_view form : word_forms(word)) {
        if (form.empty()) continue;
        if (word_names_address(form) || is_zoned_ipv6(form) || is_multi_label_host(form) || looks_like_token(form))
            return true;
    }
    return false;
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
    for (auto word : kMoreSecretWords)
        if (lower.find(word) != std::string::npos) return true;
    for (std::string_view word : split_words(text)) {
        while (!word.empty() && (word.front() == ',' || word.front() == ';'))
            word.remove_prefix(1);
        while (!word.empty() && (word.back() == ',' || word.back() == ';'))
            word.remove_suffix(1);
        if (!word.empty() && (word_names_address(word) || word_hides_address_or_token(word))) return true;
    }
    return false;
}

}  // namespace vorlinth_diagnostics
