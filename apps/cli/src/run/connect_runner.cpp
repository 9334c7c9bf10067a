/*
 * Carries out an SSH connect command from the stored host to the finished terminal session. The
 * host and its login are settled once, then copied into a fresh request for each attempt, and the
 * retry loop blocks the calling thread while the runtime does the network work. Only an
 * established session leads on to agent forwarding, the security report, the recent-connection
 * record and the terminal. A failure before that point returns its error at once.
 */
#include "run/connect_runner.hpp"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

#include "run/connect_to_host.hpp"
#include "run/console_terminal/recorded_session.hpp"
#include "run/cli_runtime.hpp"
#include "run/login_store.hpp"
#include "run/ssh_auth.hpp"
#include "run/ssh_failure.hpp"
#include "run/ssh_terminal.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_ssh/connection_security.hpp"
#include "vorlinth_ssh/server_channels/agent_forwarding.hpp"

namespace vorlinth_cli {

namespace {

using vorlinth_domain::HostAuthentication;
using vorlinth_ssh::LoginMethod;
using vorlinth_ssh::SshSession;

// Everything "connect" settles before the first attempt.
struct PreparedConnect {
    // Copied into each attempt's request, so the values settled here stay intact for the next one.
    vorlinth_domain::Host host;
    LoginMethod authentication;
    // Set only when forwarding was asked for and the login names an agent backend; without it the
    // session runs with no forwarding.
    std::optional<vorlinth_domain::SshAgentBackend> forwarding;
};

// Only agent and security-key logins carry a backend. Any other method gives none, which the
// caller turns into an error when forwarding was requested.
std::optional<vorlinth_domain::SshAgentBackend> agent_backend_of(const LoginMethod& login) {
    if (const auto* agent = std::get_if<LoginMethod::Agent>(&login.value)) return agent->backend;
    if (const auto* key = std::get_if<LoginMethod::SecurityKey>(&login.value)) return key->backend;
    return std::nullopt;
}

std::expected<PreparedConnect, CommandError> prepare_connect(const RunContext& context, const Connect& command,
                                                             vorlinth_secrets::SecretStore& store) {
    auto login = prepare_ssh_login(context, command.host, command.connection, store);
    if (!login) return std::unexpected(login.error());
    PreparedConnect prepared{std::move(login->host), std::move(login->authentication), std::nullopt};
    // Checked before the first attempt, so an unsuitable login fails without a connection being
    // opened.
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
    // With --retries 3 and --accept-new-host-key this is 0: one attempt is made and its result is
    // final.
    const std::uint32_t retries = args.accept_new_host_key ? 0 : command.retries;
    if (args.accept_new_host_key && command.retries != 0)
        fmt::print(stderr,
                   "Automatic retries are disabled while --accept-new-host-key is active so one approval cannot "
                   "trust keys across multiple attempts\n");
    // Counts the retries already used, not the connections made. With 2 retries the loop connects
    // at 0, 1 and 2, and the third result is returned whatever it is.
    for (std::uint32_t attempt = 0;;) {
        // Built anew on each turn because the request is moved into the coroutine. Jump-host and
        // proxy passwords are therefore resolved again in each attempt too.
        ConnectionRequest request{context.vault,
                                  store,
                                  prepared.host,
                                  prepared.authentication,
                                  context.known_hosts_file,
                                  std::chrono::seconds(args.timeout),
                                  args.accept_new_host_key};
        auto session = block_on(runtime, connect_to_host(runtime, std::move(request)));
        // The order matters: error() may be read only when there is no session, and the first test
        // guarantees that.
        if (session || attempt >= retries || !is_retryable_connect_error(session.error())) return session;
        // The delay is taken from the count before it is raised, while the message shows it
        // afterwards: the first failure with 3 retries waits retry_delay(0) and prints (1/3).
        // Printing command.retries is right here, since this point is reached only when it equals
        // the effective limit.
        const auto delay = retry_delay(attempt);
        ++attempt;
        fmt::print(stderr, "Transient connection failure; retrying in {} ms ({}/{})\n", delay.count(), attempt,
                   command.retries);
        std::this_thread::sleep_for(delay);
    }
}

// Written to standard error, which keeps standard output for the session's own bytes. Missing
// details are reported and do not end the session.
void report_security(const SshSession& session) {
    if (const auto security = session.security())
        fmt::print(stderr, "SSH security: {}\n", vorlinth_ssh::format_connection_security(*security));
    else
        fmt::print(stderr, "SSH security: negotiation details unavailable\n");
}

}  // namespace

// The host comes first because its login depends on it. A vault error is converted while its type
// is still known, so a missing record keeps exit status 3 and a locked data file 4.
std::expected<PreparedLogin, CommandError> prepare_ssh_login(const RunContext& context, std::string_view host_ref,
                                                             const SshConnectionArgs& args,
                                                             vorlinth_secrets::SecretStore& store) {
    auto host = context.vault.resolve_host(host_ref);
    if (!host) return std::unexpected(CommandError(host.error()));
    auto login = destination_login(context.vault, store, *host, args);
    if (!login) return std::unexpected(login.error());
    return PreparedLogin{std::move(*host), std::move(*login)};
}

// os_store is declared before the store made from it and so is destroyed after it.
CommandResult run_connect(const RunContext& context, const Connect& command) {
    vorlinth_secrets::OsSecretStore os_store;
    auto store = console_login_store(os_store);
    auto prepared = prepare_connect(context, command, store);
    if (!prepared) return std::unexpected(prepared.error());
    // Declared before the session, so it outlives the forwarded agent's relays.
    vorlinth_ssh::Runtime runtime;
    auto session = connect_with_retries(context, command, store, *prepared, runtime);
    if (!session) return std::unexpected(session.error());
    // Done between login and terminal, so forwarding is in place when the session's terminal
    // starts.
    if (prepared->forwarding) {
        vorlinth_ssh::enable_agent_forwarding(session->hop(), runtime, *prepared->forwarding);
        fmt::print(stderr,
                   "SSH agent forwarding is enabled for this session only; the remote host can request signatures "
                   "from your local agent\n");
    }
    spdlog::info("SSH authentication succeeded host={}", sanitize_terminal_text(prepared->host.name));
    report_security(*session);
    // Reached only after a successful login, so failed attempts leave no recent entry. A record
    // that cannot be saved prints a warning and the session goes on.
    record_recent_connection(context.vault, prepared->host.id, vorlinth_domain::RecentConnectionProtocol::Ssh);
    return run_ssh_terminal(context, command, runtime, std::move(*session), prepared->host);
}

}  // namespace vorlinth_cli
