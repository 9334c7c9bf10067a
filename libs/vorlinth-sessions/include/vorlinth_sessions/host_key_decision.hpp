#pragma once

#include <asio/awaitable.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include "vorlinth_sessions/connection_failure.hpp"
#include "vorlinth_sessions/credentials.hpp"
#include "vorlinth_sessions/oneshot.hpp"
#include "vorlinth_sessions/session_event.hpp"
#include "vorlinth_ssh/cancellation.hpp"
#include "vorlinth_ssh/chain/ssh_session.hpp"
#include "vorlinth_ssh/runtime.hpp"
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

// How a connection that puts unknown and changed host keys to the user ended.
namespace host_key_connect {
struct Connected {
    vorlinth_ssh::SshSession session;
};
// The connection failed, or recording a trusted key did.
struct Failed {
    vorlinth_ssh::SshError error;
};
// The user did not trust a key: nothing was recorded.
struct Declined {};
// The question was dropped unanswered, or the session ended meanwhile.
struct Stopped {};
}  // namespace host_key_connect
using HostKeyConnectOutcome = std::variant<host_key_connect::Connected, host_key_connect::Failed,
                                           host_key_connect::Declined, host_key_connect::Stopped>;

// What asks the user about a key: the prompt goes to the screen, whose
// answer comes back through its reply.
using HostKeyAsker = std::function<void(session_events::HostKeyPrompt)>;

// Connects through `targets`; a key that known_hosts does not hold, or one
// that differs from the one it holds, is put to the user through `ask` (a
// jump host's question names that hop), and once trusted it is recorded and
// the connection tried again with the same targets. Every screen that
// connects to a host asks the same way.
asio::awaitable<HostKeyConnectOutcome> connect_asking_host_keys(vorlinth_ssh::Runtime& runtime,
                                                                const std::vector<ConnectTarget>& targets,
                                                                std::chrono::milliseconds time_limit,
                                                                const std::filesystem::path& known_hosts,
                                                                const vorlinth_ssh::CancellationToken& cancel,
                                                                const HostKeyAsker& ask);

}  // namespace vorlinth_sessions
