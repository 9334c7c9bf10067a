/*
 * Runs the commands that change one group of a host's settings: terminal defaults, startup, SFTP
 * path, organization, jump chain, proxy or authentication. Where an omitted option must keep its
 * stored value, the command takes the change lock, reads the host, merges the options into it and
 * writes the full set back. The other commands hand their options to the vault without reading the
 * host first. Messages are built mainly from the host the vault returns, so they show what was
 * stored.
 */
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <vector>

#include "run/display_names.hpp"
#include "run/inventory_changes.hpp"
#include "vorlinth_domain/expected.hpp"
#include "vorlinth_domain/text.hpp"

namespace vorlinth_cli {

namespace {

using vorlinth_domain::HostAuthentication;

// The inherit option gives true, the no-inherit option false, neither the
// stored flag.
bool tri_state(bool inherit, bool no_inherit, bool stored) {
    // If both options are set, inherit wins.
    return inherit ? true : no_inherit ? false : stored;
}

// The leading space lets callers append the suffix directly, and an empty one leaves no gap.
std::string_view group_inheritance_suffix(bool inherits) {
    return inherits ? " with Group inheritance" : "";
}

// Each text is escaped on its own before joining, so "a" and "b" print as a,b. An empty list gives
// an empty string.
std::string escaped_join(const std::vector<std::string>& texts) {
    std::vector<std::string> escaped;
    for (const auto& text : texts)
        escaped.push_back(shown(text));
    return fmt::format("{}", fmt::join(escaped, ","));
}

// The stored authentication that METHOD and its options describe; the
// option checks come before any look-up, in this order.
std::expected<HostAuthentication, CommandError> authentication_from_options(const RunContext& context,
                                                                            const HostAuth& command) {
    const auto refuse = [](std::string message) { return std::unexpected(CommandError(std::move(message))); };
    // Presence is what counts here, not content: even a blank --agent-identity is refused for
    // password authentication.
    const bool any_identity_option = command.agent_identity || command.identity;
    // Blank counts as no fingerprint.
    std::optional<std::string> fingerprint;
    // Surrounding blanks are dropped: "  abc " is kept as "abc", and "   " leaves the fingerprint
    // empty.
    if (command.agent_identity) {
        const auto trimmed = vorlinth_domain::trim_ws(*command.agent_identity);
        if (!trimmed.empty()) fingerprint = std::string(trimmed);
    }
    switch (command.method) {
        case CliHostAuthKind::Password:
            if (any_identity_option) return refuse("agent/identity options do not apply to password authentication");
            return HostAuthentication{HostAuthentication::Password{}};
        case CliHostAuthKind::KeyboardInteractive:
            if (any_identity_option)
                return refuse("agent/identity options do not apply to keyboard-interactive authentication");
            return HostAuthentication{HostAuthentication::KeyboardInteractive{}};
        // Both methods take the same options and differ only in the alternative they store.
        case CliHostAuthKind::Agent:
        case CliHostAuthKind::Fido2:
            if (command.identity) return refuse("--identity requires host-auth identity");
            if (command.method == CliHostAuthKind::Agent)
                return HostAuthentication{HostAuthentication::Agent{command.agent_backend, std::move(fingerprint)}};
            return HostAuthentication{HostAuthentication::SecurityKey{command.agent_backend, std::move(fingerprint)}};
        // Leaves the switch because this method alone needs a look-up in the vault.
        case CliHostAuthKind::Identity:
            break;
    }
    if (command.agent_identity) return refuse("--agent-identity requires host-auth agent");
    if (!command.identity) return refuse("--identity is required for host-auth identity");
    // The reference must name an existing identity; only its id goes into the host.
    const auto identity = VL_TRY(context.vault.find_identity(*command.identity));
    return HostAuthentication{HostAuthentication::StoredIdentity{identity.id}};
}

}  // namespace

// The vault call writes protocol, environment, theme and inheritance together, so everything not
// given has to be filled in from the stored host.
CommandResult run_inventory_change(const RunContext& context, const HostTerminalDefaults& command) {
    const bool any_inherit_option = command.inherit_protocol || command.no_inherit_protocol ||
                                    command.inherit_environment || command.no_inherit_environment ||
                                    command.inherit_theme || command.no_inherit_theme;
    // A command without any setting is refused before the lock is taken, as it would only write
    // back what is stored.
    if (!command.protocol && !command.theme && command.environment.empty() && !command.clear_environment &&
        !any_inherit_option)
        return std::unexpected(
            CommandError("choose at least one protocol, environment, theme, or inheritance setting"));
    const auto lock = VL_TRY(hold_change_lock(context));
    const auto stored = VL_TRY(context.vault.find_host_by_reference(command.host));
    // Clearing wins over given variables, and given variables replace the whole list: with A and B
    // stored, giving only C leaves just C.
    auto environment = command.clear_environment      ? std::vector<vorlinth_domain::EnvironmentVariable>{}
                       : !command.environment.empty() ? command.environment
                                                      : stored.environment;
    // The values are matched by position and are all flags, so a swapped pair would still compile.
    // Keep the order of protocol, environment, theme.
    const vorlinth_vault_service::TerminalInheritance inheritance{
        tri_state(command.inherit_protocol, command.no_inherit_protocol, stored.inherit_protocol),
        tri_state(command.inherit_environment, command.no_inherit_environment, stored.inherit_environment),
        tri_state(command.inherit_theme, command.no_inherit_theme, stored.inherit_terminal_theme)};
    const auto host = VL_TRY(context.vault.set_host_terminal_settings(
        command.host, command.protocol.value_or(stored.default_protocol), std::move(environment),
        command.theme.value_or(stored.terminal_theme), inheritance));
    fmt::print("Host {} terminal defaults: protocol={}, environment={} variable(s), theme={}\n", shown(host.name),
               display_name(kProtocolNames, host.default_protocol), host.environment.size(),
               display_name(kThemeNames, host.terminal_theme));
    return {};
}

// The stored startup is not read or merged here; what is written comes from the options alone.
// "cleared" or "saved" follows the command, while the inheritance suffix follows the returned
// host.
CommandResult run_inventory_change(const RunContext& context, const HostStartup& command) {
    const auto host = VL_TRY(context.vault.set_host_startup(
        command.host, startup_from_options(command.clear, command.shell, command.directory, command.command),
        command.inherit));
    fmt::print("Host {} startup {}{}\n", shown(host.name), command.clear ? "cleared" : "saved",
               group_inheritance_suffix(host.inherit_startup));
    return {};
}

CommandResult run_inventory_change(const RunContext& context, const HostSftpPath& command) {
    const auto lock = VL_TRY(hold_change_lock(context));
    const auto stored = VL_TRY(context.vault.find_host_by_reference(command.host));
    // Clearing comes first, then a given path, then the stored one, so a command with neither can
    // change the inheritance alone. The inherit option is passed on as given, without falling back
    // on the stored flag.
    auto path = command.clear ? std::nullopt : command.path ? command.path : stored.sftp_start_path;
    const auto host = VL_TRY(context.vault.set_host_sftp_start_path(command.host, std::move(path), command.inherit));
    fmt::print("Host {} SFTP start path {}{}\n", shown(host.name),
               host.sftp_start_path ? shown(*host.sftp_start_path) : std::string("cleared"),
               group_inheritance_suffix(host.inherit_sftp_start_path));
    return {};
}

CommandResult run_inventory_change(const RunContext& context, const HostOrganize& command) {
    const auto lock = VL_TRY(hold_change_lock(context));
    const auto stored = VL_TRY(context.vault.find_host_by_reference(command.host));
    // The stored group is handed over as the fallback, so a command that only changes tags does
    // not have to name the group again.
    const auto group_id = VL_TRY(chosen_group(context, command.clear_group, command.group, stored.group_id));
    // Given tags replace the stored list rather than extend it: with a and b stored, giving c
    // leaves only c. The replace option without tags empties the list.
    auto tags = command.replace_tags || !command.tags.empty() ? command.tags : stored.tags;
    // Six flags matched by position; their order must follow the fields of HostInheritance.
    const vorlinth_vault_service::HostInheritance inheritance{
        tri_state(command.inherit_username, command.no_inherit_username, stored.inherit_username),
        tri_state(command.inherit_port, command.no_inherit_port, stored.inherit_port),
        tri_state(command.inherit_tags, command.no_inherit_tags, stored.inherit_tags),
        tri_state(command.inherit_identity, command.no_inherit_identity, stored.inherit_identity),
        tri_state(command.inherit_jump_chain, command.no_inherit_jump_chain, stored.inherit_jump_chain),
        tri_state(command.inherit_proxy, command.no_inherit_proxy, stored.inherit_proxy)};
    const auto moved = VL_TRY(context.vault.move_host(command.host, group_id, std::move(tags), inheritance));
    // A move can change what the host inherits, so it is resolved again and the line shows the
    // effective user name, port and tags.
    const auto host = VL_TRY(context.vault.resolve_host(moved.id.hyphenated()));
    fmt::print("Organized {}: {}@{}:{} tags={}\n", shown(host.name), shown(host.username), shown(host.address),
               host.port, escaped_join(host.tags));
    return {};
}

// With hops or the clear option this writes the chain; with neither it only prints the present
// one.
CommandResult run_inventory_change(const RunContext& context, const HostChain& command) {
    if (command.clear || !command.jumps.empty()) {
        // The given hops become the whole chain, and an empty list clears it. Clearing wins if
        // hops are given too.
        const auto host = VL_TRY(context.vault.set_host_jump_chain(
            command.host, command.clear ? std::vector<std::string>{} : command.jumps));
        fmt::print("Updated jump chain for {}: {} hop(s)\n", shown(host.name), host.jump_host_ids.size());
        return {};
    }
    const auto chain = VL_TRY(context.vault.resolve_jump_chain(command.host));
    // The target is the last entry, so an empty chain has to be refused before back() is called.
    if (chain.empty()) return std::unexpected(CommandError("connection chain has no target"));
    fmt::print("Jump chain for {}:\n", shown(chain.back().name));
    if (chain.size() == 1) fmt::print("  direct connection\n");
    // Stops before the last entry, which is the target and not a hop: three entries print hops 1
    // and 2. Writing i + 1 < size also avoids the wrap-around of size - 1 at zero.
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        const auto& hop = chain[i];
        fmt::print("  {}. {} ({}@{}:{})\n", i + 1, shown(hop.name), shown(hop.username), shown(hop.address), hop.port);
    }
    return {};
}

CommandResult run_inventory_change(const RunContext& context, const HostProxy& command) {
    std::optional<vorlinth_domain::ProxyConfig> proxy;
    // Bad proxy options fail here, before the vault is called. With the clear option the value
    // stays empty, which is what removes the proxy.
    if (!command.clear) proxy = VL_TRY(proxy_from_options(command));
    const auto host = VL_TRY(context.vault.set_host_proxy(command.host, std::move(proxy)));
    // The returned host decides the message, which also guards the dereference below.
    if (!host.proxy) {
        fmt::print("Cleared proxy for {}\n", shown(host.name));
        return {};
    }
    const auto& stored = *host.proxy;
    fmt::print("Updated proxy for {}: {} {}:{}{}\n", shown(host.name), display_name(kProxyKindNames, stored.kind),
               shown(stored.address), stored.port,
               stored.username ? fmt::format(" as {}", shown(*stored.username)) : std::string());
    return {};
}

// The options are checked and any identity is looked up first, so a refused combination leaves the
// host's authentication as it was.
CommandResult run_inventory_change(const RunContext& context, const HostAuth& command) {
    auto authentication = VL_TRY(authentication_from_options(context, command));
    const auto host = VL_TRY(context.vault.set_host_authentication(command.host, std::move(authentication)));
    fmt::print("Updated authentication for {}\n", shown(host.name));
    return {};
}

}  // namespace vorlinth_cli
