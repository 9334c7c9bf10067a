#pragma once

#include <asio/awaitable.hpp>
#include <expected>
#include <optional>

#include "vorlinth_ssh/cancellation.hpp"
#include "vorlinth_ssh/channels/ssh_channel.hpp"
#include "vorlinth_ssh/channels/terminal_io.hpp"
#include "vorlinth_ssh/ssh_error.hpp"

namespace vorlinth_ssh::detail {

// How a relay ended when nothing went wrong: the channel closed (or its
// stream ended with `channel_failure`, when the session under it failed).
struct RelayEnd {
    std::optional<SshError> channel_failure;
};

// Moves bytes between the terminal's caller and an opened, started channel
// until the channel closes (RelayEnd), the input fails or the output fails
// (Io), or `cancel` fires or the escape byte is typed (Cancelled, the channel
// closed). Input, output and size changes each run as their own task, so no
// source can hold up another; every task has finished when this returns.
asio::awaitable<std::expected<RelayEnd, SshError>> relay_terminal(SshChannel& channel, TerminalInput& input,
                                                                  TerminalOutput& output, TerminalSizeReceiver& resize,
                                                                  bool escape_disabled, CancellationToken cancel);

}  // namespace vorlinth_ssh::detail
