#pragma once

#include <sys/types.h>

#include <asio/awaitable.hpp>
#include <cstdint>
#include <string>

#include "vorlinth_elevation/helper_args.hpp"

namespace vorlinth_elevation {

// Exit codes of the helper process besides the shell's own.
inline constexpr int kHelperCannotConnect = 2;
inline constexpr int kHelperUntrustedDesktop = 3;
inline constexpr int kHelperSessionFailed = 1;

// The helper's whole run: connects to the desktop's socket (2 when it
// cannot, or when the socket's folder is not private to `desktop_uid`),
// checks that the desktop is the parent process of the arguments, runs as
// `desktop_uid` and runs this executable (3 otherwise), then runs the host
// session: the shell's exit code, or 1 for a failure or a code above
// 2^31 - 1.
asio::awaitable<int> run_elevated_host(ElevatedHostArgs args, std::string token, uid_t desktop_uid);

// The program's start-up for the helper: reads the launch token from
// standard input, takes the desktop's user from PKEXEC_UID (this process's
// own user when it was not started through pkexec), and runs the helper
// on a runtime of its own.
int run_elevated_host_process(const ElevatedHostArgs& args);

}  // namespace vorlinth_elevation
