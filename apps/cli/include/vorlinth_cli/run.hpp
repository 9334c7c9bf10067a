#pragma once

#include "vorlinth_cli/cli.hpp"

namespace vorlinth_cli {

// Runs the accepted command line's subcommand to its end and gives the
// process's exit status: 0 on success; after a failure, once the failure
// report is printed and queued, 1, 3 or 4 by its causes.
int run_and_report(const Cli& cli);

}  // namespace vorlinth_cli
