#pragma once

#include <asio/awaitable.hpp>
#include <chrono>
#include <expected>
#include <string>

#include "vorlinth_ssh/auth/agent_client.hpp"
#include "vorlinth_ssh/auth/login_method.hpp"
#include "vorlinth_ssh/cancellation.hpp"
#include "vorlinth_ssh/connect.hpp"
#include "vorlinth_ssh/ssh_error.hpp"

namespace vorlinth_ssh {

// Logs a connected hop in with exactly one method. A rejection (a partial
// success included) is AuthenticationFailed. Keys, certificates and issued
// certificates are loaded and checked before anything is sent.
asio::awaitable<std::expected<void, SshError>> authenticate_session(
    HopSession& hop, std::string user, const LoginMethod& login,
    AgentEndpoints agents = AgentEndpoints::from_environment());

// As above within `limit` (AuthenticationTimeout naming the hop's host and
// port) and until `cancel` fires (Cancelled, which wins when both happen).
asio::awaitable<std::expected<void, SshError>> authenticate_with_deadline(
    HopSession& hop, const SshConnectOptions& options, const LoginMethod& login, std::chrono::milliseconds limit,
    CancellationToken cancel, AgentEndpoints agents = AgentEndpoints::from_environment());

}  // namespace vorlinth_ssh
