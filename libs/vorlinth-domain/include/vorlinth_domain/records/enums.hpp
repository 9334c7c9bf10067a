#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "vorlinth_domain/wire_names.hpp"

// The enumerations without data of the data records. Declaration order is the
// order of the wire names, which error messages list in that order.
namespace vorlinth_domain {

// Personal or team vault.
enum class VaultKind : std::uint8_t { Personal, Team };
template <>
struct WireNames<VaultKind> {
    static constexpr std::string_view type_name = "VaultKind";
    static constexpr std::array<std::string_view, 2> names = {"personal", "team"};
};

// What a team-vault member may do.
enum class VaultMemberRole : std::uint8_t { Owner, Editor, Viewer };
template <>
struct WireNames<VaultMemberRole> {
    static constexpr std::string_view type_name = "VaultMemberRole";
    static constexpr std::array<std::string_view, 3> names = {"owner", "editor", "viewer"};
};

// Whether a member has joined.
enum class VaultMemberStatus : std::uint8_t { Invited, Active };
template <>
struct WireNames<VaultMemberStatus> {
    static constexpr std::string_view type_name = "VaultMemberStatus";
    static constexpr std::array<std::string_view, 2> names = {"invited", "active"};
};

// Which SSH agent holds a key; auto picks one when connecting.
enum class SshAgentBackend : std::uint8_t { Auto, OpenSsh, Pageant };
template <>
struct WireNames<SshAgentBackend> {
    static constexpr std::string_view type_name = "SshAgentBackend";
    static constexpr std::array<std::string_view, 3> names = {"auto", "openSsh", "pageant"};
};

// Local, remote or dynamic (SOCKS5) forward.
enum class ForwardRuleKind : std::uint8_t { Local, Remote, Dynamic };
template <>
struct WireNames<ForwardRuleKind> {
    static constexpr std::string_view type_name = "ForwardRuleKind";
    static constexpr std::array<std::string_view, 3> names = {"local", "remote", "dynamic"};
};

// How a snippet variable's value is entered.
enum class SnippetVariableKind : std::uint8_t { Text, Secret, Choice };
template <>
struct WireNames<SnippetVariableKind> {
    static constexpr std::string_view type_name = "SnippetVariableKind";
    static constexpr std::array<std::string_view, 3> names = {"text", "secret", "choice"};
};

// The protocol of a recent connection.
enum class RecentConnectionProtocol : std::uint8_t { Ssh, Mosh, Telnet };
template <>
struct WireNames<RecentConnectionProtocol> {
    static constexpr std::string_view type_name = "RecentConnectionProtocol";
    static constexpr std::array<std::string_view, 3> names = {"ssh", "mosh", "telnet"};
};

// How a group decides the proxy of the hosts below it.
enum class GroupProxyMode : std::uint8_t { Inherit, Direct, Proxy };
template <>
struct WireNames<GroupProxyMode> {
    static constexpr std::string_view type_name = "GroupProxyMode";
    static constexpr std::array<std::string_view, 3> names = {"inherit", "direct", "proxy"};
};

// The picture on a host's card.
enum class HostIcon : std::uint8_t { Server, Terminal, Cloud, Database, Router };
template <>
struct WireNames<HostIcon> {
    static constexpr std::string_view type_name = "HostIcon";
    static constexpr std::array<std::string_view, 5> names = {"server", "terminal", "cloud", "database", "router"};
};

// The colour of a host's card or a group.
enum class HostColor : std::uint8_t { Green, Blue, Violet, Amber, Rose, Slate };
template <>
struct WireNames<HostColor> {
    static constexpr std::string_view type_name = "HostColor";
    static constexpr std::array<std::string_view, 6> names = {"green", "blue", "violet", "amber", "rose", "slate"};
};

// The protocol of an upstream proxy.
enum class ProxyKind : std::uint8_t { HttpConnect, Socks5 };
template <>
struct WireNames<ProxyKind> {
    static constexpr std::string_view type_name = "ProxyKind";
    static constexpr std::array<std::string_view, 2> names = {"httpConnect", "socks5"};
};

// The shell language of a start-up command.
enum class WorkspaceStartupShell : std::uint8_t { Posix, PowerShell };
template <>
struct WireNames<WorkspaceStartupShell> {
    static constexpr std::string_view type_name = "WorkspaceStartupShell";
    static constexpr std::array<std::string_view, 2> names = {"posix", "powerShell"};
};

// The protocol of a host's terminal sessions.
enum class HostTerminalProtocol : std::uint8_t { Ssh, Mosh, Telnet };
template <>
struct WireNames<HostTerminalProtocol> {
    static constexpr std::string_view type_name = "HostTerminalProtocol";
    static constexpr std::array<std::string_view, 3> names = {"ssh", "mosh", "telnet"};
};

// The colour theme of a host's terminals.
enum class HostTerminalTheme : std::uint8_t { Workspace, Midnight, Light, HighContrast, System };
template <>
struct WireNames<HostTerminalTheme> {
    static constexpr std::string_view type_name = "HostTerminalTheme";
    static constexpr std::array<std::string_view, 5> names = {"workspace", "midnight", "light", "highContrast",
                                                              "system"};
};

// The shell of a local terminal session (not stored in the data file).
enum class LocalShellKind : std::uint8_t { PowerShell, CommandPrompt, Posix };
template <>
struct WireNames<LocalShellKind> {
    static constexpr std::string_view type_name = "LocalShellKind";
    static constexpr std::array<std::string_view, 3> names = {"powerShell", "commandPrompt", "posix"};
};

// The text a message shows for a local shell: "PowerShell", "Command Prompt", "POSIX shell".
std::string_view display_name(LocalShellKind kind);

}  // namespace vorlinth_domain
