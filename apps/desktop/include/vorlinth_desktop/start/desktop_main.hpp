#pragma once

#include <expected>
#include <span>
#include <string>

#include "vorlinth_desktop/app/desktop_error.hpp"

namespace vorlinth_desktop {

// The desktop program: picks the start mode from the command line (the
// program path first) and runs it. The window modes end the process
// themselves (`finish_process`); the others return the exit status.
int desktop_main(std::span<const std::string> arguments);

// Ends the process at once with 0, or 1 after "Error: …" on standard error
// for an event loop that failed; traced as "process exit". Nothing runs
// after it: threads of the session runtime that did not stop in time may
// still be running.
[[noreturn]] void finish_process(const std::expected<void, DesktopError>& loop_result);

}  // namespace vorlinth_desktop
