/*
 * Declares the one entry point for running a parsed snippet command.
 */
#pragma once

#include "run/run_context.hpp"
#include "vorlinth_cli/records/snippets.hpp"

namespace vorlinth_cli {

CommandResult run_snippets(const RunContext& context, const Snippets& command);

}  // namespace vorlinth_cli
