#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vorlinth_domain/records.hpp"

// The small field checks and parsers that every format shares.
namespace vorlinth_exchange {

// Not empty, at most `max_chars` Unicode scalar values, no control character
// (U+0000 to U+001F, U+007F to U+009F).
bool is_safe_text_within(std::string_view text, std::size_t max_chars);

// The domain's tag normalisation, then each name at most 256 characters and
// free of control characters; none when anything fails.
std::optional<std::vector<std::string>> normalize_import_tags(std::vector<std::string> names);

// How an export names a host it cannot write: its name, with control
// characters (and bytes that are not UTF-8) escaped as "\u{1b}" and
// "\x{ff}", since the name may be what is unsafe, and its id.
std::string export_host_label(const vorlinth_domain::Host& host);

enum class PortParseError : std::uint8_t { Empty, InvalidDigit, Overflow };
// Decimal 0 to 65535 with one optional leading "+"; nothing is trimmed.
std::expected<std::uint16_t, PortParseError> parse_port_number(std::string_view text);

// Only the ASCII letters and digits of a foreign header or setting name, in
// lower case ("[SSH2] Port" becomes "ssh2port").
std::string normalize_field_name(std::string_view name);

// Exactly eight hexadecimal digits (either letter case), as registry exports
// and SecureCRT write a 32-bit number; none for anything else.
std::optional<std::uint32_t> parse_eight_hex_digits(std::string_view text);

// True for a header or setting name that carries a secret, compared after
// `normalize_field_name`.
bool is_credential_field_name(std::string_view name);

// Splits at unescaped `separator`; "\<separator>" and "\\" stand for the
// character itself, any other backslash makes the result none. Pieces are
// trimmed and empty ones dropped.
std::optional<std::vector<std::string>> split_escaped_list(std::string_view text, char separator);

// A double-quoted registry value at the start of `text` ("\"" and "\\" the
// only escapes, no control characters): the value and what follows the
// closing quote.
std::optional<std::pair<std::string, std::string_view>> parse_quoted_registry_value(std::string_view text);

// The upstream proxy of a PuTTY session: SOCKS5 for method code 2, else HTTP
// CONNECT; none when the domain refuses it.
std::optional<vorlinth_domain::ProxyConfig> proxy_from_putty_values(std::optional<std::string> username,
                                                                    std::uint32_t method, std::string host,
                                                                    std::uint16_t port);

// An upstream proxy from three optional columns of one CSV record (a cell
// beyond the record's end reads as empty); none when the port is missing or
// bad or the domain refuses it.
std::optional<vorlinth_domain::ProxyConfig> proxy_from_csv_columns(const std::vector<std::string>& record,
                                                                   std::optional<std::size_t> port_column,
                                                                   std::optional<std::size_t> host_column,
                                                                   std::optional<std::size_t> user_column,
                                                                   vorlinth_domain::ProxyKind kind);

// None for an optional text that is empty or only Unicode white space; any
// other text comes back untrimmed.
std::optional<std::string> non_blank_value(std::optional<std::string> text);
// None for exactly "none" (lower case, nothing around it); anything else
// comes back unchanged.
std::optional<std::string> none_as_absent(std::optional<std::string> text);
// A comma-separated jump-host list: pieces trimmed, empty ones and those that
// are exactly "none" dropped. Only the comma separates.
std::vector<std::string> split_jump_list(std::string_view text);

}  // namespace vorlinth_exchange
