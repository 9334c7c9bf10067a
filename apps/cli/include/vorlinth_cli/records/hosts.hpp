/*
 * Carries the parsed arguments of the host commands from parse_command_line to run_and_report.
 * Each struct is one alternative of CliCommand, so the stored type itself says which command was
 * typed, and its static kName gives the typed word without an instance. The structs only hold data
 * and check nothing, so a rule between two fields has to be kept by the code that fills or reads
 * them. An optional field keeps "not given" apart from a given value, even an empty one.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_cli/values.hpp"

// The commands that work on one host of the data file.
namespace vorlinth_cli {

struct HostAdd {
    static constexpr std::string_view kName = "host-add";
    std::string name;
    std::string address;
    std::uint16_t port = 22;
    std::string username;
    std::optional<std::string> group;
    bool allow_duplicate = false;
};
struct HostRemove {
    static constexpr std::string_view kName = "host-remove";
    std::string host;
};
struct HostUpsert {
    static constexpr std::string_view kName = "host-upsert";
    std::string name;
    std::string address;
    // An omitted port and a typed 22 look the same here, unlike in HostEdit, where an absent port
    // stays absent. At this width parse_decimal takes 65535 and refuses 65536.
    std::uint16_t port = 22;
    std::string username;
    std::optional<std::string> group;
};
struct HostEdit {
    static constexpr std::string_view kName = "host-edit";
    std::string host;
    std::optional<std::string> name;
    std::optional<std::string> address;
    std::optional<std::uint16_t> port;
    std::optional<std::string> username;
    bool allow_duplicate = false;
};
struct HostFavorite {
    static constexpr std::string_view kName = "host-favorite";
    std::string host;
    bool off = false;
};
struct HostAppearance {
    static constexpr std::string_view kName = "host-appearance";
    std::string host;
    // Not optional: a record filled with only a color still carries Server, and one filled with
    // only an icon still carries Green.
    HostIcon icon = HostIcon::Server;
    HostColor color = HostColor::Green;
};
struct HostTerminalDefaults {
    static constexpr std::string_view kName = "host-terminal-defaults";
    std::string host;
    std::optional<HostTerminalProtocol> protocol;
    std::vector<EnvironmentVariable> environment;
    bool clear_environment = false;
    std::optional<HostTerminalTheme> theme;
    // Each setting has two flags because one bool cannot tell "turn inheritance off" from "not
    // mentioned". Both false is the not-mentioned state, and HostOrganize uses the same pairs.
    bool inherit_protocol = false;
    bool no_inherit_protocol = false;
    bool inherit_environment = false;
    bool no_inherit_environment = false;
    bool inherit_theme = false;
    bool no_inherit_theme = false;
};
struct HostStartup {
    static constexpr std::string_view kName = "host-startup";
    std::string host;
    WorkspaceStartupShell shell = WorkspaceStartupShell::Posix;
    std::optional<std::string> directory;
    std::optional<std::string> command;
    bool clear = false;
    bool inherit = false;
};
struct HostSftpPath {
    static constexpr std::string_view kName = "host-sftp-path";
    std::string host;
    std::optional<std::string> path;
    bool clear = false;
    bool inherit = false;
};
struct HostOrganize {
    static constexpr std::string_view kName = "host-organize";
    std::string host;
    std::optional<std::string> group;
    bool clear_group = false;
    std::vector<std::string> tags;
    bool replace_tags = false;
    bool inherit_username = false;
    bool no_inherit_username = false;
    bool inherit_port = false;
    bool no_inherit_port = false;
    bool inherit_tags = false;
    bool no_inherit_tags = false;
    bool inherit_identity = false;
    bool no_inherit_identity = false;
    bool inherit_jump_chain = false;
    bool no_inherit_jump_chain = false;
    bool inherit_proxy = false;
    bool no_inherit_proxy = false;
};
struct HostChain {
    static constexpr std::string_view kName = "host-chain";
    std::string host;
    // Keeps the order and any repeats of the hosts as they were filled in. An empty list alone
    // does not ask for removal; clear does.
    std::vector<std::string> jumps;
    bool clear = false;
};
struct HostProxy {
    static constexpr std::string_view kName = "host-proxy";
    std::string host;
    std::optional<ProxyKind> kind;
    std::optional<std::string> address;
    std::optional<std::uint16_t> port;
    std::optional<std::string> username;
    bool clear = false;
};
// The method decides which of the other fields matter, so read it first: agent_backend holds Auto
// even when the method is Password. CliHostAuthKind is not CliAuthMethod, and a cast between them
// shifts the meaning, since Password is 0 here and 1 there.
struct HostAuth {
    static constexpr std::string_view kName = "host-auth";
    std::string host;
    CliHostAuthKind method = CliHostAuthKind::Password;
    SshAgentBackend agent_backend = SshAgentBackend::Auto;
    std::optional<std::string> agent_identity;
    std::optional<std::string> identity;
};

}  // namespace vorlinth_cli
