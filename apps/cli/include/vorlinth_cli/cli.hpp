#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "vorlinth_cli/records/hosts.hpp"
#include "vorlinth_cli/records/identities.hpp"
#include "vorlinth_cli/records/inventory.hpp"
#include "vorlinth_cli/records/logs.hpp"
#include "vorlinth_cli/records/sftp.hpp"
#include "vorlinth_cli/records/snippets.hpp"
#include "vorlinth_cli/records/terminals.hpp"
#include "vorlinth_cli/records/transfer.hpp"

namespace vorlinth_cli {

// One alternative per top-level command, in the order of the root's help.
using CliCommand =
    std::variant<Diagnostics, Export, Import, Sync, Vaults, VaultAdd, VaultEdit, VaultRemove, Groups, Tags, Hosts,
                 Recents, GroupAdd, GroupEdit, GroupRemove, GroupStartup, GroupSftpPath, GroupIdentity, GroupChain,
                 GroupProxy, GroupTerminalDefaults, TagAdd, TagEdit, TagRemove, HostAdd, HostRemove, HostUpsert,
                 HostEdit, HostFavorite, HostAppearance, HostTerminalDefaults, HostStartup, HostSftpPath, HostOrganize,
                 HostChain, HostProxy, HostAuth, Identities, IdentityAddPassword, IdentityAddAgent,
                 IdentityAddCertificate, IdentityGenerateKey, IdentityImportKey, IdentityInstallKey, IdentityRemove,
                 IdentityPassphraseSet, IdentityPassphraseDelete, IdentityPasswordSet, IdentityPasswordDelete,
                 ProxyPasswordSet, ProxyPasswordDelete, GroupProxyPasswordSet, GroupProxyPasswordDelete, Snippets, Logs,
                 PasswordSet, PasswordDelete, AgentIdentities, Connect, Mosh, Telnet, SerialPorts, Serial, Local, Sftp,
                 Forward>;

// The accepted command line.
struct Cli {
    // The operating system's text, not necessarily UTF-8.
    std::optional<std::filesystem::path> data_file;
    bool debug = false;
    bool json = false;
    CliCommand command;
};

// What the process does instead of running a command: print help or the
// version (status 0), or refuse the command line (status 2).
struct CliExit {
    int status = 0;
    std::string out;
    std::string err;
};

using CliParse = std::variant<Cli, CliExit>;

// What the program calls itself in its usage lines and its version: the
// name a person types.
inline constexpr std::string_view kProgramName = "vorlinth-cli";

// Matches the arguments that follow the program name against the command tree.
CliParse parse_command_line(std::span<const std::string> args);

// "vault-add", or "logs show" for a command with a nested one.
std::string command_path(const CliCommand& command);

}  // namespace vorlinth_cli
