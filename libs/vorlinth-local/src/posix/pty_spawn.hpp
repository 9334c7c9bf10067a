#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>

#include "vorlinth_local/local_shell.hpp"

namespace vorlinth_local::detail {

// Opens a pseudo terminal of the size and starts the command on it as a new
// session whose controlling terminal it is, in `working_directory` when one
// is given, with TERM and COLORTERM set over the program's environment.
std::expected<SpawnedLocalShell, LocalTerminalError> spawn_on_pty(
    const LocalShellCommand& command, const std::optional<std::filesystem::path>& working_directory,
    std::uint16_t columns, std::uint16_t rows);

}  // namespace vorlinth_local::detail
