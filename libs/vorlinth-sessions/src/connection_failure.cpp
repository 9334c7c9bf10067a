#include "vorlinth_sessions/connection_failure.hpp"

#include <string_view>

#include "vorlinth_domain/io_error.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_ssh/error_summary.hpp"

namespace vorlinth_sessions {

ConnectionFailure failure_before_connecting(std::string user_text) {
    ConnectionFailure failure;
    failure.message = user_text;
    failure.detail = user_text;
    failure.user_text = std::move(user_text);
    return failure;
}

namespace {

// The error whose own failure ended a jump chain (the error itself when it
// names no hop).
const vorlinth_ssh::SshError& innermost(const vorlinth_ssh::SshError& error) {
    const vorlinth_ssh::SshError* inner = &error;
    while (const auto* hop = inner->hop_source())
        inner = hop;
    return *inner;
}

}  // namespace

FailureFlags failure_flags(const vorlinth_ssh::SshError& error) {
    using K = vorlinth_ssh::SshErrorKind;
    const vorlinth_ssh::SshError* inner = &innermost(error);
    switch (inner->kind) {
        case K::Timeout:
        case K::AuthenticationTimeout:
        case K::ChannelTimeout:
        case K::Network:
        case K::DnsResolution:
        case K::RemoteShellClosed:
            return {true, false};
        case K::Connection: {
            const std::string_view kind = vorlinth_ssh::describe_ssh_error(*inner).kind;
            return {kind == "dns" || kind == "timeout" || kind == "network", false};
        }
        case K::UnknownHostKey:
            return {false, true};
        default:
            return {};
    }
}

namespace {

// The SSH error itself or the one an I/O error wraps: another error that
// carries an SSH cause (an SFTP failure, say) has judged it already.
const vorlinth_ssh::SshError* connection_ssh_error(vorlinth_domain::ErrorView error) {
    for (std::optional<vorlinth_domain::ErrorView> at = error; at;) {
        if (const auto* ssh = at->get_if<vorlinth_ssh::SshError>()) return ssh;
        if (!at->get_if<vorlinth_domain::IoError>()) break;
        at = at->cause();
    }
    return nullptr;
}

}  // namespace

std::optional<FailedHop> failed_chain_hop(const vorlinth_ssh::SshError& error) {
    std::optional<FailedHop> hop;
    for (const vorlinth_ssh::SshError* at = &error; const auto* source = at->hop_source(); at = source)
        hop = FailedHop{.place = at->hop, .host = at->host, .message = source->message()};
    return hop;
}

FailureFlags failure_flags(vorlinth_domain::ErrorView error) {
    const auto* ssh = connection_ssh_error(error);
    return ssh ? failure_flags(*ssh) : FailureFlags{};
}

ConnectionFailure connection_error_text(vorlinth_domain::ErrorView error) {
    ConnectionFailure failure;
    failure.message = error.message();
    failure.detail =
        failure.message + "\n" + vorlinth_i18n::error_text_or_display(error).render(vorlinth_i18n::UiLanguage::En);
    failure.user_text = vorlinth_i18n::user_error_text(error);
    const FailureFlags flags = failure_flags(error);
    failure.retryable = flags.retryable;
    failure.needs_decision = flags.needs_decision;
    if (const auto* ssh = connection_ssh_error(error)) {
        failure.failed_hop = failed_chain_hop(*ssh);
        failure.user_text_explains = innermost(*ssh).known_hosts_untrusted.has_value();
    }
    return failure;
}

}  // namespace vorlinth_sessions
