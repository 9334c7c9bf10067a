#pragma once

#include "run/run_context.hpp"
#include "vorlinth_cli/run.hpp"

namespace vorlinth_cli {

// Opens the data file's service, runs the chosen subcommand and, when it
// succeeded, warns once about a data file restored from its backup.
CommandResult run_command(const Cli& cli);

}  // namespace vorlinth_cli
