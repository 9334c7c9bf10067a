#pragma once

#include "run/run_context.hpp"
#include "vorlinth_cli/records/logs.hpp"

namespace vorlinth_cli {

CommandResult run_logs(const RunContext& context, const Logs& command);

}  // namespace vorlinth_cli
