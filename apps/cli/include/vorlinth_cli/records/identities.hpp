/*
 * Holds the arguments of the identity commands and of those that set or delete a stored passphrase
 * or password. Many of them need just the name of one record, so they derive from IdentityRef,
 * HostRef or GroupRef and add only their own kName. Such commands have identical data, and the
 * type held in CliCommand is all that tells a set from a delete. The commands that add or import
 * an identity have fields of their own instead.
 */
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "vorlinth_cli/values.hpp"

// The identity commands and the commands that store or delete a secret. No
// argument carries the secret itself: it is asked for when the command runs.
namespace vorlinth_cli {

struct Identities {
    static constexpr std::string_view kName = "identities";
};
struct IdentityAddPassword {
    static constexpr std::string_view kName = "identity-add-password";
    std::string name;
    std::optional<std::string> username;
};
struct IdentityAddAgent {
    static constexpr std::string_view kName = "identity-add-agent";
    std::string name;
    std::optional<std::string> username;
    SshAgentBackend agent_backend = SshAgentBackend::Auto;
    std::optional<std::string> agent_identity;
};
struct IdentityAddCertificate {
    static constexpr std::string_view kName = "identity-add-certificate";
    std::string name;
    std::optional<std::string> username;
    // Both paths are plain fields, so an empty path is the only sign of a missing one;
    // SshConnectionArgs has the same pair as optionals.
    std::filesystem::path key;
    std::filesystem::path certificate;
};
struct IdentityGenerateKey {
    static constexpr std::string_view kName = "identity-generate-key";
    std::string name;
    std::optional<std::string> username;
    KeyAlgorithm algorithm = KeyAlgorithm::Ed25519;
    // The sense is opposite to IdentityImportKey::encrypt: both default to false, which here means
    // that no unencrypted key was asked for and there that no encryption was.
    bool unencrypted = false;
};
struct IdentityImportKey {
    static constexpr std::string_view kName = "identity-import-key";
    std::string name;
    std::optional<std::string> username;
    std::filesystem::path key;
    bool encrypt = false;
};
struct IdentityInstallKey {
    static constexpr std::string_view kName = "identity-install-key";
    std::string identity;
    std::string host;
    bool yes = false;
    bool use_for_host = false;
    bool accept_new_host_key = false;
};

// The commands that name one record and nothing else.
struct IdentityRef {
    // Being a base member, it cannot be named in a designated initializer of a derived command;
    // IdentityRemove{{"work"}} sets it. In a std::visit, an overload that takes the base by const
    // reference also accepts each derived command that has no closer match, so a set and a delete
    // could end up in the same branch.
    std::string identity;
};
struct HostRef {
    std::string host;
};
struct GroupRef {
    std::string group;
};
struct IdentityRemove : IdentityRef {
    static constexpr std::string_view kName = "identity-remove";
};
struct IdentityPassphraseSet : IdentityRef {
    static constexpr std::string_view kName = "identity-passphrase-set";
};
struct IdentityPassphraseDelete : IdentityRef {
    static constexpr std::string_view kName = "identity-passphrase-delete";
};
struct IdentityPasswordSet : IdentityRef {
    static constexpr std::string_view kName = "identity-password-set";
};
struct IdentityPasswordDelete : IdentityRef {
    static constexpr std::string_view kName = "identity-password-delete";
};
struct ProxyPasswordSet : HostRef {
    static constexpr std::string_view kName = "proxy-password-set";
};
struct ProxyPasswordDelete : HostRef {
    static constexpr std::string_view kName = "proxy-password-delete";
};
struct GroupProxyPasswordSet : GroupRef {
    static constexpr std::string_view kName = "group-proxy-password-set";
};
struct GroupProxyPasswordDelete : GroupRef {
    static constexpr std::string_view kName = "group-proxy-password-delete";
};
struct PasswordSet : HostRef {
    static constexpr std::string_view kName = "password-set";
};
struct PasswordDelete : HostRef {
    static constexpr std::string_view kName = "password-delete";
};

}  // namespace vorlinth_cli
