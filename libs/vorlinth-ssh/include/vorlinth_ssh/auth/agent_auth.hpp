#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_ssh/auth/agent_client.hpp"
#include "vorlinth_ssh/auth/auth_outcome.hpp"
#include "vorlinth_ssh/ssh_error.hpp"

namespace vorlinth_ssh {

// The session being authenticated, as the agent login sees it.
class AgentLoginSession {
public:
    virtual ~AgentLoginSession() = default;
    // Offers the identities for `user` one after the other, in order, the
    // agent signing whatever the server asks for. Stops at the first
    // acceptance or failure; after rejections of all it returns the last.
    // A failure of the signer is AgentSigning with its text, and later
    // identities are not offered; a failure of the session is Connection. A
    // session closed while waiting for an answer is a rejection with no
    // remaining methods.
    virtual std::expected<AuthOutcome, SshError> offer_identities(std::string_view user, AgentClient& agent,
                                                                  const std::vector<AgentIdentity>& identities) = 0;
};

struct AgentLoginRequest {
    std::string user;
    SshAgentBackend backend = SshAgentBackend::Auto;
    // Only the identity with exactly this "SHA256:…" text may be used.
    std::optional<std::string> identity_fingerprint;
    // Only FIDO/U2F security-key identities may be used.
    bool security_key_only = false;
};

// Logs in with the keys of one concrete agent (OpenSSH agent or Pageant),
// offering its identities in the agent's order until one is accepted.
std::expected<AuthOutcome, SshError> authenticate_with_agent(AgentLoginSession& session,
                                                             const AgentLoginRequest& request,
                                                             const AgentEndpoints& endpoints);

// As above, and "auto" tries the OpenSSH agent first, then Pageant.
std::expected<AuthOutcome, SshError> authenticate_with_agent_backend(AgentLoginSession& session,
                                                                     const AgentLoginRequest& request,
                                                                     const AgentEndpoints& endpoints);

// The result "auto" returns from the two agents' results (OpenSSH agent
// first), when the OpenSSH agent did not log in.
std::expected<AuthOutcome, SshError> merge_automatic_agent_results(std::expected<AuthOutcome, SshError> openssh,
                                                                   std::expected<AuthOutcome, SshError> pageant);

}  // namespace vorlinth_ssh
