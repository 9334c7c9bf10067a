// Apart from the summaries so the parsers' fuzz target, which builds those
// without an agent connection, needs none of the client.
#include <utility>
#include <vector>

#include "vorlinth_ssh/auth/agent_client.hpp"

namespace vorlinth_ssh {

std::expected<std::vector<AgentIdentitySummary>, SshError> list_agent_identities(SshAgentBackend backend,
                                                                                 const AgentEndpoints& endpoints) {
    auto client = connect_agent_with_timeout(backend, endpoints);
    if (!client) return std::unexpected(std::move(client.error()));
    auto identities = client->list_identities();
    if (!identities)
        return std::unexpected(
            SshError::agent_unavailable(std::string(agent_backend_label(backend)), identities.error()));
    std::vector<AgentIdentitySummary> summaries;
    summaries.reserve(identities->size());
    for (const auto& identity : *identities)
        summaries.push_back(summarize_agent_identity(identity));
    return summaries;
}

}  // namespace vorlinth_ssh
