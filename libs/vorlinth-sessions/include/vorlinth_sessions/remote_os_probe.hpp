#pragma once

#include <asio/awaitable.hpp>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "vorlinth_sessions/gui_context.hpp"
#include "vorlinth_sessions/session_event.hpp"
#include "vorlinth_ssh/cancellation.hpp"
#include "vorlinth_ssh/channels/ssh_channel.hpp"

namespace vorlinth_sessions {

inline constexpr const char* kRemoteOsProbeCommand = "uname -s; cat /etc/os-release 2>/dev/null";
inline constexpr std::size_t kRemoteOsProbeOutputLimit = 16384;
inline constexpr std::chrono::seconds kRemoteOsProbeTimeLimit{5};

// What a probe runs and how long it may take; the defaults are the probe's.
struct RemoteOsProbeSettings {
    std::string command = kRemoteOsProbeCommand;
    std::chrono::steady_clock::duration time_limit = kRemoteOsProbeTimeLimit;
};

// Runs the probe command on its own channel of the session and sends its
// output (standard output, invalid UTF-8 replaced) as one OsProbeOutput,
// whatever the command's exit status. A command that fails, is cancelled or
// runs past the time limit sends nothing: the session's OS label stays.
asio::awaitable<void> probe_remote_os(SessionEventSender events, vorlinth_ssh::SshCommandHandle connection,
                                      vorlinth_ssh::CancellationToken cancel, std::shared_ptr<GuiContext> gui,
                                      RemoteOsProbeSettings settings = {});

}  // namespace vorlinth_sessions
