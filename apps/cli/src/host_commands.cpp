#include "families.hpp"

namespace vorlinth_cli::detail {
namespace {

// `host-add` and `host-upsert` share their arguments; only `host-add` may
// allow a duplicate name.
template <typename R>
CommandBuilder<R>& add_host_record(RootCommands& root, std::string_view about = {}) {
    auto& command = root.add<R>(about);
    command.positional("name", &R::name);
    command.positional("address", &R::address);
    command.option("-p,--port", &R::port).default_value("22");
    command.option("-u,--username", &R::username);
    command.option("--group", &R::group);
    return command;
}

// A setting that the host either inherits from its group or keeps for itself.
template <typename R>
void add_inherit_pair(CommandBuilder<R>& command, const std::string& setting, bool R::*inherit, bool R::*no_inherit) {
    command.flag("--inherit-" + setting, inherit);
    command.flag("--no-inherit-" + setting, no_inherit);
    command.mutually_exclusive({"--inherit-" + setting, "--no-inherit-" + setting});
}

void add_host_terminal_defaults(RootCommands& root) {
    using R = HostTerminalDefaults;
    auto& command = root.add<R>();
    command.positional("host", &R::host);
    command.option("--protocol", &R::protocol);
    command.option("--env", &R::environment).field("environment");
    command.flag("--clear-environment", &R::clear_environment);
    command.option("--theme", &R::theme);
    command.conflicts({{"--env", "--clear-environment"}});
    add_inherit_pair(command, "protocol", &R::inherit_protocol, &R::no_inherit_protocol);
    add_inherit_pair(command, "environment", &R::inherit_environment, &R::no_inherit_environment);
    add_inherit_pair(command, "theme", &R::inherit_theme, &R::no_inherit_theme);
}

void add_host_organize(RootCommands& root) {
    using R = HostOrganize;
    auto& command = root.add<R>();
    command.positional("host", &R::host);
    command.option("--group", &R::group);
    command.flag("--clear-group", &R::clear_group);
    command.option("--tag", &R::tags).field("tags");
    command.flag("--replace-tags", &R::replace_tags);
    command.conflicts({{"--group", "--clear-group"}});
    add_inherit_pair(command, "username", &R::inherit_username, &R::no_inherit_username);
    add_inherit_pair(command, "port", &R::inherit_port, &R::no_inherit_port);
    add_inherit_pair(command, "tags", &R::inherit_tags, &R::no_inherit_tags);
    add_inherit_pair(command, "identity", &R::inherit_identity, &R::no_inherit_identity);
    add_inherit_pair(command, "jump-chain", &R::inherit_jump_chain, &R::no_inherit_jump_chain);
    add_inherit_pair(command, "proxy", &R::inherit_proxy, &R::no_inherit_proxy);
}

void add_host_paths(RootCommands& root) {
    {
        using R = HostStartup;
        auto& command = root.add<R>();
        command.positional("host", &R::host);
        command.option("--shell", &R::shell).default_value("posix");
        command.option("--directory", &R::directory);
        command.option("--command", &R::command);
        command.flag("--clear", &R::clear);
        command.flag("--inherit", &R::inherit);
    }
    {
        using R = HostSftpPath;
        auto& command = root.add<R>();
        command.positional("host", &R::host);
        command.option("--path", &R::path);
        command.flag("--clear", &R::clear);
        command.flag("--inherit", &R::inherit);
        command.conflicts({{"--path", "--clear"}}).required_unless({"--path"}, {"--clear", "--inherit"});
    }
}

void add_host_connection(RootCommands& root) {
    {
        using R = HostChain;
        auto& command = root.add<R>();
        command.positional("host", &R::host);
        command.option("--jump", &R::jumps).field("jumps");
        command.flag("--clear", &R::clear);
        command.conflicts({{"--jump", "--clear"}});
    }
    {
        using R = HostProxy;
        auto& command = root.add<R>();
        command.positional("host", &R::host);
        command.option("--kind", &R::kind);
        command.option("--address", &R::address);
        command.option("--port", &R::port);
        command.option("--username", &R::username);
        command.flag("--clear", &R::clear);
        command.required_unless({"--kind", "--address", "--port"}, {"--clear"});
        command.conflicts(
            {{"--kind", "--clear"}, {"--address", "--clear"}, {"--port", "--clear"}, {"--username", "--clear"}});
    }
    {
        using R = HostAuth;
        auto& command = root.add<R>();
        command.positional("host", &R::host);
        command.positional("method", &R::method);
        command.option("--agent-backend", &R::agent_backend).default_value("auto");
        command.option("--agent-identity", &R::agent_identity);
        command.option("--identity", &R::identity);
    }
}

}  // namespace

void add_host_commands(RootCommands& root) {
    add_host_record<HostAdd>(root).flag("--allow-duplicate", &HostAdd::allow_duplicate);
    root.add<HostRemove>().positional("host", &HostRemove::host);
    add_host_record<HostUpsert>(
        root, "이름(같은 그룹 안)으로 찾아 있으면 고치고 없으면 만든다. 두 번 돌려도 안전하다(스크립트용)");
    {
        using R = HostEdit;
        auto& command = root.add<R>();
        command.positional("host", &R::host);
        command.option("--name", &R::name);
        command.option("--address", &R::address);
        command.option("--port", &R::port);
        command.option("--username", &R::username);
        command.flag("--allow-duplicate", &R::allow_duplicate);
    }
    {
        auto& command = root.add<HostFavorite>();
        command.positional("host", &HostFavorite::host);
        command.flag("--off", &HostFavorite::off);
    }
    {
        auto& command = root.add<HostAppearance>();
        command.positional("host", &HostAppearance::host);
        command.option("--icon", &HostAppearance::icon);
        command.option("--color", &HostAppearance::color);
    }
    add_host_terminal_defaults(root);
    add_host_paths(root);
    add_host_organize(root);
    add_host_connection(root);
}

}  // namespace vorlinth_cli::detail
