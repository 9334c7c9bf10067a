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

// The records of the data file other than hosts and groups. Records are
// plain values with public fields in the order of their stored keys; a copy
// is a deep copy. New records come from the checked `create` factories (and
// the named identity factories); the JSON reader and tests may fill the
// fields directly.
namespace vorlinth_domain {

// A member of a team vault.
struct VaultMember {
    Uuid id;
    std::string email;  // in normalised form
    VaultMemberRole role = VaultMemberRole::Viewer;
    VaultMemberStatus status = VaultMemberStatus::Invited;

    friend bool operator==(const VaultMember&, const VaultMember&) = default;
};

// A personal or team vault.
struct Vault {
    Uuid id;
    std::string name;
    VaultKind kind = VaultKind::Personal;
    std::vector<VaultMember> members;
    std::uint64_t key_epoch = 0;  // stored as "keyEpoch"

    // A new personal vault without members, key epoch 0.
    static std::expected<Vault, ValidationError> create(std::string name);

    friend bool operator==(const Vault&, const Vault&) = default;
};

// A tag registered in a vault; hosts and groups name tags by their name.
struct Tag {
    Uuid id;
    Uuid vault_id;
    std::string name;

    static std::expected<Tag, ValidationError> create(Uuid vault_id, std::string name);

    friend bool operator==(const Tag&, const Tag&) = default;
};

// The public side of an identity's key.
struct SshKeyMetadata {
    std::string algorithm;
    std::string fingerprint;  // "SHA256:..."
    std::string public_key;
    bool encrypted = false;  // the private key has a passphrase
    bool managed = false;    // the private key lives in the managed keys folder

    static std::expected<SshKeyMetadata, ValidationError> create(std::string algorithm, std::string fingerprint,
                                                                 std::string public_key, bool encrypted, bool managed);

    friend bool operator==(const SshKeyMetadata&, const SshKeyMetadata&) = default;
};

// Where a VaultCertificate identity gets short-lived SSH certificates. The
// authority's token lives in the credential store, never here.
struct VaultIssuer {
    Uuid key_identity_id;  // the identity whose key is certified
    std::string address;   // "https://..."
    std::string mount;
    std::string role;
    std::string ttl;
    std::optional<std::string> ca_file;

    friend bool operator==(const VaultIssuer&, const VaultIssuer&) = default;
};

// What a stored credential is. Alternatives in declaration order; their
// names are the wire names.
struct IdentityKind {
    struct Password {
        friend bool operator==(const Password&, const Password&) = default;
    };
    struct PrivateKey {
        std::string path;
        friend bool operator==(const PrivateKey&, const PrivateKey&) = default;
    };
    struct Certificate {
        std::string key_path;
        std::string certificate_path;
        friend bool operator==(const Certificate&, const Certificate&) = default;
    };
    struct Agent {
        friend bool operator==(const Agent&, const Agent&) = default;
    };
    struct WindowsHello {
        std::string key_name;
        friend bool operator==(const WindowsHello&, const WindowsHello&) = default;
    };
    struct VaultCertificate {
        VaultIssuer issuer;
        friend bool operator==(const VaultCertificate&, const VaultCertificate&) = default;
    };

    using Variant = std::variant<Password, PrivateKey, Certificate, Agent, WindowsHello, VaultCertificate>;
    static constexpr std::array<std::string_view, 6> kind_names = {"Password", "PrivateKey",   "Certificate",
                                                                   "Agent",    "WindowsHello", "VaultCertificate"};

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

    friend bool operator==(const IdentityKind&, const IdentityKind&) = default;
};

// A reusable credential. Passwords, passphrases and tokens live in the
// credential store, never in the record.
struct Identity {
    Uuid id;
    Uuid vault_id;
    std::string name;
    std::optional<std::string> username;
    IdentityKind kind;
    std::optional<SshKeyMetadata> key;
    std::optional<SshAgentBackend> agent_backend;
    std::optional<std::string> agent_identity_fingerprint;

    static std::expected<Identity, ValidationError> password(Uuid vault_id, std::string name,
                                                             std::optional<std::string> username);
    static std::expected<Identity, ValidationError> private_key(Uuid vault_id, std::string name,
                                                                std::optional<std::string> username,
                                                                std::string private_key_path, SshKeyMetadata key);
    // A key file and its certificate, named by path; neither file is read.
    static std::expected<Identity, ValidationError> certificate(Uuid vault_id, std::string name,
                                                                std::optional<std::string> username,
                                                                std::string key_path, std::string certificate_path);
    static std::expected<Identity, ValidationError> windows_hello(Uuid vault_id, std::string name,
                                                                  std::optional<std::string> username,
                                                                  std::string key_name, SshKeyMetadata key);
    static std::expected<Identity, ValidationError> agent(Uuid vault_id, std::string name,
                                                          std::optional<std::string> username, SshAgentBackend backend,
                                                          std::optional<std::string> key_fingerprint);
    static std::expected<Identity, ValidationError> vault_certificate(Uuid vault_id, std::string name,
                                                                      std::optional<std::string> username,
                                                                      VaultIssuer issuer);

    friend bool operator==(const Identity&, const Identity&) = default;
};

// A port-forward rule of a host.
struct ForwardRule {
    Uuid id;
    Uuid host_id;  // set at creation, never changed
    std::string name;
    ForwardRuleKind kind = ForwardRuleKind::Local;
    std::string bind_host;
    std::uint16_t bind_port = 0;
    std::optional<std::string> target_host;
    std::optional<std::uint16_t> target_port;
    bool auto_start = false;
    bool allow_non_loopback = false;

    static std::expected<ForwardRule, ValidationError> create(Uuid host_id, std::string name, ForwardRuleKind kind,
                                                              std::string bind_host, std::uint16_t bind_port,
                                                              std::optional<std::string> target_host,
                                                              std::optional<std::uint16_t> target_port, bool auto_start,
                                                              bool allow_non_loopback);

    friend bool operator==(const ForwardRule&, const ForwardRule&) = default;
};

// A folder of snippets.
struct SnippetPackage {
    Uuid id;
    Uuid vault_id;
    std::string name;

    static std::expected<SnippetPackage, ValidationError> create(Uuid vault_id, std::string name);

    friend bool operator==(const SnippetPackage&, const SnippetPackage&) = default;
};

// A typed variable of a snippet, matched to a placeholder of its script.
struct SnippetVariable {
    std::string name;
    std::string label;
    SnippetVariableKind kind = SnippetVariableKind::Text;
    std::optional<std::string> default_value;
    std::vector<std::string> options;  // the choices of a "choice" variable

    friend bool operator==(const SnippetVariable&, const SnippetVariable&) = default;
};

// A script with typed variables.
struct Snippet {
    Uuid id;
    Uuid vault_id;
    std::optional<Uuid> package_id;
    std::string name;
    std::string description;
    std::string script;
    std::vector<SnippetVariable> variables;

    static std::expected<Snippet, ValidationError> create(Uuid vault_id, std::string name, std::string description,
                                                          std::string script, std::optional<Uuid> package_id,
                                                          std::vector<SnippetVariable> variables);
    // The variables come from the script's placeholders, each a "text"
    // variable labelled with its name.
    static std::expected<Snippet, ValidationError> with_placeholder_variables(Uuid vault_id, std::string name,
                                                                              std::string description,
                                                                              std::string script,
                                                                              std::optional<Uuid> package_id);

    friend bool operator==(const Snippet&, const Snippet&) = default;
};

// The one recording policy of the data set. The default records nothing.
struct SessionLogSettings {
    bool enabled = false;
    std::uint16_t retention_days = 30;
    std::uint16_t max_entries = 100;

    static std::expected<SessionLogSettings, ValidationError> create(bool enabled, std::uint16_t retention_days,
                                                                     std::uint16_t max_entries);

    friend bool operator==(const SessionLogSettings&, const SessionLogSettings&) = default;
};

// One recorded terminal session.
struct SessionLog {
    Uuid id;
    Uuid vault_id;
    Uuid host_id;
    std::string host_name;  // the host's name when recorded
    std::uint64_t started_at_ms = 0;
    std::uint64_t ended_at_ms = 0;
    std::optional<std::uint32_t> exit_code;
    std::string reason;
    std::string content;
    bool truncated = false;
    bool bookmarked = false;
    std::string comment;

    friend bool operator==(const SessionLog&, const SessionLog&) = default;
};

// A recent connection.
struct RecentHost {
    Uuid host_id;
    std::uint64_t last_connected_at_ms = 0;
    RecentConnectionProtocol protocol = RecentConnectionProtocol::Ssh;

    friend bool operator==(const RecentHost&, const RecentHost&) = default;
};

}  // namespace vorlinth_domain
