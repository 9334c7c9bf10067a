/*
 * Makes one connection attempt from a request. It first turns the stored jump chain into an
 * ordered list of connect options with their credentials, then hands the whole list to the SSH
 * library. The first credential that cannot be resolved ends the attempt before that hand-over.
 * Vault and SSH failures both leave as CommandError.
 */
#include "run/connect_to_host.hpp"

#include <algorithm>

#include "run/ssh_auth.hpp"
#include "vorlinth_ssh/chain/connect_chain.hpp"

namespace vorlinth_cli {

namespace {

// "--timeout" takes any 64-bit count of seconds; beyond what milliseconds
// hold, the limit is as good as none.
std::chrono::milliseconds connect_limit(std::chrono::seconds timeout) {
    // The conversion rounds down to whole seconds, so turning the limit back into milliseconds
    // cannot overflow. With 64-bit counts the cap is 9223372036854775 s, which is
    // 9223372036854775000 ms.
    constexpr auto most = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::milliseconds::max());
    return std::min(timeout, most);
}

std::expected<vorlinth_ssh::SshConnectOptions, CommandError> with_proxy_password(
    const ConnectionRequest& request, vorlinth_ssh::SshConnectOptions target) {
    // Reads target.host before target is moved from below; the two steps cannot be swapped.
    auto password = resolve_proxy_password(request.vault, request.secrets, target.host);
    if (!password) return std::unexpected(password.error());
    return std::move(target).with_password(std::move(*password));
}

}  // namespace

// For a host behind A and B the chain is A, B, host. The last entry is dropped, A and B are
// resolved from their saved settings, and the host is added again with the request's login, giving
// three targets. An empty chain gives just the destination.
std::expected<std::vector<vorlinth_ssh::SshConnectOptions>, CommandError> connect_targets(
    const ConnectionRequest& request, const HiddenPrompt& ask) {
    auto chain = request.vault.resolve_jump_chain(request.host.id.hyphenated());
    if (!chain) return std::unexpected(CommandError(chain.error()));
    // The chain ends with the host itself, which the request already holds.
    if (!chain->empty()) chain->pop_back();
    std::vector<vorlinth_ssh::SshConnectOptions> targets;
    for (const auto& jump_host : *chain) {
        // A failure at any hop discards the targets gathered so far.
        auto hop = resolve_hop_password(request.vault, request.secrets, jump_host, ask);
        if (!hop) return std::unexpected(hop.error());
        auto target = with_proxy_password(request, std::move(*hop));
        if (!target) return std::unexpected(target.error());
        targets.push_back(std::move(*target));
    }
    // Built from the request and not from the chain's last entry, so the login chosen on the
    // command line is the one used.
    auto destination = with_proxy_password(request, {request.host, request.authentication, std::nullopt});
    if (!destination) return std::unexpected(destination.error());
    targets.push_back(std::move(*destination));
    return targets;
}

// The request is taken by value so that it lives in the coroutine's frame across suspensions. The
// runtime is only referenced and must outlive the awaitable.
asio::awaitable<std::expected<vorlinth_ssh::SshSession, CommandError>> connect_to_host(vorlinth_ssh::Runtime& runtime,
                                                                                       ConnectionRequest request) {
    auto targets = connect_targets(request);
    if (!targets) co_return std::unexpected(targets.error());
    const auto policy =
        request.accept_new_host_key ? vorlinth_ssh::HostKeyPolicy::AcceptNew : vorlinth_ssh::HostKeyPolicy::Strict;
    // Nothing outside the attempt can cancel it; it ends by its time limits.
    auto session = co_await vorlinth_ssh::connect_chain(runtime, std::move(*targets), connect_limit(request.timeout),
                                                        request.known_hosts, vorlinth_ssh::CancellationToken{}, policy);
    if (!session) co_return std::unexpected(CommandError(std::move(session.error())));
    co_return std::move(*session);
}

}  // namespace vorlinth_cli
