#pragma once

#include "run/run_context.hpp"
#include "vorlinth_cli/records/terminals.hpp"
#include "vorlinth_ssh/chain/ssh_session.hpp"
#include "vorlinth_ssh/runtime.hpp"

namespace vorlinth_cli {

// The remote login shell of a connected session on this console: raw keys
// in, the remote output out (recorded when session logs are on), console
// resizes followed, until the remote side closes. Then the console is put
// back, the connection closed, the session log stored, and a non-zero remote
// exit status ends the process with it.
CommandResult run_ssh_terminal(const RunContext& context, const Connect& command, vorlinth_ssh::Runtime& runtime,
                               vorlinth_ssh::SshSession session, const vorlinth_domain::Host& host);

}  // namespace vorlinth_cli
