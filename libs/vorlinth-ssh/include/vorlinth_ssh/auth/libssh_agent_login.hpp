#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "vorlinth_ssh/auth/agent_auth.hpp"

struct ssh_session_struct;

namespace vorlinth_ssh {

class AgentShim;

// Signs for the agent that libssh sees: the signature blob over `data` with
// the key of `key_blob`, or the failure's text.
using AgentSignFunction = std::function<std::expected<std::string, std::string>(
    std::string_view key_blob, std::string_view data, std::uint32_t flags)>;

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
    // As above with signatures from `sign` (a key held outside any agent).
    // It runs on the shim's thread while this call waits.
    std::expected<AuthOutcome, SshError> offer_with_signer(std::string_view user, const AgentSignFunction& sign,
                                                           const std::vector<AgentIdentity>& identities);

private:
    ssh_session_struct* session_;
    std::unique_ptr<AgentShim> shim_;
};

}  // namespace vorlinth_ssh
