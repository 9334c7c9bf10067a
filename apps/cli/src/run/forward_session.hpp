#pragma once

#include <expected>
#include <string>

#include "run/command_error.hpp"
#include "vorlinth_cli/records/terminals.hpp"
#include "vorlinth_ssh/chain/ssh_session.hpp"
#include "vorlinth_ssh/channels/forward_handle.hpp"
#include "vorlinth_ssh/runtime.hpp"

namespace vorlinth_cli {

// The target arguments a forward kind needs (checked once connected): a
// dynamic forward takes none, local and remote ones both.
std::expected<void, CommandError> check_forward_targets(const Forward& command);

vorlinth_ssh::ForwardSpec forward_spec_of(const Forward& command);

// Starts the forward on the connection: a listener here for local and
// dynamic forwards, the server's listener for a remote one. The SSH core
// refuses a non-loopback bind without approval before anything listens.
std::expected<vorlinth_ssh::ForwardHandle, CommandError> start_forward(vorlinth_ssh::Runtime& runtime,
                                                                       const vorlinth_ssh::SshSession& session,
                                                                       const vorlinth_ssh::ForwardSpec& spec);

// "Local forwarding active on 127.0.0.1:8080; press Ctrl+C to stop"
std::string forward_start_line(const vorlinth_ssh::ForwardHandle& handle);
// "connections=1 active=0 failed=0 sent=10 received=20" and " error=…" when
// one was recorded.
std::string forward_statistics_line(const vorlinth_ssh::ForwardStatsSnapshot& stats);
// "Forward stopped: 1 connections, 0 failed, 10 bytes sent, 20 bytes received"
std::string forward_summary_line(const vorlinth_ssh::ForwardStatsSnapshot& stats);

// Prints the start line once Ctrl+C is caught, then shows the statistics on
// standard error once a second when they changed, until Ctrl+C or the
// forward's task ends by itself; then stops the forward and gives its final
// statistics, or the error its task ended with.
std::expected<vorlinth_ssh::ForwardStatsSnapshot, CommandError> watch_and_stop_forward(
    vorlinth_ssh::Runtime& runtime, vorlinth_ssh::ForwardHandle& handle);

}  // namespace vorlinth_cli
