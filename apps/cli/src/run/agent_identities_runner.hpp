#pragma once

#include "run/run_context.hpp"
#include "vorlinth_cli/records/terminals.hpp"

namespace vorlinth_cli {

// "agent-identities": the keys a local SSH agent offers, one line each, so a
// fingerprint can be picked for "--agent-identity".
CommandResult run_agent_identities(const RunContext& context, const AgentIdentities& command);

}  // namespace vorlinth_cli
