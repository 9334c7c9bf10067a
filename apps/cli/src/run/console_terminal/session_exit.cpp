/*
 * Turns a session's exit code into the process's, flushing the log and standard output by hand
 * because the exit skips the normal end of the run.
 */
#include "run/console_terminal/session_exit.hpp"

#include <spdlog/spdlog.h>

#include <cstdio>

#include "posix/terminal_mode.hpp"
#include "run/exit_status.hpp"

namespace vorlinth_cli {

void apply_session_exit_code(std::int64_t code) {
    if (code == 0) return;
    if (auto logger = spdlog::default_logger()) logger->flush();
    std::fflush(stdout);
    posix::restore_terminal_and_exit(session_exit_status(code));
}

}  // namespace vorlinth_cli
