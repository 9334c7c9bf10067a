#pragma once

#include "run/command_family.hpp"

namespace vorlinth_cli {

// Queues the error report of a failed subcommand of the family, as the user's
// diagnostics settings allow. Nothing for "diagnostics". Any failure here is
// swallowed: it must never change what the user is told or the exit status.
void queue_command_failure_report(CommandFamily family);

}  // namespace vorlinth_cli
