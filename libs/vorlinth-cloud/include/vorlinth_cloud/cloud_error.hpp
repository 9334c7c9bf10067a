#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace vorlinth_cloud {

// The error of every provider call. Exactly one case.
class CloudError {
public:
    // The provider refused the credentials; the provider's code, may be empty.
    struct InvalidCredentials {
        std::string code;
        friend bool operator==(const InvalidCredentials&, const InvalidCredentials&) = default;
    };
    // The credentials lack a permission.
    struct PermissionDenied {
        std::string code;
        friend bool operator==(const PermissionDenied&, const PermissionDenied&) = default;
    };
    // An access token or a command-line sign-in has expired.
    struct CredentialsExpired {
        friend bool operator==(const CredentialsExpired&, const CredentialsExpired&) = default;
    };
    // A local setting or tool is wrong or missing: "tenant", "subscription",
    // "az-cli-missing", "aws-cli-missing", "not found", or the first line of a
    // command-line tool's error output (at most 200 characters).
    struct Configuration {
        std::string detail;
        friend bool operator==(const Configuration&, const Configuration&) = default;
    };
    // Still throttled after the retries.
    struct Throttled {
        friend bool operator==(const Throttled&, const Throttled&) = default;
    };
    // The request failed before a reply was read: "connect", "request",
    // "body", or the HTTP client's description of a failed build.
    struct Network {
        std::string detail;
        friend bool operator==(const Network&, const Network&) = default;
    };
    // Any other error reply; the message holds at most 300 characters.
    struct Provider {
        std::string code;
        std::string message;
        friend bool operator==(const Provider&, const Provider&) = default;
    };
    // A body that is not the expected JSON, an error reply without a code, or
    // a paging link that cannot be followed.
    struct UnreadableReply {
        friend bool operator==(const UnreadableReply&, const UnreadableReply&) = default;
    };
    // A listing grew past its limit.
    struct TooManyInstances {
        friend bool operator==(const TooManyInstances&, const TooManyInstances&) = default;
    };
    // The client's time-out ran out before the reply, or the run's deadline
    // had passed before an attempt.
    struct TimedOut {
        friend bool operator==(const TimedOut&, const TimedOut&) = default;
    };
    // The run's cancellation flag was set before an attempt.
    struct Cancelled {
        friend bool operator==(const Cancelled&, const Cancelled&) = default;
    };
    // The connection's secret is not in this computer's credential store, so
    // no run started and nothing reached the provider.
    struct SecretMissing {
        friend bool operator==(const SecretMissing&, const SecretMissing&) = default;
    };

    using Value =
        std::variant<InvalidCredentials, PermissionDenied, CredentialsExpired, Configuration, Throttled, Network,
                     Provider, UnreadableReply, TooManyInstances, TimedOut, Cancelled, SecretMissing>;

    template <class Case>
    requires std::is_constructible_v<Value, Case> CloudError(Case value) : value_(std::move(value)) {}

    const Value& value() const { return value_; }
    template <class Case>
    bool is() const {
        return std::holds_alternative<Case>(value_);
    }
    template <class Case>
    const Case* get_if() const {
        return std::get_if<Case>(&value_);
    }

    // English text for logs and as the base of the job's user texts.
    std::string message() const;
    // The case and its data: `Network("body")`, `Provider { code: "x", message: "y" }`.
    std::string debug() const;

    friend bool operator==(const CloudError&, const CloudError&) = default;

    // The error an earlier version kept as a connection's last error: its
    // case, and the detail a user text shows (a configuration problem's, a
    // provider error's code), in no language: "error:network",
    // "error:provider:Throttling". None for any other text (the text the
    // user was told, as connections keep it now).
    static std::optional<CloudError> from_stored_form(std::string_view text);

private:
    Value value_;
};

}  // namespace vorlinth_cloud
