#pragma once

#include "run/run_context.hpp"
#include "vorlinth_cli/records/transfer.hpp"

namespace vorlinth_cli {

// "sync init|status|push|pull REMOTE": the data file's metadata against an
// encrypted copy in a file. The passphrase is asked at every push and pull
// and never stored.
CommandResult run_sync(const RunContext& context, const Sync& command);

}  // namespace vorlinth_cli
