#include "run/exit_status.hpp"

#include <sys/wait.h>

namespace vorlinth_cli {

int session_exit_status(std::int64_t code) {
    if (code == 0) return 0;
    return code >= 1 && code <= 255 ? static_cast<int>(code) : 1;
}

int shell_exit_status(int wait_status) {
    if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
    if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
    return 1;
}

}  // namespace vorlinth_cli
