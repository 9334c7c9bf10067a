#include "vorlinth_cloud/cloud_error.hpp"

#include <fmt/format.h>

#include "vorlinth_domain/debug_form.hpp"

namespace vorlinth_cloud {
namespace {

template <class... Ts>
struct CloudErrorVisit : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
CloudErrorVisit(Ts...) -> CloudErrorVisit<Ts...>;

// " (code)" after a sentence, nothing for an empty code.
std::string code_suffix(const std::string& code) {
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
                return std::string("the access token or the command-line sign-in has expired");
            },
            [](const Configuration& e) { return fmt::format("the cloud settings are incomplete: {}", e.detail); },
            [](const Throttled&) { return std::string("the provider is still limiting requests after five retries"); },
            [](const Network& e) { return fmt::format("the request to the provider failed ({})", e.detail); },
            [](const Provider& e) {
                return e.message.empty() ? fmt::format("the provider answered with error {}", e.code)
                                         : fmt::format("the provider answered with error {}: {}", e.code, e.message);
            },
            [](const UnreadableReply&) { return std::string("the provider's reply could not be read"); },
            [](const TooManyInstances&) { return std::string("the account lists more than 10000 servers"); },
            [](const TimedOut&) { return std::string("the provider did not answer in time"); },
            [](const Cancelled&) { return std::string("the sync was cancelled"); },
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
                return fmt::format("Provider {{ code: {}, message: {} }}", quote(e.code), quote(e.message));
            },
            [](const UnreadableReply&) { return std::string("UnreadableReply"); },
            [](const TooManyInstances&) { return std::string("TooManyInstances"); },
            [](const TimedOut&) { return std::string("TimedOut"); },
            [](const Cancelled&) { return std::string("Cancelled"); },
        },
        value_);
}

}  // namespace vorlinth_cloud
