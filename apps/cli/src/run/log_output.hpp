#pragma once

namespace vorlinth_cli {

// Installs the process's log output: standard error, "level message" lines,
// the filter from SPDLOG_LEVEL when it holds valid directives, else debug
// with "--debug" and info without; no colours when NO_COLOR is set and not
// empty. A second call is a programming error and stops the program.
void install_log_output(bool debug);

}  // namespace vorlinth_cli
