#include "vorlinth_sessions/host_key_decision.hpp"

#include <utility>

#include "vorlinth_ssh/chain/connect_chain.hpp"
#include "vorlinth_ssh/host_key_check.hpp"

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

asio::awaitable<HostKeyConnectOutcome> connect_asking_host_keys(vorlinth_ssh::Runtime& runtime,
                                                                const std::vector<ConnectTarget>& targets,
                                                                std::chrono::milliseconds time_limit,
                                                                const std::filesystem::path& known_hosts,
                                                                const vorlinth_ssh::CancellationToken& cancel,
                                                                const HostKeyAsker& ask) {
    while (true) {
        auto session = co_await vorlinth_ssh::connect_chain(runtime, copy_connect_targets(targets), time_limit,
                                                            known_hosts, cancel, vorlinth_ssh::HostKeyPolicy::Confirm);
        if (session) co_return host_key_connect::Connected{std::move(*session)};
        auto challenge = host_key_challenge(session.error());
        if (!challenge) co_return host_key_connect::Failed{std::move(session.error())};
        auto [reply, answer] = oneshot<bool>();
        session_events::HostKeyPrompt prompt{*challenge, std::move(reply)};
        if (auto hop = host_key_jump_hop(session.error(), targets.size())) {
            prompt.host_name = std::move(hop->host);
            prompt.place = hop->place;
        }
        ask(std::move(prompt));
        const auto decision = co_await await_host_key_decision(cancel, std::move(answer));
        if (cancel.is_cancelled()) co_return host_key_connect::Stopped{};
        if (decision == HostKeyDecision::Declined) co_return host_key_connect::Declined{};
        if (decision != HostKeyDecision::Trusted) co_return host_key_connect::Stopped{};
        // The worker's own copy is what gets recorded: the screen's may have
        // gone with its question.
        if (auto confirmed = vorlinth_ssh::confirm_host_key(*challenge); !confirmed)
            co_return host_key_connect::Failed{std::move(confirmed.error())};
    }
}

}  // namespace vorlinth_sessions
