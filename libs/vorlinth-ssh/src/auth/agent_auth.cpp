/*
 * Logs in with keys held by an SSH agent: connects, lists the identities, filters them by the
 * request's fingerprint and security-key rule, and hands what is left to the session in one call.
 * The automatic backend runs that sequence against the OpenSSH agent and, unless it authenticated,
 * again against Pageant, then merges the two results into one.
 */
#include "vorlinth_ssh/auth/agent_auth.hpp"

#include "log.hpp"

namespace vorlinth_ssh {

std::expected<AuthOutcome, SshError> authenticate_with_agent(AgentLoginSession& session,
                                                             const AgentLoginRequest& request,
                                                             const AgentEndpoints& endpoints) {
    auto agent = connect_agent_with_timeout(request.backend, endpoints);
    if (!agent) return std::unexpected(agent.error());
    auto identities = agent->list_identities();
    if (!identities) return std::unexpected(SshError::of(SshErrorKind::AgentSigning, identities.error()));
    if (identities->empty()) {
        return std::unexpected(SshError::of(request.security_key_only ? SshErrorKind::AgentNoSecurityKeys
                                                                      : SshErrorKind::AgentNoIdentities));
    }

    // Tells a configured key the agent does not hold from one it holds but the security-key rule
    // turns down.
    bool configured_found = false;
    std::vector<AgentIdentity> usable;
    for (auto& identity : *identities) {
        auto summary = summarize_agent_identity(identity);
        if (request.identity_fingerprint && *request.identity_fingerprint != summary.fingerprint) continue;
        configured_found = true;
        if (request.security_key_only && !summary.security_key) {
            // A key the request names ends the login with its own error; without a configured
            // fingerprint, a plain key is just passed over.
            if (request.identity_fingerprint)
                return std::unexpected(SshError::of(SshErrorKind::AgentIdentityNotSecurityKey, summary.fingerprint));
            continue;
        }
        detail::logger()->debug("offering agent identity {} ({})", summary.fingerprint, identity.algorithm());
        usable.push_back(std::move(identity));
    }
    if (request.identity_fingerprint && !configured_found)
        return std::unexpected(SshError::of(SshErrorKind::AgentIdentityNotFound, *request.identity_fingerprint));
    // The agent's list was not empty and a configured key was found, so only the security-key rule
    // can have emptied this one.
    if (usable.empty()) return std::unexpected(SshError::of(SshErrorKind::AgentNoSecurityKeys));
    // The offers themselves go in one pass, in the agent's order: libssh
    // walks the list it is shown and stops at the first acceptance or failure.
    return session.offer_identities(request.user, *agent, usable);
}

std::expected<AuthOutcome, SshError> merge_automatic_agent_results(std::expected<AuthOutcome, SshError> openssh,
                                                                   std::expected<AuthOutcome, SshError> pageant) {
    // Pageant's outcome comes first because it is the later attempt, even when it is not
    // authenticated. If OpenSSH ended unauthenticated and Pageant was unavailable, the OpenSSH
    // outcome is returned.
    if (pageant) return pageant;
    if (openssh) return openssh;
    bool openssh_unavailable = openssh.error().kind == SshErrorKind::AgentUnavailable;
    bool pageant_unavailable = pageant.error().kind == SshErrorKind::AgentUnavailable;
    // Of two errors, the one from an agent that was reached says more than an unavailable one.
    // When both or neither were unavailable, the two messages are joined.
    if (openssh_unavailable && !pageant_unavailable) return pageant;
    if (!openssh_unavailable && pageant_unavailable) return openssh;
    return std::unexpected(SshError::agent_unavailable(
        std::string(agent_backend_label(SshAgentBackend::Auto)),
        "OpenSSH agent: " + openssh.error().message() + "; Pageant: " + pageant.error().message()));
}

std::expected<AuthOutcome, SshError> authenticate_with_agent_backend(AgentLoginSession& session,
                                                                     const AgentLoginRequest& request,
                                                                     const AgentEndpoints& endpoints) {
    if (request.backend != SshAgentBackend::Auto) return authenticate_with_agent(session, request, endpoints);
    AgentLoginRequest concrete = request;
    concrete.backend = SshAgentBackend::OpenSsh;
    auto openssh = authenticate_with_agent(session, concrete, endpoints);
    // An outcome without authentication does not stop here, since Pageant may hold other keys.
    if (openssh && openssh->authenticated) return openssh;
    concrete.backend = SshAgentBackend::Pageant;
    auto pageant = authenticate_with_agent(session, concrete, endpoints);
    return merge_automatic_agent_results(std::move(openssh), std::move(pageant));
}

}  // namespace vorlinth_ssh
