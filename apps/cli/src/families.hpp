#pragma once

#include <functional>

#include "command_builder.hpp"
#include "vorlinth_cli/cli.hpp"

// Each family of commands declares itself in a file of its own; the root adds
// the families in the order of its help.
namespace vorlinth_cli::detail {

using RootCommands = CommandSet<CliCommand>;

void add_transfer_commands(RootCommands& root);       // diagnostics .. sync
void add_inventory_commands(RootCommands& root);      // vaults .. tag-remove
void add_host_commands(RootCommands& root);           // host-add .. host-auth
void add_identity_commands(RootCommands& root);       // identities .. group-proxy-password-delete
void add_snippet_commands(RootCommands& root);        // snippets
void add_log_commands(RootCommands& root);            // logs
void add_host_password_commands(RootCommands& root);  // password-set, password-delete
void add_terminal_commands(RootCommands& root);       // agent-identities .. local
void add_sftp_command(RootCommands& root);            // sftp
void add_forward_command(RootCommands& root);         // forward

// The SSH connection options of `connect`, `mosh`, `sftp` and `forward`, in
// their order; `connect` puts its own flag in before `--timeout`.
template <typename R>
void declare_connection_options(CommandBuilder<R>& command, const std::function<void()>& before_timeout = {}) {
    const auto field = [](auto member) {
        return [member](R & record) -> auto& {
            return record.connection.*member;
        };
    };
    command.option("--auth", field(&SshConnectionArgs::auth)).default_value("saved");
    command.option("--key", field(&SshConnectionArgs::key));
    command.option("--certificate", field(&SshConnectionArgs::certificate));
    command.option("--agent-backend", field(&SshConnectionArgs::agent_backend)).default_value("auto");
    command.option("--agent-identity", field(&SshConnectionArgs::agent_identity));
    command.flag("--stored-password", field(&SshConnectionArgs::stored_password));
    command.flag("--accept-new-host-key", field(&SshConnectionArgs::accept_new_host_key));
    if (before_timeout) before_timeout();
    command.option("--timeout", field(&SshConnectionArgs::timeout)).default_value("15");
}

}  // namespace vorlinth_cli::detail
