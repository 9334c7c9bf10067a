#pragma once

#include <asio/awaitable.hpp>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "vorlinth_sessions/connection_failure.hpp"
#include "vorlinth_sessions/oneshot.hpp"
#include "vorlinth_ssh/cancellation.hpp"
#include "vorlinth_ssh/ssh_error.hpp"

namespace vorlinth_sessions {

enum class HostKeyDecision : std::uint8_t {
    Trusted,
    Declined,          // the user cancelled
    SenderDropped,     // the view dropped the prompt
    SessionCancelled,  // the session's token fired (it wins over a reply)
};

// The challenge of a connection that stopped at an unknown or changed key,
// looked for through any number of jump-hop wrappers; none for every other
// failure.
std::optional<vorlinth_ssh::HostKeyChallenge> host_key_challenge(const vorlinth_ssh::SshError& error);

// The jump host of a chain of `hops` hosts whose key `error` stopped at: its
// name and place. None for the destination's key and for a direct
// connection: the session's own title names that host.
std::optional<FailedHop> host_key_jump_hop(const vorlinth_ssh::SshError& error, std::size_t hops);

// Waits for the user's answer to a HostKeyPrompt or for the session's end.
asio::awaitable<HostKeyDecision> await_host_key_decision(vorlinth_ssh::CancellationToken cancel,
                                                         OneShotReceiver<bool> reply);

}  // namespace vorlinth_sessions
