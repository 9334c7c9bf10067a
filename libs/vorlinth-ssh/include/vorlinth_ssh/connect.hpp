#pragma once

#include <asio/awaitable.hpp>
#include <chrono>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "vorlinth_ssh/cancellation.hpp"
#include "vorlinth_ssh/client_config.hpp"
#include "vorlinth_ssh/connect_options.hpp"
#include "vorlinth_ssh/connection_security.hpp"
#include "vorlinth_ssh/host_key_check.hpp"
#include "vorlinth_ssh/runtime.hpp"
#include "vorlinth_ssh/ssh_error.hpp"

namespace vorlinth_ssh {

namespace detail {
class SessionThread;
}

// How long a connect may take and who may call it off. A cancelled attempt
// fails with Cancelled, one past its deadline with Timeout; either way
// everything it opened is closed before it returns.
struct ConnectControl {
    CancellationToken cancel;
    std::optional<std::chrono::steady_clock::time_point> deadline;
};

// A connected hop whose server key was accepted, not yet authenticated. Its
// libssh session lives on a thread of its own until the hop is closed or
// dropped.
class HopSession {
public:
    HopSession(std::shared_ptr<detail::SessionThread> thread, ClientSetup setup, PublicKey server_key,
               HostKeyAcceptance acceptance, std::optional<std::string> server_identification);
    ~HopSession();
    HopSession(const HopSession&) = delete;
    HopSession& operator=(const HopSession&) = delete;

    // The negotiated transport after the latest key exchange.
    std::optional<ConnectionSecurity> security() const { return security_->get(); }
    const std::shared_ptr<SecuritySlot>& security_slot() const { return security_; }
    const std::shared_ptr<AgentForwardingSlot>& agent_forwarding() const { return agent_forwarding_; }
    // The server's identification line ("SSH-2.0-..."), without its line end.
    const std::optional<std::string>& server_identification() const { return server_identification_; }
    const PublicKey& server_key() const { return server_key_; }
    // AcceptedNew when this connect recorded the key in known_hosts.
    HostKeyAcceptance host_key_acceptance() const { return acceptance_; }
    // The connection's token: cancelling it ends the session.
    const CancellationToken& cancel_token() const { return cancel_; }

    // True once the session has ended, by close() or on its own.
    bool is_closed() const;
    // Why the session ended on its own (a keep-alive time-out, the server's
    // disconnect, a host key changed in a re-key); none while it runs.
    std::optional<SshError> end_error() const;
    // Disconnects with reason 11 and this description; waits until the
    // session's thread has ended.
    void close(const std::string& description = "session closed");

    detail::SessionThread& thread() { return *thread_; }
    // For channels, which must not keep the session's thread alive.
    std::weak_ptr<detail::SessionThread> thread_ref() const { return thread_; }

private:
    std::shared_ptr<detail::SessionThread> thread_;
    std::shared_ptr<SecuritySlot> security_;
    std::shared_ptr<AgentForwardingSlot> agent_forwarding_;
    CancellationToken cancel_;
    PublicKey server_key_;
    HostKeyAcceptance acceptance_;
    std::optional<std::string> server_identification_;
};

// Reaches one hop directly: resolves the hop's address (or its proxy's),
// connects over TCP trying the addresses in the resolver's order, runs the
// proxy handshake (with the options' proxy password), then the SSH handshake
// with the host-key check.
asio::awaitable<std::expected<std::unique_ptr<HopSession>, SshError>> connect_host(
    Runtime& runtime, std::filesystem::path known_hosts_path, SshConnectOptions options,
    AcceptOnceFlag accept_new_key_once, HostKeyPolicy host_key_policy, ConnectControl control = {});

}  // namespace vorlinth_ssh
