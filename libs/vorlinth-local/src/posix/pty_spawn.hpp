#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vorlinth_local/local_shell.hpp"
#include "vorlinth_ssh/secret_string.hpp"

namespace vorlinth_local::detail {

// Variables set over the program's environment after TERM and COLORTERM (and
// in their place when they name one of them). Values may be secrets: every
// copy made for the child is wiped once it started.
using PtyEnvironment = std::vector<std::pair<std::string, vorlinth_ssh::SecretString>>;

// Opens a pseudo terminal of the size and starts the command on it as a new
// session whose controlling terminal it is, in `working_directory` when one
// is given, with TERM and COLORTERM set over the program's environment.
std::expected<SpawnedLocalShell, LocalTerminalError> spawn_on_pty(
    const LocalShellCommand& command, const std::optional<std::filesystem::path>& working_directory,
    std::uint16_t columns, std::uint16_t rows, const PtyEnvironment& extra = {});

}  // namespace vorlinth_local::detail
