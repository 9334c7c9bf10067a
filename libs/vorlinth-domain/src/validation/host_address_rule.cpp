#include <cstddef>
#include <string_view>

#include "vorlinth_domain/field_rules.hpp"
#include "vorlinth_domain/text.hpp"

namespace vorlinth_domain {
namespace {

using Kind = ValidationError::Kind;

// No name the resolver looks up is longer (DNS names stop at 253).
constexpr std::size_t kHostAddressMaxBytes = 255;
constexpr std::size_t kPortMaxDigits = 5;

// White space or a control character anywhere: a name a person pasted with
// a line in it, or two words.
bool has_unsafe_character(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const auto step = next_utf8(text, pos);
        if (step.valid && (is_white_space(step.scalar) || is_control(step.scalar))) return true;
        pos += step.length;
    }
    return false;
}

bool all_digits(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (!is_ascii_digit(c)) return false;
    return true;
}

bool is_hex_digit(char c) {
    return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Four decimal numbers joined by dots, whatever their values.
bool looks_like_dotted_quad(std::string_view text) {
    std::size_t parts = 0;
    for (std::size_t start = 0;;) {
        const std::size_t dot = text.find('.', start);
        const std::string_view part = text.substr(start, dot == std::string_view::npos ? dot : dot - start);
        if (!all_digits(part)) return false;
        ++parts;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return parts == 4;
}

// Each number of a dotted quad within 0..255 (leading zeros allowed).
bool dotted_quad_in_range(std::string_view text) {
    for (std::size_t start = 0;;) {
        const std::size_t dot = text.find('.', start);
        std::string_view part = text.substr(start, dot == std::string_view::npos ? dot : dot - start);
        while (part.size() > 1 && part.front() == '0')
            part.remove_prefix(1);
        unsigned value = 0;
        if (part.size() > 3) return false;
        for (const char c : part)
            value = value * 10 + static_cast<unsigned>(c - '0');
        if (value > 255) return false;
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

// A host name as the resolver takes it: ASCII letters and digits, "-", "_"
// (which many internal names hold), "." and every non-ASCII character (an
// internationalised name); "%" stays for the tokens of an ssh
// configuration's names ("%h.internal"). A name of four numbers is an IPv4
// address and must be a valid one.
bool is_host_name_or_ipv4(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool allowed = byte >= 0x80 || is_ascii_alphanumeric(c) || c == '-' || c == '.' || c == '_' || c == '%';
        if (!allowed) return false;
    }
    if (looks_like_dotted_quad(text)) return dotted_quad_in_range(text);
    return true;
}

// The groups of one side of "::": each of 1 to 4 hexadecimal digits; the
// last may be an IPv4 address, which counts as two. False on an empty group.
bool count_ipv6_groups(std::string_view side, bool ipv4_allowed, std::size_t& groups) {
    if (side.empty()) return true;
    for (std::size_t start = 0;;) {
        const std::size_t colon = side.find(':', start);
        const std::string_view group = side.substr(start, colon == std::string_view::npos ? colon : colon - start);
        const bool last = colon == std::string_view::npos;
        if (last && ipv4_allowed && group.find('.') != std::string_view::npos) {
            if (!looks_like_dotted_quad(group) || !dotted_quad_in_range(group)) return false;
            groups += 2;
            return true;
        }
        if (group.empty() || group.size() > 4) return false;
        for (const char c : group)
            if (!is_hex_digit(c)) return false;
        ++groups;
        if (last) return true;
        start = colon + 1;
    }
}

// An IPv6 address in its text form, with an optional zone ("%eth0").
bool is_ipv6(std::string_view text) {
    if (const std::size_t percent = text.find('%'); percent != std::string_view::npos) {
        if (percent + 1 == text.size()) return false;
        text = text.substr(0, percent);
    }
    constexpr std::size_t kGroups = 8;
    std::size_t groups = 0;
    const std::size_t gap = text.find("::");
    if (gap == std::string_view::npos) return count_ipv6_groups(text, true, groups) && groups == kGroups;
    const std::string_view before = text.substr(0, gap);
    const std::string_view after = text.substr(gap + 2);
    if (after.find("::") != std::string_view::npos) return false;
    if (!count_ipv6_groups(before, false, groups) || !count_ipv6_groups(after, true, groups)) return false;
    return groups < kGroups;
}

bool is_port_text(std::string_view text) {
    return all_digits(text) && text.size() <= kPortMaxDigits;
}

std::expected<void, ValidationError> invalid_address() {
    return std::unexpected(ValidationError(Kind::InvalidHostAddress));
}

// A bracketed IPv6 address, with perhaps a port after the bracket.
std::expected<void, ValidationError> check_bracketed(std::string_view text) {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos || !is_ipv6(text.substr(1, close - 1))) return invalid_address();
    const std::string_view rest = text.substr(close + 1);
    if (rest.empty()) return {};
    if (rest.front() == ':' && is_port_text(rest.substr(1)))
        return std::unexpected(ValidationError::address_with_port(std::string(rest.substr(1))));
    return invalid_address();
}

}  // namespace

std::expected<void, ValidationError> check_host_address(std::string_view address) {
    const std::string_view text = trim_ws(address);
    if (text.empty()) return std::unexpected(ValidationError::empty(labels::kHostAddress));
    if (!is_valid_utf8(text)) return std::unexpected(ValidationError::invalid_utf8(labels::kHostAddress));
    if (has_unsafe_character(text)) return std::unexpected(ValidationError::unsafe_host_text(labels::kHostAddress));
    if (text.size() > kHostAddressMaxBytes) return invalid_address();
    if (text.front() == '[') return check_bracketed(text);
    if (text.find_first_of("[]") != std::string_view::npos) return invalid_address();
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return is_host_name_or_ipv4(text) ? std::expected<void, ValidationError>{} : invalid_address();
    // One colon is no IPv6 address, which has at least two: a port glued on.
    if (text.find(':', colon + 1) == std::string_view::npos) {
        const std::string_view port = text.substr(colon + 1);
        if (is_port_text(port) && is_host_name_or_ipv4(text.substr(0, colon)))
            return std::unexpected(ValidationError::address_with_port(std::string(port)));
        return invalid_address();
    }
    if (!is_ipv6(text)) return invalid_address();
    return {};
}

std::expected<void, ValidationError> check_host_username(std::string_view username) {
    const std::string_view text = trim_ws(username);
    if (text.empty()) return std::unexpected(ValidationError::empty(labels::kUsername));
    if (!is_valid_utf8(text)) return std::unexpected(ValidationError::invalid_utf8(labels::kUsername));
    if (has_unsafe_character(text)) return std::unexpected(ValidationError::unsafe_host_text(labels::kUsername));
    return {};
}

}  // namespace vorlinth_domain
