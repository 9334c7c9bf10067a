#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "vorlinth_domain/records/enums.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_domain/validation_error.hpp"

// Hosts, groups and their parts. Plain values with public fields in the
// order of their stored keys; new records come from the checked factories.
namespace vorlinth_domain {

// Icon and colour of a host's card.
struct HostAppearance {
    HostIcon icon = HostIcon::Server;
    HostColor color = HostColor::Green;

    friend bool operator==(const HostAppearance&, const HostAppearance&) = default;
};

// How a host authenticates. Alternatives in declaration order; `kind_names`
// are their wire names. The default is the saved password.
struct HostAuthentication {
    struct Password {
        friend bool operator==(const Password&, const Password&) = default;
    };
    struct AskPassword {
        friend bool operator==(const AskPassword&, const AskPassword&) = default;
    };
    struct KeyboardInteractive {
        friend bool operator==(const KeyboardInteractive&, const KeyboardInteractive&) = default;
    };
    struct Agent {
        SshAgentBackend backend = SshAgentBackend::Auto;
        std::optional<std::string> identity_fingerprint;  // normalised "SHA256:" form
        friend bool operator==(const Agent&, const Agent&) = default;
    };
    struct SecurityKey {
        SshAgentBackend backend = SshAgentBackend::Auto;
        std::optional<std::string> identity_fingerprint;
        friend bool operator==(const SecurityKey&, const SecurityKey&) = default;
    };
    // A stored Identity record of the same vault (wire name "identity").
    struct StoredIdentity {
        Uuid identity_id;
        friend bool operator==(const StoredIdentity&, const StoredIdentity&) = default;
    };

    using Variant = std::variant<Password, AskPassword, KeyboardInteractive, Agent, SecurityKey, StoredIdentity>;
    static constexpr std::array<std::string_view, 6> kind_names = {"password", "askPassword", "keyboardInteractive",
                                                                   "agent",    "securityKey", "identity"};

    Variant value;

    // The "agent" and "securityKey" cases with a normalised fingerprint
    // (absent when none or blank).
    static std::expected<HostAuthentication, ValidationError> agent(SshAgentBackend backend,
                                                                    std::optional<std::string> identity_fingerprint);
    static std::expected<HostAuthentication, ValidationError> security_key(
        SshAgentBackend backend, std::optional<std::string> identity_fingerprint);

    std::string_view kind_name() const { return kind_names[value.index()]; }
    template <typename Case>
    bool is() const {
        return std::holds_alternative<Case>(value);
    }
    template <typename Case>
    const Case* get_if() const {
        return std::get_if<Case>(&value);
    }

    friend bool operator==(const HostAuthentication&, const HostAuthentication&) = default;
};

// A plain shell or a persistent tmux session.
struct SshSessionMode {
    struct Standard {
        friend bool operator==(const Standard&, const Standard&) = default;
    };
    struct Tmux {
        // Without a name, one made from the host is used.
        std::optional<std::string> session_name;
        friend bool operator==(const Tmux&, const Tmux&) = default;
    };

    using Variant = std::variant<Standard, Tmux>;
    static constexpr std::array<std::string_view, 2> kind_names = {"standard", "tmux"};

    Variant value;

    std::string_view kind_name() const { return kind_names[value.index()]; }
    template <typename Case>
    bool is() const {
        return std::holds_alternative<Case>(value);
    }
    template <typename Case>
    const Case* get_if() const {
        return std::get_if<Case>(&value);
    }

    friend bool operator==(const SshSessionMode&, const SshSessionMode&) = default;
};

// An upstream proxy of a host or a group. Its password lives in the
// credential store under the record that owns the effective proxy.
struct ProxyConfig {
    ProxyKind kind = ProxyKind::HttpConnect;
    std::string address;
    std::uint16_t port = 0;
    std::optional<std::string> username;

    static std::expected<ProxyConfig, ValidationError> create(ProxyKind kind, std::string address, std::uint16_t port,
                                                              std::optional<std::string> username);

    friend bool operator==(const ProxyConfig&, const ProxyConfig&) = default;
};

// Where the cloud import found a host.
struct CloudOrigin {
    std::string provider;  // "aws", "digitalocean" or "azure"
    Uuid connection_id;
    std::string account;
    std::string region;
    std::string instance_id;
    std::string synced_name;
    std::string synced_address;
    bool missing = false;

    friend bool operator==(const CloudOrigin&, const CloudOrigin&) = default;
};

// An environment variable sent to the remote session.
struct EnvironmentVariable {
    std::string name;
    std::string value;

    friend bool operator==(const EnvironmentVariable&, const EnvironmentVariable&) = default;
};

// What to do when a terminal session opens.
struct WorkspaceStartup {
    WorkspaceStartupShell shell = WorkspaceStartupShell::Posix;
    std::optional<std::string> directory;
    std::optional<std::string> command;

    friend bool operator==(const WorkspaceStartup&, const WorkspaceStartup&) = default;
};

// A remote host. For most settings an inherit flag makes the group chain
// decide instead; the host's own value stays stored meanwhile.
struct Host {
    Uuid id;
    Uuid vault_id;
    std::optional<Uuid> group_id;
    std::string name;
    std::string address;
    std::uint16_t port = 22;
    std::string username;
    SshSessionMode ssh_session_mode;
    std::vector<std::string> tags;
    bool favorite = false;
    HostAppearance appearance;
    bool inherit_username = false;
    bool inherit_port = false;
    bool inherit_tags = false;
    bool inherit_startup = false;
    std::optional<WorkspaceStartup> startup;
    std::optional<std::string> sftp_start_path;
    bool inherit_sftp_start_path = false;
    bool inherit_identity = false;
    std::optional<Uuid> identity_id;
    HostAuthentication authentication;
    std::vector<Uuid> jump_host_ids;
    bool inherit_jump_chain = false;
    std::optional<ProxyConfig> proxy;
    bool inherit_proxy = false;
    HostTerminalProtocol default_protocol = HostTerminalProtocol::Ssh;
    bool inherit_protocol = false;
    std::vector<EnvironmentVariable> environment;
    bool inherit_environment = false;
    HostTerminalTheme terminal_theme = HostTerminalTheme::Workspace;
    bool inherit_terminal_theme = false;
    std::optional<CloudOrigin> cloud_origin;

    // A new host with a fresh id; every other field takes its default.
    static std::expected<Host, ValidationError> create(Uuid vault_id, std::string name, std::string address,
                                                       std::uint16_t port, std::string username);

    friend bool operator==(const Host&, const Host&) = default;
};

// A group of hosts and subgroups of one vault, with defaults that the hosts
// below it can inherit. An absent value leaves the decision to the next group
// up; for the two lists, absent and empty differ (empty means "none").
struct Group {
    Uuid id;
    Uuid vault_id;
    std::optional<Uuid> parent_id;
    std::string name;
    std::optional<std::string> username;
    std::optional<std::uint16_t> port;
    std::vector<std::string> tags;
    std::optional<WorkspaceStartup> startup;
    std::optional<std::string> sftp_start_path;
    std::optional<Uuid> identity_id;
    std::optional<std::vector<Uuid>> jump_host_ids;
    GroupProxyMode proxy_mode = GroupProxyMode::Inherit;
    std::optional<ProxyConfig> proxy;
    std::optional<HostTerminalProtocol> default_protocol;
    std::optional<std::vector<EnvironmentVariable>> environment;
    std::optional<HostTerminalTheme> terminal_theme;
    std::optional<HostColor> color;

    // A new top-level group with every inheritable setting absent.
    static std::expected<Group, ValidationError> create(Uuid vault_id, std::string name);

    friend bool operator==(const Group&, const Group&) = default;
};

// Which record's credential-store entry holds the password of a host's
// effective proxy.
struct ProxyCredentialOwner {
    // The host's own proxy applies.
    struct HostOwner {
        Uuid host_id;
        friend bool operator==(const HostOwner&, const HostOwner&) = default;
    };
    // The proxy of this group applies.
    struct GroupOwner {
        Uuid group_id;
        friend bool operator==(const GroupOwner&, const GroupOwner&) = default;
    };

    using Variant = std::variant<HostOwner, GroupOwner>;

    Variant value;

    // "host/<id>/proxy/password" or "group/<id>/proxy/password".
    std::string credential_account() const;

    friend bool operator==(const ProxyCredentialOwner&, const ProxyCredentialOwner&) = default;
};

}  // namespace vorlinth_domain
