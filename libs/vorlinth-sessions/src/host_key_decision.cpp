#include "vorlinth_sessions/host_key_decision.hpp"

namespace vorlinth_sessions {

std::optional<vorlinth_ssh::HostKeyChallenge> host_key_challenge(const vorlinth_ssh::SshError& error) {
    const vorlinth_ssh::SshError* inner = &error;
    while (const auto* hop = inner->hop_source())
        inner = hop;
    if (inner->kind != vorlinth_ssh::SshErrorKind::HostKeyConfirmationRequired || !inner->challenge)
        return std::nullopt;
    return *inner->challenge;
}

std::optional<FailedHop> host_key_jump_hop(const vorlinth_ssh::SshError& error, std::size_t hops) {
    auto hop = failed_chain_hop(error);
    if (!hop || hop->place >= hops) return std::nullopt;
    return hop;
}

asio::awaitable<HostKeyDecision> await_host_key_decision(vorlinth_ssh::CancellationToken cancel,
                                                         OneShotReceiver<bool> reply) {
    auto answer = co_await reply.receive(cancel);
    if (answer) co_return *answer ? HostKeyDecision::Trusted : HostKeyDecision::Declined;
    if (answer.error() == ReplyMissing::SenderDropped) co_return HostKeyDecision::SenderDropped;
    co_return HostKeyDecision::SessionCancelled;
}

}  // namespace vorlinth_sessions
