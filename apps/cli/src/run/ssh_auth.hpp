#pragma once

#include <expected>
#include <optional>

#include "run/command_error.hpp"
#include "run/prompt_sequences.hpp"
#include "vorlinth_cli/records/terminals.hpp"
#include "vorlinth_secrets/secret_store.hpp"
#include "vorlinth_ssh/auth/login_method.hpp"
#include "vorlinth_ssh/connect_options.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

// How each hop of a console connection logs in: the command line's choice
// for the destination, the saved settings (and stored secrets) for jump
// hosts, and the passwords of upstream proxies.
namespace vorlinth_cli {

using vorlinth_ssh::LoginMethod;
using vorlinth_ssh::SecretString;

// The stored identity a host logs in with, with its secret and, for an
// identity whose certificates are issued on demand, the prepared issuer.
struct ResolvedIdentity {
    vorlinth_domain::Identity identity;
    std::optional<SecretString> secret;
    std::optional<LoginMethod::VaultCertificate> certificate;
};

using AuthResult = std::expected<LoginMethod, CommandError>;

// The destination's login from the command line's options. Each method
// checks its options in a fixed order and fails with the first that does
// not fit; passwords and passphrases are asked with `ask`.
AuthResult ssh_auth_from_args(const SshConnectionArgs& args, std::optional<SecretString> stored_password,
                              const vorlinth_domain::HostAuthentication& saved,
                              std::optional<ResolvedIdentity> identity, const HiddenPrompt& ask = ask_hidden);

// With "--stored-password", the host's password from the credential store,
// for a login that amounts to a password one; none without the flag.
std::expected<std::optional<SecretString>, CommandError> stored_password(vorlinth_secrets::SecretStore& store,
                                                                         const vorlinth_domain::Host& host,
                                                                         const SshConnectionArgs& args);

// The destination's login as the SSH commands prepare it: the host's stored
// identity (whose user name replaces the host's), the stored password with
// "--stored-password", then the command line's choice.
AuthResult destination_login(const vorlinth_vault_service::VaultService& vault, vorlinth_secrets::SecretStore& store,
                             vorlinth_domain::Host& host, const SshConnectionArgs& args);

// None unless the host logs in with a stored identity; then the identity
// (whose user name replaces the host's) with its secret and issuer.
std::expected<std::optional<ResolvedIdentity>, CommandError> resolve_host_identity(
    const vorlinth_vault_service::VaultService& vault, vorlinth_secrets::SecretStore& store,
    vorlinth_domain::Host& host);

// The identity's stored password, passphrase or issuer token; none for the
// kinds that keep no secret, for a key that opens without a passphrase (the
// store is not asked), or when nothing is stored.
std::expected<std::optional<SecretString>, CommandError> read_identity_secret(
    vorlinth_secrets::SecretStore& store, const vorlinth_domain::Identity& identity);

AuthResult resolve_identity_password(const vorlinth_domain::Identity& identity, std::optional<SecretString> secret);

// The issued-certificate login of a VaultCertificate identity; none for
// every other kind.
std::expected<std::optional<LoginMethod::VaultCertificate>, CommandError> resolve_vault_certificate(
    const vorlinth_vault_service::VaultService& vault, vorlinth_secrets::SecretStore& store,
    const vorlinth_domain::Identity& identity);

// A jump host's connection target from its saved settings alone; the command
// line's options never apply to jump hosts.
std::expected<vorlinth_ssh::SshConnectOptions, CommandError> resolve_hop_password(
    const vorlinth_vault_service::VaultService& vault, vorlinth_secrets::SecretStore& store,
    const vorlinth_domain::Host& jump_host, const HiddenPrompt& ask = ask_hidden);

// The password of the hop's upstream proxy user; none when its proxy has no
// user (or there is no proxy).
std::expected<std::optional<SecretString>, CommandError> resolve_proxy_password(
    const vorlinth_vault_service::VaultService& vault, vorlinth_secrets::SecretStore& store,
    const vorlinth_domain::Host& hop);

}  // namespace vorlinth_cli
