#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "vorlinth_ssh/cancellation.hpp"
#include "vorlinth_ssh/ssh_error.hpp"

namespace vorlinth_ssh {

// The largest output limit a remote command may ask for.
inline constexpr std::size_t max_remote_command_output = 1024 * 1024;

// What a remote command printed and how it ended.
struct RemoteCommandOutput {
    std::string stdout_bytes;  // channel data, in arrival order, not decoded
    std::string stderr_bytes;  // extended data of any type, in arrival order
    // The last "exit-status"; none when the server sent none (a killed shell).
    std::optional<std::uint32_t> exit_status;
};

// The checks before anything is sent: Cancelled when the token already fired;
// InvalidRemoteCommand for a blank command, one with a NUL byte, or a limit
// outside 1 ..= 1 MiB.
std::expected<void, SshError> check_remote_command(const CancellationToken& cancel, std::string_view command,
                                                   std::size_t output_limit);

// Appends `chunk` to `buffer` unless `other_length` plus both lengths would
// pass `limit` (RemoteCommandOutputLimit, buffer unchanged). The sum never
// wraps: an overflow counts as passing the limit.
std::expected<void, SshError> append_bounded_output(std::string& buffer, std::string_view chunk,
                                                    std::size_t other_length, std::size_t limit);

}  // namespace vorlinth_ssh

#include <asio/awaitable.hpp>

#include "vorlinth_ssh/channels/ssh_channel.hpp"

namespace vorlinth_ssh {

// Runs one command without a pseudo-terminal on its own session channel and
// collects both output streams, together at most `output_limit` bytes, until
// the server closes the channel. Opening and "exec" are each bounded by the
// handle's channel time-out; a refused "exec" is an error. A cancelled token
// ends with Cancelled. A command left before its channel closed (cancelled,
// past the limit, or the caller dropping the call) is sent KILL as its
// channel closes, so it does not go on running on the server.
asio::awaitable<std::expected<RemoteCommandOutput, SshError>> run_remote_command(SshCommandHandle handle,
                                                                                 std::string command,
                                                                                 std::size_t output_limit,
                                                                                 CancellationToken cancel);

}  // namespace vorlinth_ssh
