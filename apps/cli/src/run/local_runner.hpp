#pragma once

#include "run/run_context.hpp"
#include "vorlinth_cli/records/terminals.hpp"

namespace vorlinth_cli {

// "local": a shell of this machine on a pseudo terminal inside the console,
// until it exits (its non-zero code ends the process) or Ctrl+] (status 0).
CommandResult run_local(const RunContext& context, const Local& command);

}  // namespace vorlinth_cli
