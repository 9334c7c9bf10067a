#pragma once

#include "run/run_context.hpp"
#include "vorlinth_cli/records/transfer.hpp"

namespace vorlinth_cli {

// "diagnostics status|configure|preview|send|flush": key=value lines only,
// also with --json.
CommandResult run_diagnostics(const RunContext& context, const Diagnostics& command);

}  // namespace vorlinth_cli
