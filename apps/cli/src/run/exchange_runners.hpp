#pragma once

#include "run/run_context.hpp"
#include "vorlinth_cli/records/transfer.hpp"

namespace vorlinth_cli {

// "export native|open-ssh|csv": writes the data file's hosts to an exchange
// file; nothing in the data file changes.
CommandResult run_export(const RunContext& context, const Export& command);

// "import <format>": the native file is imported at once; every other format
// is previewed and stored only with "--apply".
CommandResult run_import(const RunContext& context, const Import& command);

}  // namespace vorlinth_cli
