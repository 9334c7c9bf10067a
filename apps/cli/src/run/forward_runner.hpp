#pragma once

#include "run/run_context.hpp"
#include "vorlinth_cli/records/terminals.hpp"

namespace vorlinth_cli {

// "forward": one SSH connection running one local, remote or dynamic forward
// in the foreground until Ctrl+C; the start and summary lines on standard
// output, the changing statistics once a second on standard error.
CommandResult run_forward(const RunContext& context, const Forward& command);

}  // namespace vorlinth_cli
