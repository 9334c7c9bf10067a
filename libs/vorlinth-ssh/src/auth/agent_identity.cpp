/*
 * Describes agent identities for display and matching: where the agents' sockets are, what each
 * backend is called, and a fingerprint, algorithm and cleaned comment for each key. An identity's
 * blob is parsed on demand, so it may hold bytes that do not form a key.
 */
#include <cstdlib>

#include "ssh_wire.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_ssh/auth/agent_client.hpp"
#include "vorlinth_ssh/auth/openssh_certificate.hpp"

namespace vorlinth_ssh {

namespace {

constexpr std::size_t kCommentMaxChars = 256;

// The text is made valid UTF-8 first, then each control character becomes one space, so a newline
// in a comment cannot split a line of output. The limit counts characters, not bytes.
std::string printable_comment(std::string_view comment) {
    const std::string text = vorlinth_domain::lossy_utf8(comment);
    std::string out;
    std::size_t chars = 0;
    for (std::size_t pos = 0; pos < text.size() && chars < kCommentMaxChars; ++chars) {
        const auto step = vorlinth_domain::next_utf8(text, pos);
        if (vorlinth_domain::is_control(step.scalar))
            out += ' ';
        else
            out.append(text, pos, step.length);
        pos += step.length;
    }
    return out;
}

}  // namespace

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
    // A variable that is set but empty counts as unset, and the endpoint keeps its default.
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
    // A certificate is fingerprinted by the key it certifies, so it matches a configured
    // fingerprint of the plain key.
    if (identity.is_certificate()) {
        if (auto cert = OpenSshCertificate::from_blob(identity.blob)) key = cert->key();
    } else {
        key = PublicKey::from_blob(identity.blob);
    }
    // A blob we cannot read still gets the fingerprint of its bytes, so a
    // configured fingerprint can never match it by accident.
    if (!key) key = PublicKey::from_blob(detail::ssh_string("unknown") + detail::ssh_string(identity.blob));
    summary.fingerprint = key->fingerprint();
    // This tests the certified key, so a certificate for a security key counts as one, while
    // summary.algorithm keeps the certificate's own name.
    summary.security_key =
        key->algorithm() == "sk-ecdsa-sha2-nistp256@openssh.com" || key->algorithm() == "sk-ssh-ed25519@openssh.com";
    summary.algorithm = identity.algorithm();
    summary.comment = printable_comment(identity.comment);
    summary.certificate = identity.is_certificate();
    return summary;
}

}  // namespace vorlinth_ssh
