#pragma once

#include <span>
#include <string>

#include "vorlinth_cli/cli.hpp"

namespace vorlinth_cli {

// Runs parse_command_line on a thread of its own with an 8 MiB stack, so a
// deep tree never meets the caller's stack limit, and hands its result back.
// An exception on that thread is raised again here; a thread that cannot be
// started gives a failure exit of its own.
CliParse parse_on_parser_thread(std::span<const std::string> args);

}  // namespace vorlinth_cli
