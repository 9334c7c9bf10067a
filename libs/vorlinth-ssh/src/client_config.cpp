/*
 * Builds the setup for one connection, giving its handler the same security slot, agent-forwarding
 * slot and cancel token that the setup keeps.
 */
#include "vorlinth_ssh/client_config.hpp"

namespace vorlinth_ssh {

ClientSetup build_client_config(const SshConnectOptions& options, const std::filesystem::path& known_hosts_path,
                                HostKeyPolicy host_key_policy, AcceptOnceFlag accept_new_key_once) {
    ClientSetup setup;
    setup.security = std::make_shared<SecuritySlot>();
    setup.agent_forwarding = std::make_shared<AgentForwardingSlot>();
    // The target host's address and port go in even when a proxy is dialled, so the key check
    // concerns the SSH server.
    setup.handler.host_key = HostKeyCheckContext{options.host.address, options.host.port, known_hosts_path,
                                                 host_key_policy, std::move(accept_new_key_once)};
    setup.handler.security = setup.security;
    setup.handler.agent_forwarding = setup.agent_forwarding;
    setup.handler.cancel = setup.cancel;
    return setup;
}

}  // namespace vorlinth_ssh
