#include "vorlinth_ssh/server_channels/agent_forwarding.hpp"

#include "server_channels/server_channel_hub.hpp"
#include "session_thread.hpp"

namespace vorlinth_ssh {

void enable_agent_forwarding(HopSession& hop, Runtime& runtime, SshAgentBackend backend, AgentEndpoints endpoints) {
    const auto& hub = hop.thread().server_channels();
    hub->set_thread_ref(hop.thread_ref());
    hub->set_agent_forwarder(detail::AgentForwarder{&runtime, std::move(endpoints)});
    hop.agent_forwarding()->set(backend);
}

void disable_agent_forwarding(HopSession& hop) {
    hop.agent_forwarding()->set(std::nullopt);
    hop.thread().server_channels()->set_agent_forwarder(std::nullopt);
}

}  // namespace vorlinth_ssh
