#include "run/install_key_runner.hpp"

#include <fmt/format.h>

#include "run/cli_runtime.hpp"
#include "run/connect_to_host.hpp"
#include "run/login_store.hpp"
#include "run/prompt_sequences.hpp"
#include "run/ssh_auth.hpp"
#include "vorlinth_secrets/secret_store.hpp"
#include "vorlinth_sftp/authorized_keys.hpp"
#include "vorlinth_sftp/root_session.hpp"
#include "vorlinth_ssh/chain/connect_chain.hpp"

namespace vorlinth_cli {
namespace {

using vorlinth_domain::HostAuthentication;
using vorlinth_domain::Identity;
using vorlinth_domain::IdentityKind;

std::unexpected<CommandError> failed(const vorlinth_sftp::SftpError& error) {
    return std::unexpected(CommandError(error.message()));
}

std::string_view planned_action(const vorlinth_sftp::AuthorizedKeyPlan& plan) {
    if (plan.already_installed) return "already installed; no file change required";
    if (!plan.directory_exists) return "create .ssh and install the key";
    if (!plan.current_text) return "create authorized_keys and install the key";
    return "append the key through an atomic replacement";
}

void print_plan(const vorlinth_domain::Host& target, const vorlinth_sftp::AuthorizedKeyPlan& plan) {
    const std::size_t parsed =
        plan.current_text ? vorlinth_sftp::authorized_key_fingerprints(*plan.current_text).size() : 0;
    fmt::print("Host: {} ({}@{}:{})\n", sanitize_terminal_text(target.name), sanitize_terminal_text(target.username),
               sanitize_terminal_text(target.address), target.port);
    fmt::print("Path: {}\n", sanitize_terminal_text(plan.paths.authorized_keys));
    fmt::print("Fingerprint: {}\n", plan.fingerprint);
    fmt::print("Existing parsed keys: {}\n", parsed);
    fmt::print("Action: {}\n", planned_action(plan));
}

// The SFTP session first, then the connection; only on the successful paths.
CommandResult close_in_order(vorlinth_ssh::Runtime& runtime, vorlinth_sftp::SftpRootSession& sftp,
                             vorlinth_ssh::SshSession& ssh) {
    auto closed = block_on(runtime, sftp.close());
    if (!closed) return failed(closed.error());
    auto ended = block_on(runtime, vorlinth_ssh::close_connection_chain(ssh));
    if (!ended) return std::unexpected(CommandError(ended.error().message()));
    return {};
}

std::expected<Identity, CommandError> installable_identity(const RunContext& context, const std::string& reference) {
    auto identity = context.vault.find_identity(reference);
    if (!identity) return std::unexpected(CommandError(identity.error()));
    if (!identity->key || !identity->key->managed || !identity->kind.is<IdentityKind::PrivateKey>())
        return std::unexpected(CommandError("only managed private-key identities can be installed"));
    return std::move(*identity);
}

}  // namespace

CommandResult run_identity_install_key(const RunContext& context, const IdentityInstallKey& command) {
    auto identity = installable_identity(context, command.identity);
    if (!identity) return std::unexpected(identity.error());
    vorlinth_secrets::OsSecretStore os_store;
    auto store = console_login_store(os_store);
    auto host = context.vault.resolve_host(command.host);
    if (!host) return std::unexpected(CommandError(host.error()));
    if (host->vault_id != identity->vault_id)
        return std::unexpected(CommandError("identity and host must belong to the same vault"));
    auto target = resolve_hop_password(context.vault, store, *host);
    if (!target) return std::unexpected(target.error());

    vorlinth_ssh::Runtime runtime;
    ConnectionRequest request{context.vault,
                              store,
                              target->host,
                              target->login,
                              context.known_hosts_file,
                              std::chrono::seconds(15),
                              command.accept_new_host_key};
    auto ssh = block_on(runtime, connect_to_host(runtime, std::move(request)));
    if (!ssh) return std::unexpected(ssh.error());
    auto sftp = block_on(runtime, vorlinth_sftp::SftpRootSession::open(*ssh));
    if (!sftp) return failed(sftp.error());

    const std::string& key_line = identity->key->public_key;
    auto plan = block_on(runtime, vorlinth_sftp::plan_authorized_key(*sftp, key_line));
    if (!plan) return failed(plan.error());
    print_plan(target->host, *plan);
    if (!command.yes) {
        fmt::print("Preview only. Run again with --yes to install.\n");
        return close_in_order(runtime, *sftp, *ssh);
    }

    // Everything is looked at again; nothing is taken over from the preview.
    auto fresh = block_on(runtime, vorlinth_sftp::plan_authorized_key(*sftp, key_line));
    if (!fresh) return failed(fresh.error());
    const bool changed = !fresh->already_installed;
    if (changed) {
        auto applied = block_on(runtime, vorlinth_sftp::apply_authorized_key(*sftp, *fresh));
        if (!applied) return failed(applied.error());
        if (*applied)
            fmt::print(stderr, "Warning: the previous authorized_keys is left at {}\n",
                       sanitize_terminal_text(**applied));
    }
    if (command.use_for_host) {
        HostAuthentication login;
        login.value = HostAuthentication::StoredIdentity{identity->id};
        auto updated = context.vault.set_host_authentication(host->id.hyphenated(), login);
        if (!updated) return std::unexpected(CommandError(updated.error()));
    }
    auto closed = close_in_order(runtime, *sftp, *ssh);
    if (!closed) return closed;
    fmt::print("{} {} ({})\n", changed ? "Installed key in" : "Key already present in",
               sanitize_terminal_text(fresh->paths.authorized_keys), fresh->fingerprint);
    if (command.use_for_host)
        fmt::print("Updated {} to use identity {}\n", sanitize_terminal_text(host->name),
                   sanitize_terminal_text(identity->name));
    return {};
}

}  // namespace vorlinth_cli
