#pragma once

#include <cstdint>

namespace vorlinth_cli {

// The process status that hands on a terminal session's exit code. A process
// keeps only 8 bits of its status, so any code outside 1..255 (a negative
// one, or 256 which would read as 0) becomes 1: a failed session is never
// reported as success.
int session_exit_status(std::int64_t code);

// The status of a local shell from its wait status: its own exit code, or
// 128 + n when signal n ended it, as shells report it.
int shell_exit_status(int wait_status);

}  // namespace vorlinth_cli
