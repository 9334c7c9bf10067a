#include "families.hpp"

namespace vorlinth_cli::detail {
namespace {

// Every identity is added under a name, with an optional user name.
template <typename R>
CommandBuilder<R>& add_identity(RootCommands& root) {
    auto& command = root.add<R>();
    command.positional("name", &R::name);
    command.option("--username", &R::username);
    return command;
}

// The commands that name one record and nothing else; the secret that some of
// them store is asked for when they run, never taken from the command line.
template <typename... R>
void add_identity_references(RootCommands& root) {
    (root.add<R>().positional("identity", &R::identity), ...);
}
template <typename... R>
void add_host_references(RootCommands& root) {
    (root.add<R>().positional("host", &R::host), ...);
}
template <typename... R>
void add_group_references(RootCommands& root) {
    (root.add<R>().positional("group", &R::group), ...);
}

}  // namespace

void add_identity_commands(RootCommands& root) {
    root.add<Identities>();
    add_identity<IdentityAddPassword>(root);
    {
        auto& command = add_identity<IdentityAddAgent>(root);
        command.option("--agent-backend", &IdentityAddAgent::agent_backend).default_value("auto");
        command.option("--agent-identity", &IdentityAddAgent::agent_identity);
    }
    {
        auto& command = add_identity<IdentityAddCertificate>(root);
        command.option("--key", &IdentityAddCertificate::key);
        command.option("--certificate", &IdentityAddCertificate::certificate);
    }
    {
        auto& command = add_identity<IdentityGenerateKey>(root);
        command.option("--algorithm", &IdentityGenerateKey::algorithm).default_value("ed25519");
        command.flag("--unencrypted", &IdentityGenerateKey::unencrypted);
    }
    {
        auto& command = add_identity<IdentityImportKey>(root);
        command.option("--key", &IdentityImportKey::key);
        command.flag("--encrypt", &IdentityImportKey::encrypt);
    }
    {
        using R = IdentityInstallKey;
        auto& command = root.add<R>();
        command.positional("identity", &R::identity);
        command.positional("host", &R::host);
        command.flag("--yes", &R::yes);
        command.flag("--use-for-host", &R::use_for_host);
        command.flag("--accept-new-host-key", &R::accept_new_host_key);
        command.requires_flag("--use-for-host", "--yes");
    }
    add_identity_references<IdentityRemove, IdentityPassphraseSet, IdentityPassphraseDelete, IdentityPasswordSet,
                            IdentityPasswordDelete>(root);
    add_host_references<ProxyPasswordSet, ProxyPasswordDelete>(root);
    add_group_references<GroupProxyPasswordSet, GroupProxyPasswordDelete>(root);
}

void add_host_password_commands(RootCommands& root) {
    add_host_references<PasswordSet, PasswordDelete>(root);
}

}  // namespace vorlinth_cli::detail
