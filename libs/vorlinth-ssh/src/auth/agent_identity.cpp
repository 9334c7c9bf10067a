#include <cstdlib>

#include "auth/wire.hpp"
#include "vorlinth_ssh/auth/agent_client.hpp"
#include "vorlinth_ssh/auth/openssh_certificate.hpp"

namespace vorlinth_ssh {

std::string_view agent_backend_label(SshAgentBackend backend) {
    switch (backend) {
        case SshAgentBackend::Auto:
            return "automatic SSH agent";
        case SshAgentBackend::OpenSsh:
            return "OpenSSH agent";
        case SshAgentBackend::Pageant:
            return "Pageant";
    }
    return "SSH agent";
}

AgentEndpoints AgentEndpoints::from_environment() {
    AgentEndpoints endpoints;
    if (const char* path = std::getenv("SSH_AUTH_SOCK"); path && *path) endpoints.openssh = path;
    if (const char* path = std::getenv("VORLINTH_PAGEANT_SOCK"); path && *path) endpoints.pageant = path;
    return endpoints;
}

std::string AgentIdentity::algorithm() const {
    detail::WireReader reader(blob);
    auto name = reader.string();
    return name ? std::string(*name) : std::string();
}

bool AgentIdentity::is_certificate() const {
    return OpenSshCertificate::is_certificate_algorithm(algorithm());
}

AgentIdentitySummary summarize_agent_identity(const AgentIdentity& identity) {
    AgentIdentitySummary summary;
    std::optional<PublicKey> key;
    if (identity.is_certificate()) {
        if (auto cert = OpenSshCertificate::from_blob(identity.blob)) key = cert->key();
    } else {
        key = PublicKey::from_blob(identity.blob);
    }
    // A blob we cannot read still gets the fingerprint of its bytes, so a
    // configured fingerprint can never match it by accident.
    if (!key) key = PublicKey::from_blob(detail::ssh_string("unknown") + detail::ssh_string(identity.blob));
    summary.fingerprint = key->fingerprint();
    summary.security_key =
        key->algorithm() == "sk-ecdsa-sha2-nistp256@openssh.com" || key->algorithm() == "sk-ssh-ed25519@openssh.com";
    return summary;
}

}  // namespace vorlinth_ssh
