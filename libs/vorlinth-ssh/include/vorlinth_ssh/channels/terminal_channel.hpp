#pragma once

#include <asio/awaitable.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <vector>

#include "vorlinth_domain/records/host_records.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_ssh/cancellation.hpp"
#include "vorlinth_ssh/chain/ssh_session.hpp"
#include "vorlinth_ssh/channels/ssh_channel.hpp"
#include "vorlinth_ssh/channels/terminal_io.hpp"
#include "vorlinth_ssh/client_config.hpp"
#include "vorlinth_ssh/connect.hpp"
#include "vorlinth_ssh/ssh_error.hpp"

namespace vorlinth_ssh {

// Ctrl+] : typed in a terminal whose escape handling is on, it ends the session.
inline constexpr std::byte terminal_escape_byte{0x1D};
// Input is read and sent in chunks of at most this many bytes.
inline constexpr std::size_t terminal_input_chunk = 8192;
// The terminal type every session asks for.
inline constexpr const char* terminal_type = "xterm-256color";

// False when escape handling is off; otherwise whether any byte of `chunk` is
// the escape byte.
bool contains_escape_byte(bool escape_disabled, std::span<const std::byte> chunk);

// What a terminal needs of its connection: the command handle (whose channel
// time-out bounds every opening step) and the agent-forwarding slot, which
// decides whether the terminal asks the server to forward the agent.
struct TerminalSessionRef {
    SshCommandHandle handle;
    std::shared_ptr<AgentForwardingSlot> agent_forwarding;

    static TerminalSessionRef of(const HopSession& hop, std::chrono::milliseconds channel_timeout) {
        return TerminalSessionRef{SshCommandHandle::of(hop, channel_timeout), hop.agent_forwarding()};
    }
    // A connected chain's destination, under the session's own channel time-out.
    static TerminalSessionRef of(const SshSession& session) {
        return TerminalSessionRef{SshCommandHandle::of(session), session.agent_forwarding()};
    }
};

// Runs one interactive terminal session to its end and returns the remote
// exit status.
//
// Before anything is sent: the session mode must give a valid tmux command
// (else InvalidSessionMode) and the environment must be valid (else
// InvalidEnvironment). In tmux mode "tmux -V" must then succeed on the server
// (else TmuxUnavailable, or the probe's own error). The terminal then opens a
// session channel, asks for agent forwarding when the slot holds a backend,
// asks for an "xterm-256color" pseudo-terminal of `initial_size`, sets the
// environment in list order, and starts tmux or the login shell. A refused
// pseudo-terminal or environment variable does not stop the session; a refused
// shell or tmux command does.
//
// It then relays until the channel closes: input to the channel (EOF once
// the input ends, the output still flowing), output in full to `output`,
// each new size from `resize` as a window change. The escape byte (unless
// `escape_disabled`) and `cancel` close the channel and give Cancelled.
// Without an exit status it waits up to a second for the connection to end:
// its error is then the result, else RemoteShellClosed.
asio::awaitable<std::expected<std::uint32_t, SshError>> open_terminal_channel(
    TerminalSessionRef session, vorlinth_domain::SshSessionMode session_mode, vorlinth_domain::Uuid host_id,
    std::vector<vorlinth_domain::EnvironmentVariable> environment, TerminalSize initial_size, bool escape_disabled,
    std::unique_ptr<TerminalInput> input, std::unique_ptr<TerminalOutput> output, TerminalSizeReceiver resize,
    CancellationToken cancel);

}  // namespace vorlinth_ssh
