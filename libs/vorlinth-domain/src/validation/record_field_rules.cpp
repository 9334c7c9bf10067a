/*
 * Checks environment variables and proxy settings as they stand in a record, without changing
 * them. A list of variables is bounded in size first, then each entry is checked by itself and
 * against those before it. The error kind tells the two levels apart: a bad entry is reported as
 * an invalid variable, a fault of the list as an invalid profile.
 */
#include <algorithm>

#include "vorlinth_domain/field_rules.hpp"
#include "vorlinth_domain/limits.hpp"
#include "vorlinth_domain/records.hpp"
#include "vorlinth_domain/text.hpp"

// The field rules that look at parts of records.
namespace vorlinth_domain {

using Kind = ValidationError::Kind;

namespace {

bool is_environment_name(std::string_view name) {
    if (name.empty() || name.size() > limits::kEnvironmentNameMaxBytes) return false;
    if (!is_ascii_letter(name[0]) && name[0] != '_') return false;
    // Starting at the second character is possible because the empty name has already been turned
    // away.
    return std::all_of(name.begin() + 1, name.end(), [](char c) { return is_ascii_alphanumeric(c) || c == '_'; });
}

}  // namespace

// An empty value passes. The value's limit is in bytes, so non-ASCII text reaches it with fewer
// characters.
std::expected<void, ValidationError> validate_environment_variable(const EnvironmentVariable& variable) {
    if (!is_environment_name(variable.name) || variable.value.size() > limits::kEnvironmentValueMaxBytes ||
        has_control(variable.value) || !is_valid_utf8(variable.value)) {
        return std::unexpected(ValidationError(Kind::InvalidEnvironmentVariable));
    }
    return {};
}

std::expected<void, ValidationError> validate_environment(const std::vector<EnvironmentVariable>& variables) {
    if (variables.size() > limits::kEnvironmentMaxEntries) {
        return std::unexpected(ValidationError(Kind::InvalidEnvironmentProfile));
    }
    for (auto it = variables.begin(); it != variables.end(); ++it) {
        if (auto checked = validate_environment_variable(*it); !checked) return checked;
        // Looks just at the entries before this one, so an entry never meets itself. Case is
        // ignored: "Path" after "PATH" is a repeat.
        const bool repeat = std::any_of(variables.begin(), it, [&](const EnvironmentVariable& earlier) {
            return ascii_iequal(earlier.name, it->name);
        });
        if (repeat) return std::unexpected(ValidationError(Kind::InvalidEnvironmentProfile));
    }
    return {};
}

// A username may be missing but not blank. require_non_empty works on copies here and its trimmed
// result is dropped, so the proxy keeps its text as given.
std::expected<void, ValidationError> validate_proxy_config(const ProxyConfig& proxy) {
    if (proxy.port == 0) return std::unexpected(ValidationError(Kind::InvalidPort));
    if (proxy.username) {
        if (auto checked = require_non_empty(*proxy.username, labels::kProxyUsername); !checked) {
            return std::unexpected(std::move(checked).error());
        }
    }
    if (auto checked = require_non_empty(proxy.address, labels::kProxyAddress); !checked) {
        return std::unexpected(std::move(checked).error());
    }
    return {};
}

}  // namespace vorlinth_domain
