#include "run/local_runner.hpp"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <cstdio>

#include "run/console_terminal/console_streams.hpp"
#include "run/console_terminal/escape_key_input.hpp"
#include "run/console_terminal/run_to_end.hpp"
#include "run/console_terminal/session_exit.hpp"
#include "run/console_terminal/size_watch.hpp"
#include "vorlinth_local/local_session.hpp"
#include "vorlinth_local/local_shell.hpp"

namespace vorlinth_cli {

namespace {

using vorlinth_local::LocalShellProfile;
using vorlinth_local::LocalTerminalError;

// Without "--shell" the platform's own shell: the POSIX shell here.
LocalShellProfile profile_of(const Local& command) {
    if (!command.shell) return vorlinth_local::kDefaultLocalShellProfile;
    switch (*command.shell) {
        case CliLocalShell::PowerShell:
            return LocalShellProfile::PowerShell;
        case CliLocalShell::CommandPrompt:
            return LocalShellProfile::CommandPrompt;
        case CliLocalShell::Posix:
            break;
    }
    return LocalShellProfile::Posix;
}

using SessionEnd = std::expected<std::uint32_t, LocalTerminalError>;

// From the connected line to the console put back: the shell's code, or
// how the session ended otherwise.
std::expected<SessionEnd, CommandError> run_shell(vorlinth_local::SpawnedLocalShell shell, LocalShellProfile profile,
                                                  vorlinth_ssh::TerminalSize size) {
    vorlinth_ssh::Runtime runtime;
    vorlinth_ssh::CancellationToken escape;
    ConsoleInput console(runtime.io().get_executor());
    EscapeKeyInput input(console, escape);
    RecordingStdout output;
    fmt::print(stderr, "Local {} terminal connected; press Ctrl+] to disconnect\n",
               vorlinth_local::local_shell_display_name(profile));
    std::fflush(stderr);
    auto raw = enter_raw_console();
    if (!raw) return std::unexpected(CommandError(raw.error()));
    auto [sender, sizes] = vorlinth_ssh::make_terminal_size_watch(size);
    ConsoleSizeWatcher watcher(runtime.io().get_executor(), std::move(sender), size);
    SessionEnd ended =
        run_to_end(runtime, vorlinth_local::run_local_session(std::move(shell), input, output, sizes, escape));
    watcher.stop();
    return ended;
}

}  // namespace

CommandResult run_local(const RunContext&, const Local& command) {
    const auto size = initial_terminal_size(command.columns, command.rows);
    vorlinth_local::LocalTerminalSpec spec;
    spec.profile = profile_of(command);
    if (command.working_directory) spec.working_directory = command.working_directory->string();
    auto shell = vorlinth_local::build_local_shell_command(spec, static_cast<std::uint16_t>(size.columns),
                                                           static_cast<std::uint16_t>(size.rows));
    if (!shell) return std::unexpected(CommandError(shell.error().message()));
    auto ended = run_shell(std::move(*shell), spec.profile, size);
    if (!ended) return std::unexpected(ended.error());
    if (!*ended && ended->error().kind() != LocalTerminalError::Kind::Cancelled)
        return std::unexpected(CommandError(ended->error().message()));
    const std::uint32_t code = *ended ? **ended : 0;
    spdlog::info("local terminal ended exit_code={}", code);
    // A code that is negative as a signed number is a failure like any other.
    apply_session_exit_code(static_cast<std::int32_t>(code));
    return {};
}

}  // namespace vorlinth_cli
