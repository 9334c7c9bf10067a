#include "run/sftp_runner.hpp"

#include <fmt/format.h>

#include <asio/this_coro.hpp>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>

#include "run/cli_runtime.hpp"
#include "run/connect_runner.hpp"
#include "run/connect_to_host.hpp"
#include "run/display_names.hpp"
#include "run/interrupt_watch.hpp"
#include "run/login_store.hpp"
#include "run/sftp_command_runner.hpp"
#include "run/ssh_auth.hpp"
#include "vorlinth_secrets/secret_store.hpp"
#include "vorlinth_ssh/chain/connect_chain.hpp"

namespace vorlinth_cli {

namespace {

namespace vs = vorlinth_sftp;
using vorlinth_ssh::SshSession;

// A later failure never replaces an earlier one.
void keep_first(CommandResult& result, CommandResult later) {
    if (result && !later) result = std::move(later);
}

// The SFTP session first, then the connection, both always.
asio::awaitable<CommandResult> close_in_order(vs::SftpRootSession& sftp, SshSession& session) {
    CommandResult result;
    if (auto closed = co_await sftp.close(); !closed) result = std::unexpected(sftp_failure(closed.error()));
    auto ended = co_await vorlinth_ssh::close_connection_chain(session);
    if (!ended) keep_first(result, std::unexpected(CommandError(std::move(ended.error()))));
    co_return result;
}

bool is_transfer(const SftpCommand& command) {
    return std::holds_alternative<sftp::Get>(command) || std::holds_alternative<sftp::Put>(command) ||
           std::holds_alternative<sftp::Copy>(command);
}

// Everything settled before the first connection.
struct PreparedSftp {
    ConnectionRequest source;
    std::optional<ConnectionRequest> destination;
};

ConnectionRequest request_for(const RunContext& context, vorlinth_secrets::SecretStore& store,
                              vorlinth_domain::Host host, vorlinth_ssh::LoginMethod login,
                              const SshConnectionArgs& args) {
    return ConnectionRequest{context.vault,
                             store,
                             std::move(host),
                             std::move(login),
                             context.known_hosts_file,
                             std::chrono::seconds(args.timeout),
                             args.accept_new_host_key};
}

// The destination host logs in by its own saved settings, as a jump host
// does; it must belong to the source's vault.
std::expected<std::optional<ConnectionRequest>, CommandError> prepare_destination(const RunContext& context,
                                                                                  vorlinth_secrets::SecretStore& store,
                                                                                  const Sftp& command,
                                                                                  const vorlinth_domain::Host& source) {
    const auto* copy = std::get_if<sftp::Copy>(&command.command);
    if (copy == nullptr || !copy->destination_host) return std::nullopt;
    auto host = context.vault.resolve_host(*copy->destination_host);
    if (!host) return std::unexpected(CommandError(host.error()));
    if (host->vault_id != source.vault_id)
        return std::unexpected(CommandError("source and destination hosts must belong to the same vault"));
    auto target = resolve_hop_password(context.vault, store, *host);
    if (!target) return std::unexpected(target.error());
    return request_for(context, store, std::move(target->host), std::move(target->login), command.connection);
}

std::expected<PreparedSftp, CommandError> prepare_sftp(const RunContext& context, vorlinth_secrets::SecretStore& store,
                                                       const Sftp& command) {
    auto host = context.vault.resolve_host(command.host);
    if (!host) return std::unexpected(CommandError(host.error()));
    // The vaults are compared before any prompt for HOST's login.
    auto destination = prepare_destination(context, store, command, *host);
    if (!destination) return std::unexpected(destination.error());
    auto login = destination_login(context.vault, store, *host, command.connection);
    if (!login) return std::unexpected(login.error());
    return PreparedSftp{request_for(context, store, std::move(*host), std::move(*login), command.connection),
                        std::move(*destination)};
}

asio::awaitable<CommandResult> copy_across_hosts(vorlinth_ssh::Runtime& runtime, ConnectionRequest request,
                                                 const sftp::Copy& command, const vs::SftpRootSession& source,
                                                 const vs::CancelFlag& cancel) {
    auto session = co_await connect_to_host(runtime, std::move(request));
    if (!session) co_return std::unexpected(session.error());
    auto sftp = co_await vs::SftpRootSession::open(*session);
    if (!sftp) {
        (void)co_await vorlinth_ssh::close_connection_chain(*session);
        co_return std::unexpected(sftp_failure(sftp.error()));
    }
    const auto executor = co_await asio::this_coro::executor;
    auto summary = co_await copy_between(source, *sftp, command, executor, cancel);
    CommandResult result;
    if (summary)
        fmt::print(stderr, "Copied {} bytes across hosts in {} file(s) and {} directories to {}\n", summary->bytes,
                   summary->files, summary->directories, shown(summary->destination));
    else
        result = std::unexpected(summary.error());
    keep_first(result, co_await close_in_order(*sftp, *session));
    co_return result;
}

// The prepared requests and the flag live in the caller's frame, which
// waits for this task.
asio::awaitable<CommandResult> run_on_host(vorlinth_ssh::Runtime& runtime, PreparedSftp& prepared,
                                           const SftpCommand& command, const vs::CancelFlag& cancel) {
    auto session = co_await connect_to_host(runtime, std::move(prepared.source));
    if (!session) co_return std::unexpected(session.error());
    auto sftp = co_await vs::SftpRootSession::open(*session);
    if (!sftp) co_return std::unexpected(sftp_failure(sftp.error()));
    CommandResult result;
    if (prepared.destination) {
        result = co_await copy_across_hosts(runtime, std::move(*prepared.destination), std::get<sftp::Copy>(command),
                                            *sftp, cancel);
    } else {
        // Awaited apart: g++ 12 mishandles a co_await inside a braced
        // initializer (a member ends up destroyed twice).
        const auto executor = co_await asio::this_coro::executor;
        const SftpRun run{*sftp, executor, cancel};
        result = co_await run_sftp_command(command, run);
    }
    keep_first(result, co_await close_in_order(*sftp, *session));
    co_return result;
}

}  // namespace

CommandResult run_sftp(const RunContext& context, const Sftp& command) {
    vorlinth_secrets::OsSecretStore os_store;
    auto store = console_login_store(os_store);
    auto prepared = prepare_sftp(context, store, command);
    if (!prepared) return std::unexpected(prepared.error());
    vorlinth_ssh::Runtime runtime;
    vs::CancelFlag cancel;
    // A transfer stops in order on Ctrl+C (its partial kept for a resume,
    // removed otherwise); a second Ctrl+C ends the program at once. Ended
    // by SIGTERM (a supervisor, kill) or SIGHUP (its terminal closed), it
    // stops the same way rather than leave a partial on the server that no
    // token names.
    std::optional<InterruptWatch> watch;
    if (is_transfer(command.command))
        watch.emplace(
            runtime.io(), [cancel] { cancel.cancel(); }, std::initializer_list<int>{SIGINT, SIGTERM, SIGHUP});
    auto result = block_on(runtime, run_on_host(runtime, *prepared, command.command, cancel));
    return result;
}

}  // namespace vorlinth_cli
