#include <sys/ioctl.h>
#include <termios.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "posix/pty_spawn.hpp"
#include "vorlinth_local/local_shell.hpp"

namespace vorlinth_local {

std::expected<SpawnedLocalShell, LocalTerminalError> build_local_shell_command(const LocalTerminalSpec& spec,
                                                                               std::uint16_t columns,
                                                                               std::uint16_t rows) {
    using Kind = LocalTerminalError::Kind;
    if (auto checked = validate_local_terminal_spec(spec); !checked) return std::unexpected(checked.error());
    if (columns == 0 || rows == 0) return std::unexpected(LocalTerminalError::of(Kind::InvalidDimensions));
    auto program = resolve_shell_program(spec.profile);
    if (!program) return std::unexpected(LocalTerminalError::of(Kind::ShellUnavailable));
    const auto command = local_shell_command(spec, std::move(*program));

    std::optional<std::filesystem::path> directory;
    if (spec.working_directory) {
        std::error_code error;
        directory = std::filesystem::absolute(*spec.working_directory, error);
        if (error || directory->empty()) return std::unexpected(LocalTerminalError::of(Kind::InvalidWorkingDirectory));
    }
    return detail::spawn_on_pty(command, directory, columns, rows);
}

std::expected<void, LocalTerminalError> resize_local_pty(const vorlinth_domain::UniqueFd& master, std::uint16_t columns,
                                                         std::uint16_t rows) {
    if (columns == 0 || rows == 0)
        return std::unexpected(LocalTerminalError::of(LocalTerminalError::Kind::InvalidDimensions));
    const winsize size{rows, columns, 0, 0};
    if (::ioctl(master.get(), TIOCSWINSZ, &size) < 0)
        return std::unexpected(LocalTerminalError::pty(std::error_code(errno, std::generic_category()).message()));
    return {};
}

}  // namespace vorlinth_local
