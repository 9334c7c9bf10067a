/*
 * Checks the address, mount, role and lifetime of a vault issuer, in that order, and stops at the
 * first that fails. Every failure gives the same identity error, so the caller does not learn
 * which part was wrong.
 */
#include <algorithm>

#include "vorlinth_domain/field_rules.hpp"
#include "vorlinth_domain/limits.hpp"
#include "vorlinth_domain/records/vault_records.hpp"
#include "vorlinth_domain/text.hpp"

namespace vorlinth_domain {

using Kind = ValidationError::Kind;

namespace {

bool is_issuer_path_char(char c) {
    return is_ascii_alphanumeric(c) || c == '-' || c == '.' || c == '/' || c == '_';
}

// The mount and role of an issuer: 1 to 128 bytes of [A-Za-z0-9-./_], no "..",
// no leading "/".
bool is_issuer_path(std::string_view text) {
    // The test for emptiness must stay ahead of front(), which needs at least one character.
    // "pki/int" passes; "/pki" and "a..b" do not.
    return !text.empty() && text.size() <= limits::kIssuerPathMaxBytes &&
           std::all_of(text.begin(), text.end(), is_issuer_path_char) && text.find("..") == std::string_view::npos &&
           text.front() != '/';
}

bool has_white_space_or_control(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const Utf8Step step = next_utf8(text, pos);
        // Bytes that are not valid UTF-8 count as a hit too, so this also serves as the encoding
        // check of the address.
        if (!step.valid || is_white_space(step.scalar) || is_control(step.scalar)) return true;
        pos += step.length;
    }
    return false;
}

}  // namespace

std::expected<void, ValidationError> validate_vault_issuer(const VaultIssuer& issuer) {
    const auto invalid = std::unexpected(ValidationError(Kind::InvalidIdentityProfile));
    const std::string_view address = issuer.address;
    if (!address.starts_with("https://") || address.size() < limits::kIssuerAddressMinBytes ||
        address.size() > limits::kIssuerAddressMaxBytes) {
        return invalid;
    }
    if (has_white_space_or_control(address)) return invalid;
    if (!is_issuer_path(issuer.mount)) return invalid;
    // A role is a single path segment, while a mount may have several.
    if (!is_issuer_path(issuer.role) || issuer.role.find('/') != std::string::npos) return invalid;
    // An empty lifetime passes both tests. "24h" passes as well, but "1.5h" fails on its dot.
    if (issuer.ttl.size() > limits::kIssuerTtlMaxBytes || has_non_alphanumeric_char(issuer.ttl)) return invalid;
    return {};
}

}  // namespace vorlinth_domain
