#pragma once

#include "run/run_context.hpp"
#include "vorlinth_cli/records/terminals.hpp"

namespace vorlinth_cli {

// "mosh": starts mosh-server on a stored host over one short SSH
// connection, closes it, and relays the console to the local mosh-client
// until it exits; Ctrl+] stops the client and fails as a cancellation.
CommandResult run_mosh(const RunContext& context, const Mosh& command);

}  // namespace vorlinth_cli
