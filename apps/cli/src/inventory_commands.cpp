#include "families.hpp"

namespace vorlinth_cli::detail {
namespace {

void add_group_edit(RootCommands& root) {
    using R = GroupEdit;
    auto& command = root.add<R>();
    command.positional("group", &R::group);
    command.option("--name", &R::name);
    command.option("--parent", &R::parent);
    command.flag("--clear-parent", &R::clear_parent);
    command.option("--username", &R::username);
    command.flag("--clear-username", &R::clear_username);
    command.option("--port", &R::port);
    command.flag("--clear-port", &R::clear_port);
    command.option("--tag", &R::tags).field("tags");
    command.flag("--replace-tags", &R::replace_tags);
    command.conflicts({{"--parent", "--clear-parent"}, {"--username", "--clear-username"}, {"--port", "--clear-port"}});
}

void add_group_settings(RootCommands& root) {
    {
        using R = GroupStartup;
        auto& command = root.add<R>();
        command.positional("group", &R::group);
        command.option("--shell", &R::shell).default_value("posix");
        command.option("--directory", &R::directory);
        command.option("--command", &R::command);
        command.flag("--clear", &R::clear);
    }
    {
        using R = GroupSftpPath;
        auto& command = root.add<R>();
        command.positional("group", &R::group);
        command.option("--path", &R::path);
        command.flag("--clear", &R::clear);
        command.conflicts({{"--clear", "--path"}}).required_unless({"--path"}, {"--clear"});
    }
    {
        using R = GroupIdentity;
        auto& command = root.add<R>();
        command.positional("group", &R::group);
        command.option("--identity", &R::identity);
        command.flag("--clear", &R::clear);
        command.conflicts({{"--identity", "--clear"}}).required_unless({"--identity"}, {"--clear"});
    }
    {
        using R = GroupChain;
        auto& command = root.add<R>();
        command.positional("group", &R::group);
        command.option("--jump", &R::jumps).field("jumps");
        command.flag("--clear", &R::clear);
        command.flag("--inherit", &R::inherit);
        command.mutually_exclusive({"--jump", "--clear", "--inherit"});
    }
    {
        using R = GroupProxy;
        auto& command = root.add<R>();
        command.positional("group", &R::group);
        command.option("--kind", &R::kind);
        command.option("--address", &R::address);
        command.option("--port", &R::port);
        command.option("--username", &R::username);
        command.flag("--direct", &R::direct);
        command.flag("--inherit", &R::inherit);
        command.required_unless({"--kind", "--address", "--port"}, {"--direct", "--inherit"});
        command.conflicts({{"--direct", "--kind"},
                           {"--direct", "--address"},
                           {"--direct", "--port"},
                           {"--direct", "--username"},
                           {"--direct", "--inherit"},
                           {"--inherit", "--kind"},
                           {"--inherit", "--address"},
                           {"--inherit", "--port"},
                           {"--inherit", "--username"}});
    }
    {
        using R = GroupTerminalDefaults;
        auto& command = root.add<R>();
        command.positional("group", &R::group);
        command.option("--protocol", &R::protocol);
        command.flag("--inherit-protocol", &R::inherit_protocol);
        command.option("--env", &R::environment).field("environment");
        command.flag("--clear-environment", &R::clear_environment);
        command.flag("--inherit-environment", &R::inherit_environment);
        command.option("--theme", &R::theme);
        command.flag("--inherit-theme", &R::inherit_theme);
        command.conflicts({{"--protocol", "--inherit-protocol"}, {"--theme", "--inherit-theme"}});
        command.mutually_exclusive({"--env", "--clear-environment", "--inherit-environment"});
    }
}

}  // namespace

void add_inventory_commands(RootCommands& root) {
    root.add<Vaults>();
    root.add<VaultAdd>().positional("name", &VaultAdd::name);
    {
        auto& command = root.add<VaultEdit>();
        command.positional("vault", &VaultEdit::vault);
        command.positional("name", &VaultEdit::name);
    }
    {
        auto& command = root.add<VaultRemove>();
        command.positional("vault", &VaultRemove::vault);
        command.flag("--confirm", &VaultRemove::confirm);
    }
    root.add<Groups>();
    root.add<Tags>();
    root.add<Hosts>().option("--search", &Hosts::search);
    root.add<Recents>();
    {
        using R = GroupAdd;
        auto& command = root.add<R>();
        command.positional("name", &R::name);
        command.option("--parent", &R::parent);
        command.option("--username", &R::username);
        command.option("--port", &R::port);
        command.option("--tag", &R::tags).field("tags");
    }
    add_group_edit(root);
    root.add<GroupRemove>().positional("group", &GroupRemove::group);
    add_group_settings(root);
    root.add<TagAdd>().positional("name", &TagAdd::name);
    {
        auto& command = root.add<TagEdit>();
        command.positional("tag", &TagEdit::tag);
        command.positional("name", &TagEdit::name);
    }
    root.add<TagRemove>().positional("tag", &TagRemove::tag);
}

}  // namespace vorlinth_cli::detail
