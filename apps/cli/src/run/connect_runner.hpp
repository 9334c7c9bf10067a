#pragma once

#include "run/run_context.hpp"
#include "vorlinth_cli/records/terminals.hpp"

namespace vorlinth_cli {

// "connect": finds the host, resolves its login, connects (retrying
// transient failures), reports the negotiated security, records the recent
// connection and runs the session.
CommandResult run_connect(const RunContext& context, const Connect& command);

}  // namespace vorlinth_cli
