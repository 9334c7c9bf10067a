#include "run/telnet_runner.hpp"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <cstdio>

#include "run/cli_runtime.hpp"
#include "run/console_terminal/console_streams.hpp"
#include "run/console_terminal/recorded_session.hpp"
#include "run/console_terminal/size_watch.hpp"
#include "vorlinth_telnet/telnet_session.hpp"

namespace vorlinth_cli {

namespace {

using vorlinth_telnet::TelnetError;

constexpr std::string_view kPlaintextRefusal =
    "Telnet sends terminal input, usernames, and passwords without encryption; rerun with --confirm-plaintext only "
    "for a trusted network";

struct TelnetSessionEnd {
    std::expected<void, TelnetError> outcome;
    std::string_view reason;
    std::optional<std::uint32_t> exit_code;
};

TelnetSessionEnd telnet_session_end(std::expected<void, TelnetError> outcome) {
    if (outcome) return {std::move(outcome), kSessionEndRemoteExit, 0};
    // Ctrl+] is how the user ends a session: not a failure.
    if (outcome.error().kind() == TelnetError::Kind::Cancelled) return {{}, kSessionEndCancelled, std::nullopt};
    return {std::move(outcome), kSessionEndError, std::nullopt};
}

// From raw mode on to the console put back and the connection closed.
std::expected<TelnetSessionEnd, CommandError> relay(vorlinth_ssh::Runtime& runtime, asio::ip::tcp::socket connection,
                                              const Telnet& command, vorlinth_ssh::TerminalSize size,
                                              RecordedSession& recorded, const RunContext& context) {
    auto raw = enter_raw_console();
    if (!raw) return std::unexpected(CommandError(raw.error()));
    auto [sender, sizes] = vorlinth_ssh::make_terminal_size_watch(size);
    ConsoleSizeWatcher watcher(runtime.io().get_executor(), std::move(sender), size);
    auto started = start_recorded_session(context.vault);
    if (!started) return std::unexpected(CommandError(started.error()));
    recorded = std::move(*started);
    ConsoleInput input(runtime.io().get_executor());
    RecordingStdout output(recorded.transcript);
    auto outcome = block_on(runtime, vorlinth_telnet::run_telnet_session(std::move(connection), command.terminal_type,
                                                                         size, std::move(sizes), input, output, {}));
    watcher.stop();
    return telnet_session_end(std::move(outcome));
}

}  // namespace

CommandResult run_telnet(const RunContext& context, const Telnet& command) {
    if (!command.confirm_plaintext) return std::unexpected(CommandError(std::string(kPlaintextRefusal)));
    auto host = context.vault.resolve_host(command.host);
    if (!host) return std::unexpected(CommandError(host.error()));
    if (!host->jump_host_ids.empty() || host->proxy)
        return std::unexpected(CommandError(
            "Telnet currently requires a direct TCP connection and cannot use an SSH jump chain or upstream proxy"));
    const auto size = initial_terminal_size(command.columns, command.rows);

    vorlinth_telnet::TelnetTarget target;
    target.host = host->address;
    target.port = host->port;
    target.terminal_type = command.terminal_type;
    target.connect_timeout = std::chrono::seconds(command.timeout);
    vorlinth_ssh::Runtime runtime;
    // The target and the size are checked before any traffic.
    auto connection =
        block_on(runtime, vorlinth_telnet::connect_telnet(target, static_cast<std::uint16_t>(size.columns),
                                                          static_cast<std::uint16_t>(size.rows), {}));
    if (!connection) return std::unexpected(CommandError(connection.error().message()));
    record_recent_connection(context.vault, host->id, vorlinth_domain::RecentConnectionProtocol::Telnet);
    fmt::print(stderr, "Plaintext Telnet connected to {}:{}; press Ctrl+] to disconnect\n", host->address, host->port);
    std::fflush(stderr);

    RecordedSession recorded;
    auto ended = relay(runtime, std::move(*connection), command, size, recorded, context);
    if (!ended) return std::unexpected(ended.error());
    finish_recorded_session(context.vault, recorded, host->id, ended->reason, ended->exit_code);
    if (!ended->outcome) return std::unexpected(CommandError(ended->outcome.error().message()));
    spdlog::info("Telnet session ended exit_code=0");
    return {};
}

}  // namespace vorlinth_cli
