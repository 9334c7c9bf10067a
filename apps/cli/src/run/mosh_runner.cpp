#include "run/mosh_runner.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "run/cli_runtime.hpp"
#include "run/connect_to_host.hpp"
#include "run/console_terminal/console_streams.hpp"
#include "run/console_terminal/escape_key_input.hpp"
#include "run/console_terminal/recorded_session.hpp"
#include "run/console_terminal/session_exit.hpp"
#include "run/console_terminal/size_watch.hpp"
#include "run/login_store.hpp"
#include "run/ssh_auth.hpp"
#include "vorlinth_local/local_session.hpp"
#include "vorlinth_local/mosh_client_process.hpp"
#include "vorlinth_ssh/chain/connect_chain.hpp"
#include "vorlinth_ssh/mosh/mosh_client_launch.hpp"
#include "vorlinth_ssh/mosh/mosh_server_start.hpp"

namespace vorlinth_cli {

namespace {

using vorlinth_local::LocalTerminalError;
using vorlinth_ssh::MoshBootstrap;
using vorlinth_ssh::MoshClient;
using vorlinth_ssh::SshError;
using vorlinth_ssh::SshErrorKind;

constexpr std::string_view kIndirectRefusal =
    "Mosh requires direct UDP reachability and cannot use an SSH jump chain or upstream proxy";

// A console read that holds Ctrl+] anywhere is cut to that key alone, so
// none of the keys pasted around it reach the client.
class WholeReadEscape final : public vorlinth_ssh::TerminalInput {
public:
    explicit WholeReadEscape(vorlinth_ssh::TerminalInput& inner) : inner_(inner) {}

    asio::awaitable<std::expected<std::size_t, vorlinth_ssh::IoError>> read_some(std::span<std::byte> buffer) override {
        auto read = co_await inner_.read_some(buffer);
        if (!read || *read == 0) co_return read;
        const auto chunk = buffer.first(std::min(*read, buffer.size()));
        if (std::find(chunk.begin(), chunk.end(), kConsoleEscapeByte) == chunk.end()) co_return chunk.size();
        buffer[0] = kConsoleEscapeByte;
        co_return 1;
    }

private:
    vorlinth_ssh::TerminalInput& inner_;
};

// The SSH library's log lines (mosh-server started again with another
// locale) are printed where the program's own go.
void print_ssh_library_log() {
    const auto program = spdlog::default_logger();
    auto library = spdlog::get("vorlinth_ssh");
    if (!library) {
        library = std::make_shared<spdlog::logger>("vorlinth_ssh");
        spdlog::register_logger(library);
    }
    if (!library->sinks().empty()) return;
    library->sinks() = program->sinks();
    library->set_level(program->level());
}

// Everything settled before the connection: the host, the client, the login.
struct PreparedMosh {
    vorlinth_domain::Host host;
    MoshClient client;
    vorlinth_ssh::LoginMethod authentication;
};

std::expected<PreparedMosh, CommandError> prepare_mosh(const RunContext& context, const Mosh& command,
                                                       vorlinth_secrets::SecretStore& store) {
    auto host = context.vault.resolve_host(command.host);
    if (!host) return std::unexpected(CommandError(host.error()));
    // The client talks UDP to the host itself: no hop could carry it.
    if (!host->jump_host_ids.empty() || host->proxy)
        return std::unexpected(CommandError(std::string(kIndirectRefusal)));
    auto client = vorlinth_ssh::find_mosh_client(command.client);
    if (!client) return std::unexpected(CommandError(std::move(client).error()));
    spdlog::info("Mosh client selected client={}", sanitize_terminal_text(vorlinth_ssh::mosh_client_label(*client)));
    auto login = destination_login(context.vault, store, *host, command.connection);
    if (!login) return std::unexpected(login.error());
    return PreparedMosh{std::move(*host), std::move(*client), std::move(*login)};
}

// One connection: log in, start mosh-server, close it again whatever the
// start gave.
asio::awaitable<std::expected<MoshBootstrap, CommandError>> bootstrap(vorlinth_ssh::Runtime& runtime,
                                                                      ConnectionRequest request,
                                                                      std::optional<std::uint16_t> udp_port) {
    auto session = co_await connect_to_host(runtime, std::move(request));
    if (!session) co_return std::unexpected(session.error());
    auto started = co_await vorlinth_ssh::start_mosh_server(vorlinth_ssh::SshCommandHandle::of(*session), udp_port, {});
    auto closed = co_await vorlinth_ssh::close_connection_chain(*session);
    if (!started) co_return std::unexpected(CommandError(std::move(started).error()));
    if (!closed) co_return std::unexpected(CommandError(std::move(closed).error()));
    co_return std::move(*started);
}

SshError session_error(const LocalTerminalError& error) {
    switch (error.kind()) {
        case LocalTerminalError::Kind::Cancelled:
            return SshError::of(SshErrorKind::Cancelled);
        case LocalTerminalError::Kind::Io:
            if (error.io_error()) return SshError::io_failure(*error.io_error());
            break;
        case LocalTerminalError::Kind::InvalidDimensions:
            return SshError::of(SshErrorKind::InvalidMoshClient, "terminal dimensions must be between 1 and 65535");
        case LocalTerminalError::Kind::Pty:
            return SshError::of(SshErrorKind::MoshClientPty, error.text());
        default:
            break;
    }
    return SshError::of(SshErrorKind::MoshClientPty, error.message());
}

// From raw mode on to the console put back: the client's exit code, or how
// the session ended otherwise. The end of the console's input leaves the
// client running; Ctrl+] kills it.
std::expected<std::uint32_t, CommandError> relay(vorlinth_ssh::Runtime& runtime,
                                                 vorlinth_local::MoshClientProcess client,
                                                 vorlinth_ssh::TerminalSize size) {
    ConsoleInput console(runtime.io().get_executor());
    EndlessInput endless(console);
    WholeReadEscape whole(endless);
    vorlinth_ssh::CancellationToken escape;
    EscapeKeyInput input(whole, escape);
    RecordingStdout output;
    auto raw = enter_raw_console();
    if (!raw) return std::unexpected(CommandError(raw.error()));
    auto [sender, sizes] = vorlinth_ssh::make_terminal_size_watch(size);
    ConsoleSizeWatcher watcher(runtime.io().get_executor(), std::move(sender), size);
    auto ended = block_on(
        runtime, vorlinth_local::run_local_session(std::move(client).into_terminal(), input, output, sizes, escape));
    watcher.stop();
    if (!ended) return std::unexpected(CommandError(session_error(ended.error())));
    return *ended;
}

}  // namespace

CommandResult run_mosh(const RunContext& context, const Mosh& command) {
    print_ssh_library_log();
    vorlinth_secrets::OsSecretStore os_store;
    auto store = console_login_store(os_store);
    auto prepared = prepare_mosh(context, command, store);
    if (!prepared) return std::unexpected(prepared.error());
    vorlinth_ssh::Runtime runtime;
    const auto& args = command.connection;
    ConnectionRequest request{context.vault,
                              store,
                              prepared->host,
                              prepared->authentication,
                              context.known_hosts_file,
                              std::chrono::seconds(args.timeout),
                              args.accept_new_host_key};
    auto started = block_on(runtime, bootstrap(runtime, std::move(request), command.udp_port));
    if (!started) return std::unexpected(started.error());

    const auto size = initial_terminal_size(command.columns, command.rows);
    const auto clamp = [](std::uint32_t cells) {
        return static_cast<std::uint16_t>(std::min<std::uint32_t>(cells, 65535));
    };
    auto launch = vorlinth_ssh::mosh_client_launch(prepared->client, *started, prepared->host.address,
                                                   static_cast<vorlinth_ssh::MoshPrediction>(command.prediction),
                                                   clamp(size.columns), clamp(size.rows));
    if (!launch) return std::unexpected(CommandError(std::move(launch).error()));
    auto client = vorlinth_local::build_mosh_client_command(*launch);
    if (!client) return std::unexpected(CommandError(std::move(client).error()));
    record_recent_connection(context.vault, prepared->host.id, vorlinth_domain::RecentConnectionProtocol::Mosh);

    auto code = relay(runtime, std::move(*client), size);
    if (!code) return std::unexpected(code.error());
    const auto signed_code = static_cast<std::int32_t>(*code);
    spdlog::info("Mosh session ended exit_code={}", signed_code);
    apply_session_exit_code(signed_code);
    return {};
}

}  // namespace vorlinth_cli
