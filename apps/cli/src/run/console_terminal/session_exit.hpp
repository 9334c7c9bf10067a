#pragma once

#include <cstdint>

namespace vorlinth_cli {

// Hands a terminal session's exit code to the process, after the session's
// end-of-session work (console restored, connection closed, log recorded).
// 0 returns, so the command ends through the normal end of the run. Any
// other code flushes the standard streams and the log and ends the process
// at once with `session_exit_status` of it (1 to 255 kept, anything else 1),
// skipping the end-of-run steps.
void apply_session_exit_code(std::int64_t code);

}  // namespace vorlinth_cli
