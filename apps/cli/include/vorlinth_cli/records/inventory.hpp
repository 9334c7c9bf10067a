/*
 * Holds the arguments of the listings and of the commands that add, edit and remove vaults, groups
 * and tags. A listing such as Vaults is an empty struct whose type alone is the request. The edit
 * commands name the existing record first and carry the new values beside it. Where a setting can
 * also be removed or inherited, a separate flag says so, because an absent optional only means
 * that no new value was given.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_cli/values.hpp"

// The listings and the vault, group and tag commands.
namespace vorlinth_cli {

struct Vaults {
    static constexpr std::string_view kName = "vaults";
};
struct VaultAdd {
    static constexpr std::string_view kName = "vault-add";
    std::string name;
};
struct VaultEdit {
    static constexpr std::string_view kName = "vault-edit";
    // The existing vault comes first and its new name second. Both are strings, so a swapped
    // positional initializer still compiles; TagEdit has the same order.
    std::string vault;
    std::string name;
};
struct VaultRemove {
    static constexpr std::string_view kName = "vault-remove";
    std::string vault;
    bool confirm = false;
};
struct Groups {
    static constexpr std::string_view kName = "groups";
};
struct Tags {
    static constexpr std::string_view kName = "tags";
};
struct Hosts {
    static constexpr std::string_view kName = "hosts";
    std::optional<std::string> search;
};
struct Recents {
    static constexpr std::string_view kName = "recents";
};
struct GroupAdd {
    static constexpr std::string_view kName = "group-add";
    std::string name;
    std::optional<std::string> parent;
    std::optional<std::string> username;
    // No default of 22 as in HostAdd: a group without a port of its own stays distinguishable from
    // one that sets 22.
    std::optional<std::uint16_t> port;
    std::vector<std::string> tags;
};
struct GroupEdit {
    static constexpr std::string_view kName = "group-edit";
    std::string group;
    std::optional<std::string> name;
    std::optional<std::string> parent;
    bool clear_parent = false;
    std::optional<std::string> username;
    bool clear_username = false;
    std::optional<std::uint16_t> port;
    // An absent port says nothing about the stored one, so removing it needs this flag. With port
    // = 2222 and clear_port = false the request is a new value; with no port and clear_port = true
    // it is a removal.
    bool clear_port = false;
    std::vector<std::string> tags;
    bool replace_tags = false;
};
struct GroupRemove {
    static constexpr std::string_view kName = "group-remove";
    std::string group;
};
struct GroupStartup {
    static constexpr std::string_view kName = "group-startup";
    std::string group;
    WorkspaceStartupShell shell = WorkspaceStartupShell::Posix;
    std::optional<std::string> directory;
    std::optional<std::string> command;
    bool clear = false;
};
struct GroupSftpPath {
    static constexpr std::string_view kName = "group-sftp-path";
    std::string group;
    std::optional<std::string> path;
    bool clear = false;
};
struct GroupIdentity {
    static constexpr std::string_view kName = "group-identity";
    std::string group;
    std::optional<std::string> identity;
    bool clear = false;
};
struct GroupChain {
    static constexpr std::string_view kName = "group-chain";
    std::string group;
    std::vector<std::string> jumps;
    bool clear = false;
    // Kept apart from clear, so that "no jumps" and "take the inherited chain" are two different
    // requests although jumps is empty in both.
    bool inherit = false;
};
struct GroupProxy {
    static constexpr std::string_view kName = "group-proxy";
    std::string group;
    std::optional<ProxyKind> kind;
    std::optional<std::string> address;
    std::optional<std::uint16_t> port;
    std::optional<std::string> username;
    // Stands where HostProxy has clear: a group can ask for a direct connection or for the
    // inherited proxy, and neither can be told from an absent kind alone.
    bool direct = false;
    bool inherit = false;
};
struct GroupTerminalDefaults {
    static constexpr std::string_view kName = "group-terminal-defaults";
    std::string group;
    std::optional<HostTerminalProtocol> protocol;
    bool inherit_protocol = false;
    std::vector<EnvironmentVariable> environment;
    bool clear_environment = false;
    // An empty environment has three readings, told apart only by the flags: none given,
    // clear_environment, or inherit_environment.
    bool inherit_environment = false;
    std::optional<HostTerminalTheme> theme;
    bool inherit_theme = false;
};
struct TagAdd {
    static constexpr std::string_view kName = "tag-add";
    std::string name;
};
struct TagEdit {
    static constexpr std::string_view kName = "tag-edit";
    std::string tag;
    std::string name;
};
struct TagRemove {
    static constexpr std::string_view kName = "tag-remove";
    std::string tag;
};

}  // namespace vorlinth_cli
