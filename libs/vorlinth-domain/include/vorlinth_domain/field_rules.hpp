#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_domain/validation_error.hpp"

namespace vorlinth_domain {

struct EnvironmentVariable;
struct ProxyConfig;
struct VaultIssuer;

// The labels that `ValidationError::empty` carries for each required text.
namespace labels {
inline constexpr std::string_view kGroupName = "group name";
inline constexpr std::string_view kHostName = "host name";
inline constexpr std::string_view kHostAddress = "host address";
inline constexpr std::string_view kUsername = "username";
inline constexpr std::string_view kProxyUsername = "proxy username";
inline constexpr std::string_view kProxyAddress = "proxy address";
inline constexpr std::string_view kPrivateKeyPath = "private key path";
inline constexpr std::string_view kWindowsHelloKeyName = "Windows Hello key name";
inline constexpr std::string_view kCertificatePath = "certificate path";
inline constexpr std::string_view kForwardTargetHost = "forward target host";
inline constexpr std::string_view kForwardName = "forward name";
inline constexpr std::string_view kForwardBindHost = "forward bind host";
inline constexpr std::string_view kSnippetName = "snippet name";
inline constexpr std::string_view kSnippetPackageName = "snippet package name";
inline constexpr std::string_view kKeyFingerprint = "key fingerprint";
inline constexpr std::string_view kKeyAlgorithm = "key algorithm";
inline constexpr std::string_view kPublicKey = "public key";
inline constexpr std::string_view kIdentityUsername = "identity username";
inline constexpr std::string_view kIdentityName = "identity name";
}  // namespace labels

// Every rule checks in a fixed order and returns the first failure. Rules
// that trim return the trimmed text, which is what records store. A text
// whose bytes are not UTF-8 fails the rule's own character check, or, for a
// plain required text, `InvalidUtf8` with its label.

// Trims; a blank text fails with `Empty` carrying `label` (a static text).
std::expected<std::string, ValidationError> require_non_empty(std::string text, std::string_view label);

// Trims; 1 to 40 characters without controls, else `InvalidTagName`.
std::expected<std::string, ValidationError> validate_tag_name(std::string text);

// More than 32 entries fail with `TooManyTags` before any is looked at; each
// name passes `validate_tag_name`, and a later spelling of a name already kept
// (ignoring ASCII case) is dropped.
std::expected<std::vector<std::string>, ValidationError> normalize_tag_names(std::vector<std::string> names);

// `require_non_empty`, then at most 80 characters and no control character,
// else `InvalidIdentityProfile`.
std::expected<std::string, ValidationError> validate_identity_field(std::string text, std::string_view label);

// Absent stays absent; a given user name passes `validate_identity_field`.
std::expected<std::optional<std::string>, ValidationError> validate_identity_username(
    std::optional<std::string> username);

// Absent or blank gives none; otherwise the trimmed text must be "SHA256:"
// and 43 unpadded Base64 characters, else `InvalidAgentFingerprint`.
std::expected<std::optional<std::string>, ValidationError> normalize_agent_fingerprint(
    std::optional<std::string> fingerprint);

// Name [A-Za-z_][A-Za-z0-9_]{0,63}; value at most 4096 bytes without
// controls. Neither is trimmed. Failure: `InvalidEnvironmentVariable`.
std::expected<void, ValidationError> validate_environment_variable(const EnvironmentVariable& variable);

// At most 64 entries, each valid, no name twice ignoring ASCII case.
std::expected<void, ValidationError> validate_environment(const std::vector<EnvironmentVariable>& variables);

// Port not 0, a given user name not blank, the address not blank. Checks the
// stored texts; replaces nothing.
std::expected<void, ValidationError> validate_proxy_config(const ProxyConfig& proxy);

// Checks a certificate issuer as stored; every failure is `InvalidIdentityProfile`.
std::expected<void, ValidationError> validate_vault_issuer(const VaultIssuer& issuer);

// A host's address as a person types it, checked once trimmed: something a
// connection can use, or the first reason it never could. A host name
// (ASCII letters, digits, "-", "_", ".", "%" and any non-ASCII letter), an
// IPv4 address (four numbers, each 0 to 255) or an IPv6 address, bare or in
// brackets, with or without a zone ("fe80::1%eth0"). White space or a
// control character inside gives `UnsafeHostText`; a port written after it
// ("web:22", "[::1]:22") `AddressWithPort` with that port; anything else
// `InvalidHostAddress`. Blank is `Empty`. Input only: stored hosts are read
// and kept whatever their address, so the load checks do not apply it.
std::expected<void, ValidationError> check_host_address(std::string_view address);

// A host's user name as typed: once trimmed, not blank and without white
// space or a control character inside (`UnsafeHostText` with "username").
std::expected<void, ValidationError> check_host_username(std::string_view username);

// True when the text holds anything but ASCII letters and digits.
bool has_non_alphanumeric_char(std::string_view text);

// CR LF becomes LF, then every remaining CR becomes LF.
std::string normalize_line_endings(std::string text);

// The bounds a serial connection must meet before it is opened.
bool validate_serial_settings(std::string_view port_name, std::uint32_t baud_rate, std::uint64_t open_timeout_ms);

}  // namespace vorlinth_domain
