/*
 * Creates groups, hosts, proxy settings and agent-based authentication from caller input, or
 * returns a validation error when a field is refused. Checks run in a fixed order and the first
 * failure ends the call, so that order decides which error a caller sees. Text fields are stored
 * as the shared field rules return them, and a new id is drawn only after the checks of a group or
 * host have passed.
 */
#include "vorlinth_domain/expected.hpp"
#include "vorlinth_domain/field_rules.hpp"
#include "vorlinth_domain/records.hpp"

namespace vorlinth_domain {

using Kind = ValidationError::Kind;

std::expected<Group, ValidationError> Group::create(Uuid vault_id, std::string name) {
    Group group;
    group.name = VL_TRY(require_non_empty(std::move(name), labels::kGroupName));
    group.id = Uuid::new_v4();
    group.vault_id = vault_id;
    // Every inheritable setting starts absent, so the group decides nothing yet.
    group.parent_id.reset();
    group.username.reset();
    group.port.reset();
    // Tags are a plain list without an absent state, so empty stands for undecided.
    group.tags.clear();
    group.startup.reset();
    group.sftp_start_path.reset();
    group.identity_id.reset();
    // This list is optional: absent is a different state from a present but empty list.
    group.jump_host_ids.reset();
    // The mode has its own value for undecided, which goes with the absent proxy below.
    group.proxy_mode = GroupProxyMode::Inherit;
    group.proxy.reset();
    group.default_protocol.reset();
    group.environment.reset();
    group.terminal_theme.reset();
    group.color.reset();
    return group;
}

std::expected<Host, ValidationError> Host::create(Uuid vault_id, std::string name, std::string address,
                                                  std::uint16_t port, std::string username) {
    // The port comes first: a host with port 0 and a blank name reports the port.
    if (port == 0) return std::unexpected(ValidationError(Kind::InvalidPort));
    Host host;
    // Name, address and user name are checked in this order, so a host with all three blank
    // reports the name.
    host.name = VL_TRY(require_non_empty(std::move(name), labels::kHostName));
    host.address = VL_TRY(require_non_empty(std::move(address), labels::kHostAddress));
    host.username = VL_TRY(require_non_empty(std::move(username), labels::kUsername));
    host.id = Uuid::new_v4();
    host.vault_id = vault_id;
    host.port = port;

    host.group_id.reset();
    host.identity_id.reset();
    host.sftp_start_path.reset();
    host.startup.reset();
    host.proxy.reset();
    host.cloud_origin.reset();
    host.tags.clear();
    // Unlike in a group, the jump hosts and the environment of a host are plain containers, so
    // here empty is the only way to say none.
    host.jump_host_ids.clear();
    host.environment.clear();
    host.favorite = false;
    host.appearance = HostAppearance{HostIcon::Server, HostColor::Green};
    host.ssh_session_mode = SshSessionMode{SshSessionMode::Standard{}};
    // Password is only the starting choice; agent() and security_key() below build two of the
    // others.
    host.authentication = HostAuthentication{HostAuthentication::Password{}};
    host.default_protocol = HostTerminalProtocol::Ssh;
    host.terminal_theme = HostTerminalTheme::Workspace;
    // With each inherit flag off, the user name and port passed in count as the host's own values.
    // A caller that wants group values has to set the flags afterwards.
    host.inherit_username = false;
    host.inherit_port = false;
    host.inherit_tags = false;
    host.inherit_startup = false;
    host.inherit_sftp_start_path = false;
    host.inherit_identity = false;
    host.inherit_jump_chain = false;
    host.inherit_proxy = false;
    host.inherit_protocol = false;
    host.inherit_environment = false;
    host.inherit_terminal_theme = false;
    return host;
}

std::expected<ProxyConfig, ValidationError> ProxyConfig::create(ProxyKind kind, std::string address, std::uint16_t port,
                                                                std::optional<std::string> username) {
    if (port == 0) return std::unexpected(ValidationError(Kind::InvalidPort));
    // The user name is checked before the address, so a proxy with both blank reports the user
    // name.
    ProxyConfig proxy;
    // A given but blank user name is an error, not an absent one.
    if (username) proxy.username = VL_TRY(require_non_empty(std::move(*username), labels::kProxyUsername));
    proxy.address = VL_TRY(require_non_empty(std::move(address), labels::kProxyAddress));
    proxy.kind = kind;
    proxy.port = port;
    return proxy;
}

std::expected<HostAuthentication, ValidationError> HostAuthentication::agent(
    SshAgentBackend backend, std::optional<std::string> identity_fingerprint) {
    // The optional is handed over whole, so the shared rule decides what an absent or malformed
    // fingerprint becomes.
    auto fingerprint = VL_TRY(normalize_agent_fingerprint(std::move(identity_fingerprint)));
    return HostAuthentication{HostAuthentication::Agent{backend, std::move(fingerprint)}};
}

std::expected<HostAuthentication, ValidationError> HostAuthentication::security_key(
    SshAgentBackend backend, std::optional<std::string> identity_fingerprint) {
    // This takes the same path as agent() and differs only in the alternative it stores; keep the
    // fingerprint handling of both in step.
    auto fingerprint = VL_TRY(normalize_agent_fingerprint(std::move(identity_fingerprint)));
    return HostAuthentication{HostAuthentication::SecurityKey{backend, std::move(fingerprint)}};
}

}  // namespace vorlinth_domain
