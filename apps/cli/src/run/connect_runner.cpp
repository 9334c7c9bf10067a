#include "run/connect_runner.hpp"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

#include "run/cli_runtime.hpp"
#include "run/connect_to_host.hpp"
#include "run/ssh_auth.hpp"
#include "run/ssh_failure.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_ssh/chain/connect_chain.hpp"
#include "vorlinth_ssh/connection_security.hpp"
#include "vorlinth_ssh/server_channels/agent_forwarding.hpp"

namespace vorlinth_cli {

namespace {

using vorlinth_domain::HostAuthentication;
using vorlinth_ssh::LoginMethod;
using vorlinth_ssh::SshSession;

// Everything "connect" settles before the first attempt.
struct PreparedConnect {
    vorlinth_domain::Host host;
    LoginMethod authentication;
    std::optional<vorlinth_domain::SshAgentBackend> forwarding;
};

std::expected<std::optional<SecretString>, CommandError> stored_password(vorlinth_secrets::SecretStore& store,
                                                                         const vorlinth_domain::Host& host,
                                                                         const SshConnectionArgs& args) {
    if (!args.stored_password) return std::nullopt;
    const bool password_login =
        args.auth == CliAuthMethod::Password ||
        (args.auth == CliAuthMethod::Saved && host.authentication.is<HostAuthentication::Password>());
    if (!password_login) return std::unexpected(CommandError("--stored-password requires password authentication"));
    auto read = store.read_secret(vorlinth_secrets::host_password_account(host.id));
    if (!read) return std::unexpected(CommandError(read.error().message()));
    if (!*read) return std::unexpected(CommandError("no password is stored for this host"));
    return SecretString(std::string((*read)->view()));
}

std::optional<vorlinth_domain::SshAgentBackend> agent_backend_of(const LoginMethod& login) {
    if (const auto* agent = std::get_if<LoginMethod::Agent>(&login.value)) return agent->backend;
    if (const auto* key = std::get_if<LoginMethod::SecurityKey>(&login.value)) return key->backend;
    return std::nullopt;
}

std::expected<PreparedConnect, CommandError> prepare_connect(const RunContext& context, const Connect& command,
                                                             vorlinth_secrets::SecretStore& store) {
    auto host = context.vault.resolve_host(command.host);
    if (!host) return std::unexpected(CommandError(host.error()));
    auto login = host_login(context, store, *host, command.connection);
    if (!login) return std::unexpected(login.error());
    PreparedConnect prepared{std::move(*host), std::move(*login), std::nullopt};
    if (command.forward_agent) {
        prepared.forwarding = agent_backend_of(prepared.authentication);
        if (!prepared.forwarding)
            return std::unexpected(CommandError(
                "--forward-agent requires agent or security-key authentication so the local agent backend is "
                "explicit"));
    }
    return prepared;
}

// Attempts until one succeeds, the failure is not transient, or the retries
// are spent. New host keys are accepted on a single attempt only, so one
// approval never trusts keys met on different attempts.
std::expected<SshSession, CommandError> connect_with_retries(const RunContext& context, const Connect& command,
                                                             vorlinth_secrets::SecretStore& store,
                                                             const PreparedConnect& prepared,
                                                             vorlinth_ssh::Runtime& runtime) {
    const auto& args = command.connection;
    const std::uint32_t retries = args.accept_new_host_key ? 0 : command.retries;
    if (args.accept_new_host_key && command.retries != 0)
        fmt::print(stderr,
                   "Automatic retries are disabled while --accept-new-host-key is active so one approval cannot "
                   "trust keys across multiple attempts\n");
    for (std::uint32_t attempt = 0;;) {
        ConnectionRequest request{context.vault,
                                  store,
                                  prepared.host,
                                  prepared.authentication,
                                  context.known_hosts_file,
                                  std::chrono::seconds(args.timeout),
                                  args.accept_new_host_key};
        auto session = block_on(runtime, connect_to_host(runtime, std::move(request)));
        if (session || attempt >= retries || !is_retryable_connect_error(session.error())) return session;
        const auto delay = retry_delay(attempt);
        ++attempt;
        fmt::print(stderr, "Transient connection failure; retrying in {} ms ({}/{})\n", delay.count(), attempt,
                   command.retries);
        std::this_thread::sleep_for(delay);
    }
}

void report_security(const SshSession& session) {
    if (const auto security = session.security())
        fmt::print(stderr, "SSH security: {}\n", vorlinth_ssh::format_connection_security(*security));
    else
        fmt::print(stderr, "SSH security: negotiation details unavailable\n");
}

void record_recent(const RunContext& context, const vorlinth_domain::Host& host) {
    const auto now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    auto recorded = context.vault.record_recent_host(host.id, static_cast<std::uint64_t>(now),
                                                     vorlinth_domain::RecentConnectionProtocol::Ssh);
    if (!recorded)
        fmt::print(stderr, "Warning: recent connection could not be saved: {}\n", recorded.error().message());
}

// Stands in for the interactive terminal until it exists: the connection
// is closed in order and the command ends successfully.
CommandResult finish_without_terminal(vorlinth_ssh::Runtime& runtime, SshSession& session) {
    (void)block_on(runtime, vorlinth_ssh::close_connection_chain(session));
    return {};
}

}  // namespace

AuthResult host_login(const RunContext& context, vorlinth_secrets::SecretStore& store, vorlinth_domain::Host& host,
                      const SshConnectionArgs& args) {
    auto identity = resolve_host_identity(context.vault, store, host);
    if (!identity) return std::unexpected(identity.error());
    auto password = stored_password(store, host, args);
    if (!password) return std::unexpected(password.error());
    return ssh_auth_from_args(args, std::move(*password), host.authentication, std::move(*identity));
}

CommandResult run_connect(const RunContext& context, const Connect& command) {
    vorlinth_secrets::OsSecretStore store;
    auto prepared = prepare_connect(context, command, store);
    if (!prepared) return std::unexpected(prepared.error());
    // Declared before the session, so it outlives the forwarded agent's relays.
    vorlinth_ssh::Runtime runtime;
    auto session = connect_with_retries(context, command, store, *prepared, runtime);
    if (!session) return std::unexpected(session.error());
    if (prepared->forwarding) {
        vorlinth_ssh::enable_agent_forwarding(session->hop(), runtime, *prepared->forwarding);
        fmt::print(stderr,
                   "SSH agent forwarding is enabled for this session only; the remote host can request signatures "
                   "from your local agent\n");
    }
    spdlog::info("SSH authentication succeeded host={}", sanitize_terminal_text(prepared->host.name));
    report_security(*session);
    record_recent(context, prepared->host);
    return finish_without_terminal(runtime, *session);
}

}  // namespace vorlinth_cli
