#pragma once

#include <atomic>
#include <expected>
#include <string>
#include <vector>

#include "vorlinth_cloud/access_tokens.hpp"

namespace vorlinth_cloud::detail {

// A finished run of a command-line tool: its exit code (-1 when a signal
// ended it) and the first bytes of each output, up to the limit.
struct CliRun {
    int exit_code = -1;
    std::string out;
    std::string err;
};

enum class CliFailure { NotStarted, TimedOut, Cancelled };

// Starts argv[0] from the executable search path (no shell) in a session of
// its own, with empty standard input, and collects both outputs. At the time
// limit, or once `cancel` is set, the whole process group is ended.
std::expected<CliRun, CliFailure> run_cli_program(const std::vector<std::string>& argv,
                                                  const std::atomic<bool>& cancel, const CliLimits& limits);

}  // namespace vorlinth_cloud::detail
