#pragma once

#include "vorlinth_ssh/auth/agent_client.hpp"
#include "vorlinth_ssh/connect.hpp"
#include "vorlinth_ssh/runtime.hpp"

namespace vorlinth_ssh {

// Lets programs on the server use the local agent `backend` through this
// connection: fills the connection's agent-forwarding slot (so a session
// channel knows to ask the server for it) and lets the agent channels the
// server opens in. Each such channel is accepted at once, the agent is
// reached on `runtime` (never on the session's thread), and only listing
// identities, signing and session binding pass to it; at most four run at a
// time. `runtime` must outlive the session.
void enable_agent_forwarding(HopSession& hop, Runtime& runtime, SshAgentBackend backend,
                             AgentEndpoints endpoints = AgentEndpoints::from_environment());

// Empties the slot again: further agent channels are refused; relays running
// go on until they end.
void disable_agent_forwarding(HopSession& hop);

}  // namespace vorlinth_ssh
