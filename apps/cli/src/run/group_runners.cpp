#include <fmt/format.h>

#include <cstdio>

#include "run/display_names.hpp"
#include "run/inventory_changes.hpp"
#include "vorlinth_domain/expected.hpp"
#include "vorlinth_secrets/secret_store.hpp"
#include "vorlinth_sessions/record_removal.hpp"

namespace vorlinth_cli {

namespace {

using vorlinth_domain::Group;
using vorlinth_domain::GroupProxyMode;

std::string group_proxy_text(const Group& group) {
    switch (group.proxy_mode) {
        case GroupProxyMode::Inherit:
            return "inherits from its parent";
        case GroupProxyMode::Direct:
            return "is direct";
        case GroupProxyMode::Proxy:
            break;
    }
    if (!group.proxy) return "is invalid";
    return fmt::format("uses {} {}:{}", display_name(kProxyKindNames, group.proxy->kind), shown(group.proxy->address),
                       group.proxy->port);
}

std::string group_chain_text(const Group& group) {
    if (!group.jump_host_ids) return "inherits from its parent";
    if (group.jump_host_ids->empty()) return "is direct";
    return fmt::format("contains {} hop(s)", group.jump_host_ids->size());
}

}  // namespace

CommandResult run_inventory_change(const RunContext& context, const GroupAdd& command) {
    const auto parent = VL_TRY(chosen_group(context, false, command.parent));
    const auto group =
        VL_TRY(context.vault.create_group(command.name, parent, command.username, command.port, command.tags));
    fmt::print("Added group {} ({})\n", shown(group.name), group.id.hyphenated());
    return {};
}

CommandResult run_inventory_change(const RunContext& context, const GroupEdit& command) {
    // The values not given are the stored ones: read and written under one lock.
    const auto lock = VL_TRY(hold_change_lock(context));
    const auto stored = VL_TRY(context.vault.find_group(command.group));
    const auto parent = VL_TRY(chosen_group(context, command.clear_parent, command.parent, stored.parent_id));
    auto username = command.clear_username ? std::nullopt : command.username ? command.username : stored.username;
    auto port = command.clear_port ? std::nullopt : command.port ? command.port : stored.port;
    auto tags = command.replace_tags || !command.tags.empty() ? command.tags : stored.tags;
    const auto group =
        VL_TRY(context.vault.update_group_details(stored.id.hyphenated(), command.name.value_or(stored.name), parent,
                                                  std::move(username), port, std::move(tags)));
    fmt::print("Updated group {} ({})\n", shown(group.name), group.id.hyphenated());
    return {};
}

CommandResult run_inventory_change(const RunContext& context, const GroupRemove& command) {
    const auto group = VL_TRY(context.vault.delete_group_detaching(command.group));
    // The group is gone either way; a proxy password left behind is only
    // worth a warning.
    vorlinth_secrets::OsSecretStore store;
    if (auto removed = vorlinth_sessions::delete_record_secrets(store, vorlinth_sessions::group_secret_accounts(group.id),
                                                                vorlinth_sessions::UnreachableStore::Refuse);
        !removed) {
        fmt::print(stderr, "Warning: removed Group {}, but could not remove its proxy credential: {}\n",
                   group.id.hyphenated(), removed.error().message());
    }
    fmt::print("Removed group {}\n", shown(command.group));
    return {};
}

CommandResult run_inventory_change(const RunContext& context, const GroupStartup& command) {
    const auto group = VL_TRY(context.vault.set_group_startup(
        command.group, startup_from_options(command.clear, command.shell, command.directory, command.command)));
    fmt::print("Group {} startup {}\n", shown(group.name), command.clear ? "cleared" : "saved");
    return {};
}

CommandResult run_inventory_change(const RunContext& context, const GroupSftpPath& command) {
    const auto group =
        VL_TRY(context.vault.set_group_sftp_start_path(command.group, command.clear ? std::nullopt : command.path));
    fmt::print("Group {} SFTP start path {}\n", shown(group.name),
               group.sftp_start_path ? shown(*group.sftp_start_path) : std::string("cleared"));
    return {};
}

CommandResult run_inventory_change(const RunContext& context, const GroupIdentity& command) {
    std::optional<Uuid> identity_id;
    if (!command.clear) {
        if (!command.identity) return std::unexpected(CommandError("--identity is required"));
        identity_id = VL_TRY(context.vault.find_identity(*command.identity)).id;
    }
    const auto group = VL_TRY(context.vault.set_group_identity(command.group, identity_id));
    fmt::print("Group {} default Identity {}\n", shown(group.name),
               group.identity_id ? group.identity_id->hyphenated() : std::string("cleared"));
    return {};
}

CommandResult run_inventory_change(const RunContext& context, const GroupChain& command) {
    // "--inherit" wins over "--clear", which wins over "--jump".
    std::optional<std::vector<std::string>> chain;
    if (!command.inherit) {
        if (!command.clear && command.jumps.empty())
            return std::unexpected(CommandError("group-chain requires --jump, --clear, or --inherit"));
        chain = command.clear ? std::vector<std::string>{} : command.jumps;
    }
    const auto group = VL_TRY(context.vault.set_group_jump_chain(command.group, std::move(chain)));
    fmt::print("Group {} default Jump Host Chain {}\n", shown(group.name), group_chain_text(group));
    return {};
}

CommandResult run_inventory_change(const RunContext& context, const GroupProxy& command) {
    // "--inherit" wins over "--direct", which wins over the proxy options.
    auto mode = command.inherit  ? GroupProxyMode::Inherit
                : command.direct ? GroupProxyMode::Direct
                                 : GroupProxyMode::Proxy;
    std::optional<vorlinth_domain::ProxyConfig> proxy;
    if (mode == GroupProxyMode::Proxy) proxy = VL_TRY(proxy_from_options(command));
    const auto group = VL_TRY(context.vault.set_group_proxy(command.group, mode, std::move(proxy)));
    fmt::print("Group {} default proxy {}\n", shown(group.name), group_proxy_text(group));
    return {};
}

CommandResult run_inventory_change(const RunContext& context, const GroupTerminalDefaults& command) {
    if (!command.protocol && !command.inherit_protocol && command.environment.empty() && !command.clear_environment &&
        !command.inherit_environment && !command.theme && !command.inherit_theme)
        return std::unexpected(CommandError("choose at least one protocol, environment, or theme setting"));
    const auto lock = VL_TRY(hold_change_lock(context));
    const auto stored = VL_TRY(context.vault.find_group(command.group));
    const auto protocol = command.inherit_protocol ? std::nullopt
                          : command.protocol       ? command.protocol
                                                   : stored.default_protocol;
    auto environment = stored.environment;
    if (command.inherit_environment)
        environment.reset();
    else if (command.clear_environment)
        environment.emplace();
    else if (!command.environment.empty())
        environment = command.environment;
    const auto theme = command.inherit_theme ? std::nullopt : command.theme ? command.theme : stored.terminal_theme;
    const auto group = VL_TRY(
        context.vault.set_group_terminal_settings(stored.id.hyphenated(), protocol, std::move(environment), theme));
    const auto or_inherit = [](const auto& value, auto show) {
        return value ? std::string(show(*value)) : std::string("inherit");
    };
    fmt::print("Group {} terminal defaults: protocol={}, environment={}, theme={}\n", shown(group.name),
               or_inherit(group.default_protocol, [](auto p) { return display_name(kProtocolNames, p); }),
               or_inherit(group.environment, [](const auto& v) { return fmt::format("{} variable(s)", v.size()); }),
               or_inherit(group.terminal_theme, [](auto t) { return display_name(kThemeNames, t); }));
    return {};
}

}  // namespace vorlinth_cli
