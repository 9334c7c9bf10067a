#pragma once

#include "run/run_context.hpp"
#include "vorlinth_cli/records/terminals.hpp"

namespace vorlinth_cli {

// "telnet": a plaintext Telnet terminal to a stored host, refused without
// "--confirm-plaintext", recorded as a session log when logs are on.
CommandResult run_telnet(const RunContext& context, const Telnet& command);

}  // namespace vorlinth_cli
