#pragma once

#include <asio/awaitable.hpp>
#include <chrono>
#include <expected>
#include <filesystem>
#include <vector>

#include "vorlinth_ssh/auth/agent_client.hpp"
#include "vorlinth_ssh/cancellation.hpp"
#include "vorlinth_ssh/chain/ssh_session.hpp"
#include "vorlinth_ssh/connect.hpp"
#include "vorlinth_ssh/connect_options.hpp"
#include "vorlinth_ssh/host_key_check.hpp"
#include "vorlinth_ssh/runtime.hpp"
#include "vorlinth_ssh/ssh_error.hpp"

namespace vorlinth_ssh {

// Opens every SSH connection of the program: `hops` are the jump hosts in
// order, then the destination. The chain is checked before anything touches
// the network (not empty, at most MAX_JUMP_HOSTS jump hosts, no host twice).
// Then each hop is connected (directly, or through a "direct-tcpip" channel
// of the hop before it) within `connect_timeout` and logged in within the same
// limit (five minutes for keyboard-interactive), one after the other. Any
// failure disconnects the hops already logged in, last first. In a chain of
// two or more hops it comes back as ChainHop naming the hop (counted from 1)
// and its own error; a direct connection's (one hop) as its own error.
// `cancel` is the caller's: it ends the attempt with Cancelled at whichever
// hop it finds.
asio::awaitable<std::expected<SshSession, SshError>> connect_chain(
    Runtime& runtime, std::vector<SshConnectOptions> hops, std::chrono::milliseconds connect_timeout,
    std::filesystem::path known_hosts_path, CancellationToken cancel, HostKeyPolicy host_key_policy,
    AgentEndpoints agents = AgentEndpoints::from_environment());

// Connects one hop (not yet logged in): directly when `connected` is empty,
// else through a "direct-tcpip" channel of its last session, to the hop's
// proxy when it has one (whose handshake then runs inside the channel) or
// to the hop itself. `control` bounds the whole attempt. Must be awaited on
// a strand. Used by connect_chain.
asio::awaitable<std::expected<SshSession, SshError>> connect_via_jump_host(
    Runtime& runtime, const std::vector<SshSession>& connected, const SshConnectOptions& hop,
    const std::filesystem::path& known_hosts_path, HostKeyPolicy host_key_policy, AcceptOnceFlag accept_new_key_once,
    ConnectControl control);

// Ends a session: cancels its token, disconnects the destination ("session
// closed"), then each jump host from the last to the first ("jump session
// closed"), and empties `jump_sessions`. The result is how the destination's
// disconnect went: an error when that connection had already ended, though
// the jump hosts are disconnected all the same.
asio::awaitable<std::expected<void, SshError>> close_connection_chain(SshSession& session);

}  // namespace vorlinth_ssh
