#pragma once

#include <sys/types.h>

#include <asio/awaitable.hpp>
#include <chrono>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vorlinth_elevation/elevation_error.hpp"
#include "vorlinth_elevation/helper_args.hpp"
#include "vorlinth_elevation/helper_frame.hpp"
#include "vorlinth_local/local_child.hpp"
#include "vorlinth_ssh/cancellation.hpp"

namespace vorlinth_elevation {

// How long the helper has to connect once started.
inline constexpr std::chrono::seconds kHelperConnectTimeout{30};

// How the elevated helper is started: the command put before the helper's
// own arguments, added environment entries ("NAME=value"), the user the
// connecting helper must run as, and how long it has to connect (pkexec asks
// for the password within that time).
struct HelperLauncher {
    std::vector<std::string> command;
    std::vector<std::string> environment;
    uid_t helper_uid = 0;
    std::chrono::milliseconds connect_timeout{kHelperConnectTimeout};
};

// pkexec (exit 126: declined, 127: not authorised) running this program as
// root.
std::expected<HelperLauncher, ElevationError> pkexec_launcher();

// A connected helper that passed the checks. The socket goes before the
// process: dropping the connection ends the helper's session, and then the
// helper is reaped.
struct ElevatedHelper {
    vorlinth_local::LocalChild process;
    HelperSocket socket;
    std::string token;
};

// Makes a socket name and a launch token, listens in a private folder of
// the user's runtime folder, starts the helper with the token on its
// standard input, and waits for it to connect. The helper must be the
// process started and run as the launcher's user, else "an unexpected
// program connected". A helper that ends first: Declined for exit code 126,
// "the elevation failed" for 127, else "the helper did not connect", as
// after the time-out. The token ends the wait at once (Cancelled); a helper
// started already is ended.
// (Held by pointer: the runtime's tasks hand over default-constructible
// results only.)
asio::awaitable<std::expected<std::unique_ptr<ElevatedHelper>, ElevationError>> open_elevated_helper(
    const HelperLauncher& launcher, vorlinth_ssh::CancellationToken cancel = {});

// Runs as root.
bool is_process_elevated();

// The process runs the same executable file as this one.
bool process_image_matches_self(std::optional<pid_t> pid);

// Who is at the other end of a local socket.
struct SocketPeer {
    pid_t pid = 0;
    uid_t uid = 0;
};
std::optional<SocketPeer> socket_peer(int socket);

}  // namespace vorlinth_elevation
