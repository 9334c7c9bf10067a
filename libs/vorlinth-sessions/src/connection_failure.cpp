#include "vorlinth_sessions/connection_failure.hpp"

#include <string_view>

#include "vorlinth_ssh/error_summary.hpp"

namespace vorlinth_sessions {

ConnectionFailure failure_before_connecting(std::string user_text) {
    ConnectionFailure failure;
    failure.message = user_text;
    failure.detail = user_text;
    failure.user_text = std::move(user_text);
    return failure;
}

FailureFlags failure_flags(const vorlinth_ssh::SshError& error) {
    using K = vorlinth_ssh::SshErrorKind;
    const vorlinth_ssh::SshError* inner = &error;
    while (const auto* hop = inner->hop_source())
        inner = hop;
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

}  // namespace vorlinth_sessions
