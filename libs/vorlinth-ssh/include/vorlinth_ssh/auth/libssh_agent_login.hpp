#pragma once

#include <memory>

#include "vorlinth_ssh/auth/agent_auth.hpp"

struct ssh_session_struct;

namespace vorlinth_ssh {

class AgentShim;

// Agent logins on a libssh session. libssh would offer every key an agent
// holds; instead it is given an agent of our own (a socket pair served by a
// thread) that lists only the identities chosen for this login and passes
// their sign requests on to the real agent. The session must be connected,
// its host key accepted, and must outlive this object.
class LibsshAgentLogin : public AgentLoginSession {
public:
    explicit LibsshAgentLogin(ssh_session_struct* session);
    ~LibsshAgentLogin() override;
    LibsshAgentLogin(const LibsshAgentLogin&) = delete;
    LibsshAgentLogin& operator=(const LibsshAgentLogin&) = delete;

    std::expected<AuthOutcome, SshError> offer_identities(std::string_view user, AgentClient& agent,
                                                          const std::vector<AgentIdentity>& identities) override;

private:
    ssh_session_struct* session_;
    std::unique_ptr<AgentShim> shim_;
};

}  // namespace vorlinth_ssh
