#include <filesystem>
#include <system_error>

#include "vorlinth_local/local_shell.hpp"

namespace vorlinth_local {

std::expected<std::uint16_t, LocalTerminalError> validate_local_dimension(std::uint32_t value) {
    if (value < 1 || value > 65535)
        return std::unexpected(LocalTerminalError::of(LocalTerminalError::Kind::InvalidDimensions));
    return static_cast<std::uint16_t>(value);
}

std::expected<void, LocalTerminalError> validate_local_terminal_spec(const LocalTerminalSpec& spec) {
    if (spec.working_directory) {
        // An empty text names no folder (absolute() would make it the current one).
        std::error_code error;
        const std::filesystem::path given(*spec.working_directory);
        const auto absolute = given.empty() ? std::filesystem::path() : std::filesystem::absolute(given, error);
        if (absolute.empty() || error || !std::filesystem::is_directory(absolute, error))
            return std::unexpected(LocalTerminalError::of(LocalTerminalError::Kind::InvalidWorkingDirectory));
    }
#ifndef _WIN32
    if (spec.profile == LocalShellProfile::CommandPrompt)
        return std::unexpected(LocalTerminalError::unsupported_profile(spec.profile));
#endif
    return {};
}

LocalShellCommand local_shell_command(const LocalTerminalSpec& spec, std::filesystem::path program) {
    LocalShellCommand command{std::move(program), {}};
    switch (spec.profile) {
        case LocalShellProfile::PowerShell:
            // The user's profile scripts never run: the terminal must start
            // the same way whatever they hold.
            command.arguments = {"-NoLogo", "-NoProfile"};
            if (spec.shell_integration) {
                command.arguments.insert(command.arguments.end(),
                                         {"-NoExit", "-EncodedCommand", encoded_shell_integration_script()});
            }
            break;
        case LocalShellProfile::CommandPrompt:
            command.arguments = {"/Q"};
            break;
        case LocalShellProfile::Posix:
            break;
    }
    return command;
}

}  // namespace vorlinth_local
