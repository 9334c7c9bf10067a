#include "run/agent_identities_runner.hpp"

#include <fmt/format.h>

#include "vorlinth_ssh/auth/agent_client.hpp"

namespace vorlinth_cli {

namespace {

using vorlinth_ssh::AgentIdentitySummary;
using vorlinth_ssh::SshError;
using Listing = std::expected<std::vector<AgentIdentitySummary>, SshError>;

// Without a named backend: the OpenSSH agent's keys, else Pageant's; an
// agent that answered with none counts as an answer.
Listing list_from_either_agent() {
    using vorlinth_domain::SshAgentBackend;
    auto openssh = vorlinth_ssh::list_agent_identities(SshAgentBackend::OpenSsh);
    if (openssh && !openssh->empty()) return openssh;
    auto pageant = vorlinth_ssh::list_agent_identities(SshAgentBackend::Pageant);
    if (pageant && !pageant->empty()) return pageant;
    if (openssh || pageant) return std::vector<AgentIdentitySummary>{};
    return std::unexpected(SshError::agent_unavailable(
        std::string(vorlinth_ssh::agent_backend_label(SshAgentBackend::Auto)),
        fmt::format("OpenSSH agent: {}; Pageant: {}", openssh.error().message(), pageant.error().message())));
}

std::string_view kind_word(const AgentIdentitySummary& identity) {
    if (identity.security_key) return "fido2";
    if (identity.certificate) return "certificate";
    return "key";
}

}  // namespace

CommandResult run_agent_identities(const RunContext&, const AgentIdentities& command) {
    auto listed = command.backend == vorlinth_domain::SshAgentBackend::Auto
                      ? list_from_either_agent()
                      : vorlinth_ssh::list_agent_identities(command.backend);
    if (!listed) return std::unexpected(CommandError(std::move(listed.error())));
    if (listed->empty()) fmt::print("The selected SSH agent contains no identities\n");
    for (const auto& identity : *listed)
        fmt::print("{}\t{}\t{}\t{}\n", identity.fingerprint, identity.algorithm, kind_word(identity), identity.comment);
    return {};
}

}  // namespace vorlinth_cli
