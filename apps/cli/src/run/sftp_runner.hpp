#pragma once

#include "run/run_context.hpp"
#include "vorlinth_cli/records/sftp.hpp"

namespace vorlinth_cli {

// "sftp": connects to the host, opens a session confined to its root, runs
// the subcommand and closes session and connection in order, reporting the
// first failure. A copy with a destination host opens a second connection
// to a host of the same vault and copies between the two.
CommandResult run_sftp(const RunContext& context, const Sftp& command);

}  // namespace vorlinth_cli
