/*
 * Puts an error from a cloud call into words in two ways, as a plain sentence and as a form that
 * shows the case with its raw details, and rebuilds an error from a stored text. Both text forms
 * visit the variant in value_ with one lambda per case. Reading back goes through a table of names
 * whose positions match the variant's alternatives. A new case therefore needs a lambda in both
 * visits and a name at the same position in the table.
 */
#include "vorlinth_cloud/cloud_error.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <utility>

#include "vorlinth_domain/debug_form.hpp"

namespace vorlinth_cloud {
namespace {

// Joins several lambdas into one object for std::visit. The using line puts their call operators
// into one overload set; without it a call would be ambiguous between the bases. A case with no
// matching lambda fails to compile.
template <class... Ts>
struct CloudErrorVisit : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
CloudErrorVisit(Ts...) -> CloudErrorVisit<Ts...>;

// " (code)" after a sentence, nothing for an empty code.
std::string code_suffix(const std::string& code) {
    // The code "E1" gives " (E1)", with the leading space included so that callers can append it
    // directly.
    return code.empty() ? std::string() : fmt::format(" ({})", code);
}

}  // namespace

std::string CloudError::message() const {
    return std::visit(
        CloudErrorVisit{
            [](const InvalidCredentials& e) { return "the provider refused the credentials" + code_suffix(e.code); },
            [](const PermissionDenied& e) {
                return "the credentials lack a permission the listing needs" + code_suffix(e.code);
            },
            [](const CredentialsExpired&) {
                // std::visit needs the same return type from each lambda, so a bare literal is
                // wrapped in std::string.
                return std::string("the access token or the command-line sign-in has expired");
            },
            [](const Configuration& e) { return fmt::format("the cloud settings are incomplete: {}", e.detail); },
            [](const Throttled&) { return std::string("the provider is still limiting requests after five retries"); },
            [](const Network& e) { return fmt::format("the request to the provider failed ({})", e.detail); },
            [](const Provider& e) {
                // An empty message drops the colon as well: code "E1" alone gives "the provider
                // answered with error E1".
                return e.message.empty() ? fmt::format("the provider answered with error {}", e.code)
                                         : fmt::format("the provider answered with error {}: {}", e.code, e.message);
            },
            [](const UnreadableReply&) { return std::string("the provider's reply could not be read"); },
            [](const TooManyInstances&) { return std::string("the account lists more than 10000 servers"); },
            [](const TimedOut&) { return std::string("the provider did not answer in time"); },
            [](const Cancelled&) { return std::string("the sync was cancelled"); },
            [](const SecretMissing&) {
                return std::string("the connection's secret is not in the credential store; nothing was sent");
            },
        },
        value_);
}

std::string CloudError::debug() const {
    using vorlinth_domain::debug_form::quote;
    return std::visit(
        CloudErrorVisit{
            [](const InvalidCredentials& e) { return fmt::format("InvalidCredentials({})", quote(e.code)); },
            [](const PermissionDenied& e) { return fmt::format("PermissionDenied({})", quote(e.code)); },
            [](const CredentialsExpired&) { return std::string("CredentialsExpired"); },
            [](const Configuration& e) { return fmt::format("Configuration({})", quote(e.detail)); },
            [](const Throttled&) { return std::string("Throttled"); },
            [](const Network& e) { return fmt::format("Network({})", quote(e.detail)); },
            [](const Provider& e) {
                // Doubled braces are how fmt writes one literal brace.
                return fmt::format("Provider {{ code: {}, message: {} }}", quote(e.code), quote(e.message));
            },
            [](const UnreadableReply&) { return std::string("UnreadableReply"); },
            [](const TooManyInstances&) { return std::string("TooManyInstances"); },
            [](const TimedOut&) { return std::string("TimedOut"); },
            [](const Cancelled&) { return std::string("Cancelled"); },
            [](const SecretMissing&) { return std::string("SecretMissing"); },
        },
        value_);
}

namespace {

constexpr std::string_view kStoredPrefix = "error:";
// The name an earlier version kept for each case, in the variant's order.
constexpr std::string_view kStoredNames[] = {
    "invalid-credentials",
    "permission-denied",
    "credentials-expired",
    "configuration",
    "throttled",
    "network",
    "provider",
    "unreadable-reply",
    "too-many-instances",
    "timed-out",
    "cancelled",
    "secret-missing",
};
// Catches a missing or extra name at compile time, but not two names in the wrong order.
static_assert(std::size(kStoredNames) == std::variant_size_v<CloudError::Value>);

// The case at `index` with no detail.
template <std::size_t... Index>
CloudError::Value plain_case(std::size_t index, std::index_sequence<Index...>) {
    // Starts as the first alternative. The fold then compares the run-time index with each
    // compile-time one and assigns only at the match, so index 3 gives an empty Configuration.
    // Both arms end in 0 to give the conditional one type.
    CloudError::Value value;
    ((Index == index ? (value = std::variant_alternative_t<Index, CloudError::Value>{}, 0) : 0), ...);
    return value;
}

}  // namespace

// Only the first colon after the prefix splits, so "error:provider:E1:x" gives a Provider with
// code "E1:x" and an empty message. "error:throttled" is read, while "error:throttled:" is refused
// even though nothing follows the colon.
std::optional<CloudError> CloudError::from_stored_form(std::string_view text) {
    if (!text.starts_with(kStoredPrefix)) return std::nullopt;
    text.remove_prefix(kStoredPrefix.size());
    const std::size_t colon = text.find(':');
    // Without a colon the count is npos, and substr then takes the whole rest as the name.
    const std::string_view name = text.substr(0, colon);
    const std::string detail(colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1));
    const auto found = std::ranges::find(kStoredNames, name);
    if (found == std::end(kStoredNames)) return std::nullopt;
    const auto index = static_cast<std::size_t>(found - std::begin(kStoredNames));
    Value value = plain_case(index, std::make_index_sequence<std::variant_size_v<Value>>{});
    if (auto* configuration = std::get_if<Configuration>(&value)) configuration->detail = detail;
    if (auto* provider = std::get_if<Provider>(&value)) provider->code = detail;
    // Only the two cases with a detail take text after their name.
    if (colon != std::string_view::npos && !std::holds_alternative<Configuration>(value) &&
        !std::holds_alternative<Provider>(value))
        return std::nullopt;
    return CloudError(std::move(value));
}

}  // namespace vorlinth_cloud
