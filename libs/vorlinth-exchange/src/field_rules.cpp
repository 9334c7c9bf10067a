/*
 * Holds the small parsing and checking rules that importers and exporters share: safe text, ports,
 * hex numbers, credential names, escaped lists, quoted registry values, proxies and jump lists.
 * The functions keep no state. Most report bad input through an empty optional, so the caller
 * decides whether to skip, note or fail.
 */
#include "vorlinth_exchange/field_rules.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "vorlinth_domain/field_rules.hpp"
#include "vorlinth_domain/text.hpp"

namespace vorlinth_exchange {
using namespace vorlinth_domain;

// Empty text is refused, so this also serves as a check for required fields. The limit is
// inclusive and counts characters, not bytes, which is why the encoding is checked before the
// count.
bool is_safe_text_within(std::string_view text, std::size_t max_chars) {
    return !text.empty() && is_valid_utf8(text) && char_count(text) <= max_chars && !has_control(text);
}

std::string export_host_label(const Host& host) {
    std::string label;
    const std::string_view name = host.name;
    for (std::size_t pos = 0; pos < name.size();) {
        const Utf8Step step = next_utf8(name, pos);
        if (!step.valid) {
            for (std::size_t i = 0; i < step.length; ++i)
                label += fmt::format("\\x{{{:02x}}}", static_cast<unsigned char>(name[pos + i]));
        } else if (is_control(step.scalar)) {
            label += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(step.scalar));
        } else {
            label.append(name.substr(pos, step.length));
        }
        pos += step.length;
    }
    return fmt::format("{} ({})", label, host.id.hyphenated());
}

// All or nothing: a single tag that is refused discards the whole list. The length and character
// check runs on the normalized names, as these are what gets stored.
std::optional<std::vector<std::string>> normalize_import_tags(std::vector<std::string> names) {
    auto normalized = normalize_tag_names(std::move(names));
    if (!normalized) return std::nullopt;
    for (const std::string& name : *normalized) {
        if (!is_safe_text_within(name, 256)) return std::nullopt;
    }
    return std::move(*normalized);
}

// Accepts one leading plus and leading zeros, so "+22" and "0022" both give 22. Zero is a valid
// result, and callers that need a real port must refuse it themselves.
std::expected<std::uint16_t, PortParseError> parse_port_number(std::string_view text) {
    if (text.empty()) return std::unexpected(PortParseError::Empty);
    // A lone plus has to be caught before the sign is removed, or the empty rest would be returned
    // as port 0.
    if (text == "+" || text == "-") return std::unexpected(PortParseError::InvalidDigit);
    if (text.front() == '+') text.remove_prefix(1);
    std::uint32_t value = 0;
    for (char c : text) {
        if (!is_ascii_digit(c)) return std::unexpected(PortParseError::InvalidDigit);
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
        // Checked after every digit, so the value cannot outgrow 32 bits however long the text is.
        // For "65536" it goes from 6553 to 65536 and stops there.
        if (value > 65535) return std::unexpected(PortParseError::Overflow);
    }
    return static_cast<std::uint16_t>(value);
}

std::optional<std::uint32_t> parse_eight_hex_digits(std::string_view text) {
    // Eight digits of four bits fill the 32-bit number exactly, so the shift below never loses a
    // bit: "00000016" gives 22.
    if (text.size() != 8) return std::nullopt;
    std::uint32_t number = 0;
    for (char c : text) {
        const char lower = ascii_lower(c);
        std::uint32_t digit = 0;
        if (is_ascii_digit(c)) {
            digit = static_cast<std::uint32_t>(c - '0');
        } else if (lower >= 'a' && lower <= 'f') {
            digit = static_cast<std::uint32_t>(lower - 'a' + 10);
        } else {
            return std::nullopt;
        }
        number = number << 4 | digit;
    }
    return number;
}

// Drops everything but ASCII letters and digits, so "Private Key", "private-key" and "PRIVATE_KEY"
// all become "privatekey".
std::string normalize_field_name(std::string_view name) {
    std::string normalized;
    for (char c : name) {
        if (is_ascii_alphanumeric(c)) normalized += ascii_lower(c);
    }
    return normalized;
}

bool is_credential_field_name(std::string_view name) {
    // Entries must be in normalized form, lower case without separators, or they could never
    // match. The comparison is with the whole name, not a part of it.
    static constexpr std::array<std::string_view, 11> kNames = {
        "token",      "secret",      "apikey",        "password",      "passphrase",        "privatekey",
        "credential", "credentials", "proxypassword", "keypassphrase", "privatekeycontents"};
    return std::find(kNames.begin(), kNames.end(), normalize_field_name(name)) != kNames.end();
}

// With ';' as the separator, "a\;b; c;" gives "a;b" and "c". Pieces are trimmed and empty ones
// dropped, so empty text gives an empty list, while nullopt means a broken escape.
std::optional<std::vector<std::string>> split_escaped_list(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    std::string current;
    const auto finish = [&] {
        std::string_view trimmed = trim_ws(current);
        if (!trimmed.empty()) pieces.emplace_back(trimmed);
        current.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\') {
            // A backslash may only stand before the separator or another backslash; before
            // anything else, or at the end, the whole text is refused.
            if (i + 1 == text.size() || (text[i + 1] != separator && text[i + 1] != '\\')) return std::nullopt;
            current += text[++i];
        } else if (c == separator) {
            finish();
        } else {
            current += c;
        }
    }
    finish();
    return pieces;
}

// Returns the unescaped value and whatever follows the closing quote, so the caller can go on
// parsing: "\"a\\\\b\"=x" as a C++ literal gives a\b and =x. The second part is a view into the
// input and must not outlive it.
std::optional<std::pair<std::string, std::string_view>> parse_quoted_registry_value(std::string_view text) {
    if (text.empty() || text.front() != '"') return std::nullopt;
    std::string value;
    std::size_t i = 1;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"') return std::pair{std::move(value), text.substr(i + 1)};
        if (c == '\\') {
            if (i + 1 == text.size() || (text[i + 1] != '"' && text[i + 1] != '\\')) return std::nullopt;
            value += text[i + 1];
            i += 2;
            continue;
        }
        const Utf8Step step = next_utf8(text, i);
        if (step.valid && is_control(step.scalar)) return std::nullopt;
        value.append(text.substr(i, step.length));
        i += step.length;
    }
    // The text ended without a closing quote.
    return std::nullopt;
}

std::optional<ProxyConfig> proxy_from_putty_values(std::optional<std::string> username, std::uint32_t method,
                                                   std::string host, std::uint16_t port) {
    // Every method other than 2 is taken as HTTP CONNECT, so the caller has to sort out values
    // that mean something else before calling.
    const ProxyKind kind = method == 2 ? ProxyKind::Socks5 : ProxyKind::HttpConnect;
    auto proxy = ProxyConfig::create(kind, std::move(host), port, std::move(username));
    if (!proxy) return std::nullopt;
    return std::move(*proxy);
}

std::optional<ProxyConfig> proxy_from_csv_columns(const std::vector<std::string>& record,
                                                  std::optional<std::size_t> port_column,
                                                  std::optional<std::size_t> host_column,
                                                  std::optional<std::size_t> user_column, ProxyKind kind) {
    const auto cell = [&](std::size_t index) {
        return index < record.size() ? trim_ws(record[index]) : std::string_view{};
    };
    // The port decides whether there is a proxy at all: without a port column, or with a blank or
    // unreadable port, the result is nullopt whatever the host says.
    if (!port_column) return std::nullopt;
    const std::string_view port_text = cell(*port_column);
    if (port_text.empty()) return std::nullopt;
    const auto port = parse_port_number(port_text);
    if (!port) return std::nullopt;
    // A missing host column is passed on as an empty host, which leaves the verdict to
    // ProxyConfig::create.
    std::string host = host_column ? std::string(cell(*host_column)) : std::string();
    std::optional<std::string> user;
    // A blank user becomes an absent one, not an empty name.
    if (user_column && !cell(*user_column).empty()) user = std::string(cell(*user_column));
    auto proxy = ProxyConfig::create(kind, std::move(host), *port, std::move(user));
    if (!proxy) return std::nullopt;
    return std::move(*proxy);
}

// Blank only decides presence; a value that is kept is returned untrimmed.
std::optional<std::string> non_blank_value(std::optional<std::string> text) {
    if (!text || trim_ws(*text).empty()) return std::nullopt;
    return text;
}

// Only the exact lower-case word counts, so "None" or " none" is kept as a value.
std::optional<std::string> none_as_absent(std::optional<std::string> text) {
    if (text && *text == "none") return std::nullopt;
    return text;
}

std::vector<std::string> split_jump_list(std::string_view text) {
    std::vector<std::string> hops;
    std::size_t start = 0;
    while (start <= text.size()) {
        // Clamping to the size matters for the last hop: npos plus one would wrap to 0 and restart
        // the loop for ever. For "a,b" the start goes 0, 2, 4, and 4 is past the size of 3.
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view hop = trim_ws(text.substr(start, comma - start));
        // Empty pieces and "none" are dropped, so "a, none,,b" gives a and b in their order.
        if (!hop.empty() && hop != "none") hops.emplace_back(hop);
        start = comma + 1;
    }
    return hops;
}

}  // namespace vorlinth_exchange
