#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_local/local_child.hpp"
#include "vorlinth_local/local_terminal_error.hpp"
#include "vorlinth_local/local_terminal_spec.hpp"

namespace vorlinth_local {

// A started shell: the pseudo terminal's master (for resizes), the shell
// process, and two further descriptors of the master, one the session reads
// the shell's output from and one it writes keyboard input to. The session
// takes the last three out once; an empty one has been taken already. No copy
// of the slave side remains in this process.
struct SpawnedLocalShell {
    vorlinth_domain::UniqueFd master;
    std::optional<LocalChild> child;
    vorlinth_domain::UniqueFd reader;
    vorlinth_domain::UniqueFd writer;
    // How long a session that is cancelled gives the program to end after
    // SIGTERM before SIGKILL; zero ends it with SIGKILL at once.
    std::chrono::milliseconds stop_grace{0};
};

// The command a profile starts: the program and its arguments (without the
// program name itself).
struct LocalShellCommand {
    std::filesystem::path program;
    std::vector<std::string> arguments;
};

// Checks the spec and the size, resolves the shell, and starts it on a new
// pseudo terminal of `rows` by `columns` cells with TERM=xterm-256color and
// COLORTERM=truecolor added to the program's environment. Blocking. On
// failure nothing is left behind.
std::expected<SpawnedLocalShell, LocalTerminalError> build_local_shell_command(const LocalTerminalSpec& spec,
                                                                               std::uint16_t columns,
                                                                               std::uint16_t rows);

// Sets a new size (0 in either is InvalidDimensions); the shell's foreground
// job gets SIGWINCH. A refusal is Pty with the system's text.
std::expected<void, LocalTerminalError> resize_local_pty(const vorlinth_domain::UniqueFd& master, std::uint16_t columns,
                                                         std::uint16_t rows);

// A size from outside: 1 to 65535, else InvalidDimensions.
std::expected<std::uint16_t, LocalTerminalError> validate_local_dimension(std::uint32_t value);

// The working directory must name an existing folder (InvalidWorkingDirectory);
// the Command Prompt exists only on Windows, PowerShell and the POSIX shell
// elsewhere (UnsupportedProfile).
std::expected<void, LocalTerminalError> validate_local_terminal_spec(const LocalTerminalSpec& spec);

// The shell program of a profile: PowerShell is "pwsh", else "powershell",
// on PATH; the POSIX shell is $SHELL when that is an absolute path to an
// executable file, else the account's login shell, else /bin/sh.
std::optional<std::filesystem::path> resolve_shell_program(LocalShellProfile profile);

// The user's home folder, where a shell the user opens starts: $HOME when it
// is an absolute path to a folder, else the account's home folder when that
// is one; none otherwise.
std::optional<std::filesystem::path> user_home_folder();

// The first directory of PATH (":"-separated) holding a file (not a folder)
// of that exact name. Empty entries are skipped: they would run whatever a
// folder the user happens to be in offers under a shell's name.
std::optional<std::filesystem::path> find_shell_in_path(std::string_view name);

// The path made absolute (textually) when it names an existing file that is
// not a folder.
std::optional<std::filesystem::path> resolve_shell_candidate(const std::filesystem::path& path);

// The program and arguments of a spec whose shell resolved to `program`.
LocalShellCommand local_shell_command(const LocalTerminalSpec& spec, std::filesystem::path program);

// The PowerShell prompt-integration script (852 bytes), which marks prompts,
// input and exit codes with OSC 133.
std::string_view shell_integration_script();
// The script as PowerShell's -EncodedCommand takes it: Base64 of UTF-16LE.
std::string encoded_shell_integration_script();

}  // namespace vorlinth_local
