#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>

#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_local/local_shell.hpp"
#include "vorlinth_ssh/mosh/mosh_client_launch.hpp"
#include "vorlinth_ssh/ssh_error.hpp"

namespace vorlinth_local {

// How long mosh-client gets to tell its server that the session ends (it
// does on SIGTERM) before SIGKILL ends it; killed at once, it would leave
// mosh-server running on the host.
inline constexpr std::chrono::milliseconds kMoshClientStopGrace{3000};

// A Mosh client running on its own pseudo terminal: the master for resizes,
// the client process, and one reader and one writer of the master, each of
// which can be taken once. Dropping it ends a client still running.
class MoshClientProcess {
public:
    explicit MoshClientProcess(SpawnedLocalShell spawned) : spawned_(std::move(spawned)) {}

    // The second take of either is MoshClientPty.
    std::expected<vorlinth_domain::UniqueFd, vorlinth_ssh::SshError> take_reader();
    std::expected<vorlinth_domain::UniqueFd, vorlinth_ssh::SshError> take_writer();

    // The whole terminal, for a session that relays it (run_local_session):
    // the reader and the writer come with it unless taken before. A cancelled
    // session stops the client as `kill_mosh_client` does.
    SpawnedLocalShell into_terminal() && {
        spawned_.stop_grace = kMoshClientStopGrace;
        return std::move(spawned_);
    }

    const vorlinth_domain::UniqueFd& master() const { return spawned_.master; }
    LocalChild& child() { return *spawned_.child; }

private:
    SpawnedLocalShell spawned_;
};

// Starts the client of `launch` on a new pseudo terminal of its size, with
// its variables over this program's environment. A failure of the terminal
// or the start is MoshClientPty with the system's text.
std::expected<MoshClientProcess, vorlinth_ssh::SshError> build_mosh_client_command(
    const vorlinth_ssh::MoshClientLaunch& launch);

// 0 in either is InvalidMoshClient; a refused resize MoshClientPty.
std::expected<void, vorlinth_ssh::SshError> resize_mosh_client_pty(MoshClientProcess& process, std::uint16_t columns,
                                                                   std::uint16_t rows);

// The client's exit code once it has ended, none while it runs; never waits.
std::expected<std::optional<std::uint32_t>, vorlinth_ssh::SshError> poll_mosh_client_exit(MoshClientProcess& process);

// Ends the client (and what runs on its terminal): SIGTERM, so that it tells
// mosh-server to end too, and SIGKILL after `kMoshClientStopGrace`. Returns
// once the client has ended and been reaped.
std::expected<void, vorlinth_ssh::SshError> kill_mosh_client(MoshClientProcess& process);

}  // namespace vorlinth_local
