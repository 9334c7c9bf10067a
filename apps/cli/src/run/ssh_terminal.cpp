#include "run/ssh_terminal.hpp"

#include <spdlog/spdlog.h>
#include <unistd.h>

#include <optional>

#include "run/console_terminal/console_streams.hpp"
#include "run/console_terminal/recorded_session.hpp"
#include "run/cli_runtime.hpp"
#include "run/console_terminal/session_exit.hpp"
#include "run/console_terminal/size_watch.hpp"
#include "vorlinth_ssh/chain/connect_chain.hpp"
#include "vorlinth_ssh/channels/terminal_channel.hpp"

namespace vorlinth_cli {

namespace {

using TerminalOutcome = std::expected<std::uint32_t, vorlinth_ssh::SshError>;

vorlinth_ssh::TerminalSize chosen_size(const Connect& command) {
    auto size = initial_terminal_size(std::nullopt, std::nullopt);
    if (command.columns) size.columns = *command.columns;
    if (command.rows) size.rows = *command.rows;
    return size;
}

// Keys come raw from a console. Input redirected from a file or a pipe has
// no line editing to switch off, so it is relayed as it is.
std::expected<std::optional<posix::TerminalModeGuard>, CommandError> raw_console_if_any() {
    if (::isatty(STDIN_FILENO) == 0) return std::nullopt;
    auto raw = enter_raw_console();
    if (!raw) return std::unexpected(CommandError(raw.error()));
    return std::optional<posix::TerminalModeGuard>(std::move(*raw));
}

// From raw mode on until the console is put back. The connection stays
// open for the orderly close that follows.
std::expected<TerminalOutcome, CommandError> relay(const RunContext& context, const Connect& command,
                                                   vorlinth_ssh::Runtime& runtime,
                                                   const vorlinth_ssh::SshSession& session,
                                                   const vorlinth_domain::Host& host, RecordedSession& recorded) {
    const auto size = chosen_size(command);
    auto raw = raw_console_if_any();
    if (!raw) return std::unexpected(raw.error());
    auto [sender, sizes] = vorlinth_ssh::make_terminal_size_watch(size);
    ConsoleSizeWatcher watcher(runtime.io().get_executor(), std::move(sender), size);
    auto started = start_recorded_session(context.vault);
    if (!started) return std::unexpected(CommandError(started.error()));
    recorded = std::move(*started);
    // A host kept in tmux mode still gets a plain login shell here, and no
    // key ends the session locally: Ctrl+] goes to the remote side.
    auto outcome =
        block_on(runtime, vorlinth_ssh::open_terminal_channel(
                                vorlinth_ssh::TerminalSessionRef::of(session), vorlinth_domain::SshSessionMode{},
                                host.id, host.environment, size, /*escape_disabled=*/true,
                                std::make_unique<ConsoleInput>(runtime.io().get_executor()),
                                std::make_unique<RecordingStdout>(recorded.transcript), std::move(sizes), {}));
    watcher.stop();
    return outcome;
}

}  // namespace

CommandResult run_ssh_terminal(const RunContext& context, const Connect& command, vorlinth_ssh::Runtime& runtime,
                               vorlinth_ssh::SshSession session, const vorlinth_domain::Host& host) {
    RecordedSession recorded;
    // A failure before the relay drops the connection without the close.
    auto outcome = relay(context, command, runtime, session, host, recorded);
    if (!outcome) return std::unexpected(outcome.error());
    auto closed = block_on(runtime, vorlinth_ssh::close_connection_chain(session));
    if (*outcome)
        finish_recorded_session(context.vault, recorded, host.id, kSessionEndRemoteExit, **outcome);
    else
        finish_recorded_session(context.vault, recorded, host.id, kSessionEndError, std::nullopt);
    if (!*outcome) return std::unexpected(CommandError(std::move(outcome->error())));
    if (!closed) return std::unexpected(CommandError(std::move(closed.error())));
    spdlog::info("SSH session ended exit_code={}", **outcome);
    apply_session_exit_code(**outcome);
    return {};
}

}  // namespace vorlinth_cli
