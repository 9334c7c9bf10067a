/*
 * Turns command-line options, a host's saved authentication, vault identities and the secret store
 * into the login method an SSH connection uses. For the destination, destination_login resolves
 * the stored identity, then a requested stored password, and hands both to ssh_auth_from_args,
 * which picks the method. Jump hosts go through resolve_hop_password, which looks only at the
 * saved record, and proxies through resolve_proxy_password. Both login paths share the helpers for
 * prompts, agents and saved identities. An identity's username replaces the host's on the way, so
 * the host must be used for connecting only after its login is resolved.
 */
#include "run/ssh_auth.hpp"

#include <fmt/format.h>

#include <memory>
#include <string_view>
#include <type_traits>

#include "kestrune_paths/app_dirs.hpp"
#include "run/keyboard_interactive.hpp"
#include "vorlinth_domain/file_read.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_ssh/keys/identity_key.hpp"
#include "vorlinth_ssh/keys/managed_key_files.hpp"

namespace vorlinth_cli {

namespace {

using vorlinth_domain::HostAuthentication;
using vorlinth_domain::Identity;
using vorlinth_domain::IdentityKind;
using vorlinth_secrets::SecretStore;
using vorlinth_vault_service::VaultService;

constexpr std::string_view kPasswordPrompt = "SSH password: ";
constexpr std::string_view kPassphrasePrompt = "Key passphrase (empty if none): ";

// Returns the bare std::unexpected, which converts to any std::expected with a CommandError, so
// one helper serves functions with different results.
std::unexpected<CommandError> fail(std::string text) {
    return std::unexpected(CommandError(std::move(text)));
}

// Copies the text out of the buffer, so the result does not depend on how long the buffer lives.
SecretString to_secret(const vorlinth_secrets::SecretBuffer& buffer) {
    return SecretString(std::string(buffer.view()));
}

// An empty answer is passed on as an empty password, unlike at the passphrase prompt, where empty
// means none.
AuthResult asked_password(const HiddenPrompt& ask) {
    auto answer = ask(kPasswordPrompt);
    if (!answer) return fail(answer.error());
    return LoginMethod{LoginMethod::Password{to_secret(*answer)}};
}

// A stored password is used without a prompt, which lets a login run with no console.
AuthResult password_or_prompt(std::optional<SecretString> stored, const HiddenPrompt& ask) {
    if (stored) return LoginMethod{LoginMethod::Password{std::move(*stored)}};
    return asked_password(ask);
}

// A key file that cannot be read at all (missing, a folder, a device, past
// the size cap) fails here, as the connection would fail on it, before any
// prompt: a passphrase could not help it, and without a console the prompt
// itself would fail and hide the reason. The file's bytes are not kept.
std::optional<CommandError> unreadable_key(const std::filesystem::path& key) {
    // The callback drops each piece, so this tests only that the file can be read to its end
    // within the size cap.
    auto read =
        vorlinth_domain::read_regular_file_pieces(key, vorlinth_ssh::MAX_KEY_FILE_SIZE, [](std::string_view) {});
    // The sense is reversed: an empty result means the file is readable, a value is the error to
    // report.
    if (read) return std::nullopt;
    return CommandError(vorlinth_ssh::SshError::of(vorlinth_ssh::SshErrorKind::PrivateKey,
                                                   key.string() + ": " + read.error().message()));
}

// The key file is read first: a key that opens without a passphrase needs
// none, and asking for one would make every unattended key login need a
// console. A key that is encrypted, or that cannot be told here (a format
// only the connection reads; it reports why), is asked for as before.
std::expected<bool, CommandError> key_needs_passphrase(const std::filesystem::path& key) {
    // Must come before the next line, which takes every failure to open the key as a need for a
    // passphrase; a missing file would otherwise lead to a prompt.
    if (auto unreadable = unreadable_key(key)) return std::unexpected(std::move(*unreadable));
    return !vorlinth_ssh::read_private_key(key, std::nullopt).has_value();
}

// An empty answer means the key has no passphrase.
std::expected<std::optional<SecretString>, CommandError> typed_passphrase(const HiddenPrompt& ask) {
    auto answer = ask(kPassphrasePrompt);
    if (!answer) return std::unexpected(CommandError(answer.error()));
    // This is a success holding an empty optional, not a failure: the caller goes on without a
    // passphrase.
    if (answer->empty()) return std::nullopt;
    return to_secret(*answer);
}

// Combines the two steps: an unreadable file is an error, a key that opens by itself gives an
// empty optional with no prompt, and anything else asks.
std::expected<std::optional<SecretString>, CommandError> asked_passphrase(const std::filesystem::path& key,
                                                                          const HiddenPrompt& ask) {
    auto needed = key_needs_passphrase(key);
    if (!needed) return std::unexpected(std::move(needed.error()));
    if (!*needed) return std::nullopt;
    return typed_passphrase(ask);
}

// The key file of a key or certificate identity.
std::optional<std::filesystem::path> identity_key_file(const Identity& identity) {
    // A certificate identity yields the path of its private key, not of the certificate, because
    // the key is what a passphrase opens. Other kinds have no key file here and give an empty
    // result.
    if (const auto* key = identity.kind.get_if<IdentityKind::PrivateKey>()) return std::filesystem::path(key->path);
    if (const auto* certified = identity.kind.get_if<IdentityKind::Certificate>())
        return std::filesystem::path(certified->key_path);
    return std::nullopt;
}

// A stored identity's login. An encrypted key whose passphrase is not stored
// (or whose store could not be reached) asks for it as --key does, since it
// cannot open without one, once its file is there to open; every other
// identity takes what was stored.
AuthResult saved_identity_login(const Identity& identity, std::optional<SecretString> secret, const HiddenPrompt& ask) {
    // The prompt is only for encrypted keys. A password identity with nothing stored skips this
    // block and fails in resolve_identity_password.
    if (!secret && vorlinth_ssh::identity_key_encrypted(identity)) {
        if (const auto key = identity_key_file(identity)) {
            if (auto unreadable = unreadable_key(*key)) return std::unexpected(std::move(*unreadable));
        }
        auto typed = typed_passphrase(ask);
        if (!typed) return std::unexpected(typed.error());
        // An empty answer leaves the secret unset, so the login goes on without a passphrase.
        secret = std::move(*typed);
    }
    return resolve_identity_password(identity, std::move(secret));
}

// Each call creates its own responder, so two logins do not share one.
LoginMethod keyboard_interactive() {
    return LoginMethod{LoginMethod::KeyboardInteractive{std::make_shared<CliKeyboardInteractiveResponder>()}};
}

// The saved agent and security-key methods carry their backend and key.
template <typename K>
constexpr bool kAgentKind =
    std::is_same_v<K, HostAuthentication::Agent> || std::is_same_v<K, HostAuthentication::SecurityKey>;

// Both kinds carry the same two fields, and only the login method they become differs. The else
// branch takes whatever is not Agent, so generic callers test kAgentKind first.
template <typename K>
LoginMethod agent_login(const K& saved) {
    if constexpr (std::is_same_v<K, HostAuthentication::Agent>)
        return LoginMethod{LoginMethod::Agent{saved.backend, saved.identity_fingerprint}};
    else
        return LoginMethod{LoginMethod::SecurityKey{saved.backend, saved.identity_fingerprint}};
}

// Expects the result of HostAuthentication::agent or ::security_key. A value of another kind would
// make std::get throw, and a failed validation becomes the command's error text.
AuthResult agent_from(const std::expected<HostAuthentication, vorlinth_domain::ValidationError>& checked) {
    if (!checked) return fail(checked.error().message());
    if (const auto* agent = checked->get_if<HostAuthentication::Agent>()) return agent_login(*agent);
    return agent_login(std::get<HostAuthentication::SecurityKey>(checked->value));
}

// One "condition: message" check of a method's row.
struct Check {
    bool failed;
    // A view, not a copy: the text must outlive the table. The tables below use string literals
    // and constexpr views of them, which do.
    std::string_view message;
};

// Rows are tested in order and the first failure is the one reported, so a table's order decides
// which message the user sees when several rules are broken.
std::optional<CommandError> first_failed(std::initializer_list<Check> checks) {
    for (const auto& check : checks)
        if (check.failed) return CommandError(std::string(check.message));
    return std::nullopt;
}

AuthResult saved_authentication(std::optional<SecretString> stored, const HostAuthentication& saved,
                                std::optional<ResolvedIdentity> identity, const HiddenPrompt& ask) {
    // Exactly one branch runs per call, so each may move the stored password or the identity out
    // without leaving another with an emptied one.
    return std::visit(
        [&]<typename K>(const K& kind) -> AuthResult {
            if constexpr (std::is_same_v<K, HostAuthentication::Password>) {
                return password_or_prompt(std::move(stored), ask);
            } else if constexpr (std::is_same_v<K, HostAuthentication::AskPassword>) {
                return asked_password(ask);
            } else if constexpr (std::is_same_v<K, HostAuthentication::KeyboardInteractive>) {
                // Refused rather than ignored: the responder answers the server's own questions
                // and has no place for a stored password.
                if (stored)
                    return fail("stored passwords cannot be used with saved keyboard-interactive authentication");
                return keyboard_interactive();
            } else if constexpr (kAgentKind<K>) {
                return agent_login(kind);
            } else {
                // The remaining kind is a stored identity, which the caller must have resolved
                // already; an empty one is an error, not a reason to prompt.
                if (!identity) return fail("the configured reusable identity could not be resolved");
                // A resolved certificate has to be taken first, because a Vault certificate
                // identity is refused by resolve_identity_password, where the line below ends up.
                if (identity->certificate) return LoginMethod{std::move(*identity->certificate)};
                return saved_identity_login(identity->identity, std::move(identity->secret), ask);
            }
        },
        saved.value);
}

// A store that fails is an error, while a missing entry is a success holding an empty optional.
// Each caller decides whether missing means a prompt, an error or going on without.
std::expected<std::optional<SecretString>, CommandError> read_entry(SecretStore& store, const std::string& account) {
    auto read = store.read_secret(account);
    if (!read) return std::unexpected(CommandError(read.error().message()));
    if (!*read) return std::nullopt;
    return to_secret(**read);
}

std::expected<Identity, CommandError> find_identity(const VaultService& vault, const vorlinth_domain::Uuid& id) {
    auto found = vault.find_identity(id.hyphenated());
    if (!found) return std::unexpected(CommandError(found.error()));
    return std::move(*found);
}

std::filesystem::path certificate_cache_folder(const kestrune_paths::AppDirs& dirs) {
    if (auto migrated = dirs.migrated_file("certificates")) return *migrated;
    return dirs.file_path("certificates");
}

}  // namespace

AuthResult ssh_auth_from_args(const SshConnectionArgs& args, std::optional<SecretString> stored_password,
                              const HostAuthentication& saved, std::optional<ResolvedIdentity> identity,
                              const HiddenPrompt& ask) {
    const bool key = args.key.has_value();
    const bool certificate = args.certificate.has_value();
    const bool agent_identity = args.agent_identity.has_value();
    const bool stored = stored_password.has_value();
    constexpr std::string_view key_only = "--key can only be used with --auth key";
    constexpr std::string_view certificate_only = "--certificate can only be used with --auth certificate";
    constexpr std::string_view agent_identity_only = "--agent-identity can only be used with --auth agent";

    // Each case fills this from its own table before it reads a file, prompts or moves an
    // argument, so an option that does not fit is reported without a question to the user.
    std::optional<CommandError> refused;
    switch (args.auth) {
        case CliAuthMethod::Password:
            // A stored password has no row here, since this is a method that uses it.
            refused =
                first_failed({{key, key_only}, {certificate, certificate_only}, {agent_identity, agent_identity_only}});
            if (refused) return std::unexpected(*refused);
            return password_or_prompt(std::move(stored_password), ask);
        case CliAuthMethod::KeyboardInteractive:
            refused =
                first_failed({{key, "--key cannot be used with --auth keyboard-interactive"},
                              {certificate, "--certificate cannot be used with --auth keyboard-interactive"},
                              {agent_identity, "--agent-identity cannot be used with --auth keyboard-interactive"},
                              {stored, "stored passwords cannot be used with --auth keyboard-interactive"}});
            if (refused) return std::unexpected(*refused);
            return keyboard_interactive();
        case CliAuthMethod::Key: {
            // The required option comes last, so a misplaced one is named first: --auth key with
            // --certificate and no --key complains about --certificate. Once the table has passed,
            // args.key is known to hold a value and can be dereferenced below.
            refused = first_failed({{certificate, certificate_only},
                                    {agent_identity, agent_identity_only},
                                    {!key, "--key is required when --auth key is used"}});
            if (refused) return std::unexpected(*refused);
            auto passphrase = asked_passphrase(*args.key, ask);
            if (!passphrase) return std::unexpected(passphrase.error());
            return LoginMethod{LoginMethod::PrivateKey{*args.key, std::move(*passphrase)}};
        }
        case CliAuthMethod::Certificate: {
            // This method needs both files, so each has a row, and both optionals are set by the
            // time they are dereferenced.
            refused = first_failed({{agent_identity, agent_identity_only},
                                    {!key, "--key is required when --auth certificate is used"},
                                    {!certificate, "--certificate is required when --auth certificate is used"}});
            if (refused) return std::unexpected(*refused);
            // The passphrase belongs to the key. The certificate file is not read here; its path
            // goes on to the connection.
            auto passphrase = asked_passphrase(*args.key, ask);
            if (!passphrase) return std::unexpected(passphrase.error());
            return LoginMethod{LoginMethod::Certificate{*args.key, *args.certificate, std::move(*passphrase)}};
        }
        case CliAuthMethod::Agent:
            refused = first_failed({{key, key_only},
                                    {certificate, certificate_only},
                                    {stored, "stored passwords cannot be used with --auth agent"}});
            if (refused) return std::unexpected(*refused);
            // Building a HostAuthentication puts the options through its validation, and
            // agent_from turns either outcome into a result.
            return agent_from(HostAuthentication::agent(args.agent_backend, args.agent_identity));
        case CliAuthMethod::Fido2:
            refused = first_failed({{key, "--key can only be used with key authentication"},
                                    {certificate, certificate_only},
                                    {stored, "stored passwords cannot be used with --auth fido2"}});
            if (refused) return std::unexpected(*refused);
            return agent_from(HostAuthentication::security_key(args.agent_backend, args.agent_identity));
        case CliAuthMethod::Saved:
            // With the saved method the host's record decides the login, so the options that would
            // name another key, certificate or agent identity are refused.
            refused =
                first_failed({{key, key_only}, {certificate, certificate_only}, {agent_identity, agent_identity_only}});
            if (refused) return std::unexpected(*refused);
            return saved_authentication(std::move(stored_password), saved, std::move(identity), ask);
    }
    // Every case above returns, so this is reached only by a value that has no case.
    return fail("unknown authentication method");
}

// The kind of identity decides which account is read: a password, a key passphrase or a Vault
// token. An empty result can mean that nothing is stored or that the kind needs no secret, so the
// caller has to look at the kind to tell them apart.
std::expected<std::optional<SecretString>, CommandError> read_identity_secret(SecretStore& store,
                                                                              const Identity& identity) {
    const auto& kind = identity.kind;
    if (kind.is<IdentityKind::Password>())
        return read_entry(store, vorlinth_secrets::identity_password_account(identity.id));
    // A key that opens without a passphrase is used without asking the store.
    if (kind.is<IdentityKind::PrivateKey>() || kind.is<IdentityKind::Certificate>()) {
        if (!vorlinth_ssh::identity_key_encrypted(identity)) return std::nullopt;
        return read_entry(store, vorlinth_secrets::identity_passphrase_account(identity.id));
    }
    if (kind.is<IdentityKind::VaultCertificate>())
        return read_entry(store, vorlinth_secrets::identity_vault_token_account(identity.id));
    // Agent and Windows Hello identities end here, as they take no secret from the store.
    return std::nullopt;
}

AuthResult resolve_identity_password(const Identity& identity, std::optional<SecretString> secret) {
    return std::visit(
        [&]<typename K>(const K& kind) -> AuthResult {
            if constexpr (std::is_same_v<K, IdentityKind::Password>) {
                // Without a password there is nothing to log in with, and this function has no
                // prompt to ask through.
                if (!secret) return fail("no password is stored for the configured identity");
                return LoginMethod{LoginMethod::Password{std::move(*secret)}};
            } else if constexpr (std::is_same_v<K, IdentityKind::PrivateKey>) {
                // A missing passphrase is passed on as empty and is no error here, since the key
                // may be unencrypted. saved_identity_login asks before this point when the key
                // needs one.
                return LoginMethod{LoginMethod::PrivateKey{kind.path, std::move(secret)}};
            } else if constexpr (std::is_same_v<K, IdentityKind::Certificate>) {
                return LoginMethod{LoginMethod::Certificate{kind.key_path, kind.certificate_path, std::move(secret)}};
            } else if constexpr (std::is_same_v<K, IdentityKind::Agent>) {
                // An identity that names no backend gets Auto.
                return LoginMethod{
                    LoginMethod::Agent{identity.agent_backend.value_or(vorlinth_domain::SshAgentBackend::Auto),
                                       identity.agent_identity_fingerprint}};
            } else if constexpr (std::is_same_v<K, IdentityKind::WindowsHello>) {
                return LoginMethod{LoginMethod::WindowsHello{kind.key_name, nullptr}};
            } else {
                // Such an identity needs the vault and the secret store, which this function does
                // not have. Callers try resolve_vault_certificate first and come here only when it
                // gave nothing.
                return fail("a Vault certificate identity must be resolved with its key identity");
            }
        },
        identity.kind.value);
}

// An identity of any other kind gives an empty optional, not an error, so callers can try this on
// every identity and carry on when nothing comes back.
std::expected<std::optional<LoginMethod::VaultCertificate>, CommandError> resolve_vault_certificate(
    const VaultService& vault, SecretStore& store, const Identity& identity) {
    const auto* issuer = identity.kind.get_if<IdentityKind::VaultCertificate>();
    if (!issuer) return std::nullopt;
    // Two identities are in play: `identity` describes the issuer and owns the Vault token, and
    // the key identity owns the private key and its passphrase. Each secret is therefore read
    // under a different id.
    auto key_identity = find_identity(vault, issuer->issuer.key_identity_id);
    if (!key_identity) return std::unexpected(key_identity.error());
    std::optional<SecretString> passphrase;
    // The store is asked only for an encrypted private key. If nothing is stored, the empty
    // passphrase is passed on without an error, whereas a missing token below ends the login.
    if (key_identity->kind.is<IdentityKind::PrivateKey>() && vorlinth_ssh::identity_key_encrypted(*key_identity)) {
        auto read = read_entry(store, vorlinth_secrets::identity_passphrase_account(key_identity->id));
        if (!read) return std::unexpected(read.error());
        passphrase = std::move(*read);
    }
    auto token = read_entry(store, vorlinth_secrets::identity_vault_token_account(identity.id));
    if (!token) return std::unexpected(token.error());
    if (!*token) return fail("no Vault token is stored for the configured identity");
    const auto* dirs = kestrune_paths::shared_app_dirs();
    if (!dirs) return fail("the application data folder could not be found");
    // The first star on the token opens the result and the second the optional; both were tested
    // above.
    auto built = vorlinth_ssh::build_certificate_issuer(
        identity.id, issuer->issuer, *key_identity, std::move(passphrase), **token, certificate_cache_folder(*dirs));
    if (!built) return fail(fmt::format("certificate issuer: {}", built.error().message()));
    return LoginMethod::VaultCertificate{std::move(*built)};
}

std::expected<std::optional<ResolvedIdentity>, CommandError> resolve_host_identity(const VaultService& vault,
                                                                                   SecretStore& store,
                                                                                   vorlinth_domain::Host& host) {
    // Only a host that logs in through a stored identity has something to resolve; for others the
    // empty result tells the caller to use the authentication itself.
    const auto* stored = host.authentication.get_if<HostAuthentication::StoredIdentity>();
    if (!stored) return std::nullopt;
    auto identity = find_identity(vault, stored->identity_id);
    if (!identity) return std::unexpected(identity.error());
    // Changes the caller's host, so the connection uses the identity's username. An identity
    // without one leaves the host's own in place.
    if (identity->username) host.username = *identity->username;
    auto secret = read_identity_secret(store, *identity);
    if (!secret) return std::unexpected(secret.error());
    auto certificate = resolve_vault_certificate(vault, store, *identity);
    if (!certificate) return std::unexpected(certificate.error());
    // The identity is moved only here, because the secret and the certificate lookups above still
    // read it.
    return ResolvedIdentity{std::move(*identity), std::move(*secret), std::move(*certificate)};
}

std::expected<vorlinth_ssh::SshConnectOptions, CommandError> resolve_hop_password(
    const VaultService& vault, SecretStore& store, const vorlinth_domain::Host& jump_host, const HiddenPrompt& ask) {
    // Holds its own copy of the jump host, so a username taken from an identity below does not
    // change the caller's record. The login stays a placeholder until the visit has succeeded.
    vorlinth_ssh::SshConnectOptions target{jump_host, {}, std::nullopt};
    auto login = std::visit(
        [&]<typename K>(const K& kind) -> AuthResult {
            if constexpr (std::is_same_v<K, HostAuthentication::Password>) {
                auto stored = read_entry(store, vorlinth_secrets::host_password_account(jump_host.id));
                if (!stored) return std::unexpected(stored.error());
                // A hop set to a saved password never falls back to a prompt. The error names the
                // command and the host id needed to store one.
                if (!*stored)
                    return fail(fmt::format("no password is stored for jump host {}; run password-set {}",
                                            jump_host.name, jump_host.id.hyphenated()));
                return LoginMethod{LoginMethod::Password{std::move(**stored)}};
            } else if constexpr (std::is_same_v<K, HostAuthentication::AskPassword>) {
                return asked_password(ask);
            } else if constexpr (std::is_same_v<K, HostAuthentication::KeyboardInteractive>) {
                return keyboard_interactive();
            } else if constexpr (kAgentKind<K>) {
                return agent_login(kind);
            } else {
                // Only a stored identity is left for this branch; the access to identity_id would
                // not compile for a kind that lacks it.
                auto identity = find_identity(vault, kind.identity_id);
                if (!identity) return std::unexpected(identity.error());
                if (identity->username) target.host.username = *identity->username;
                auto certificate = resolve_vault_certificate(vault, store, *identity);
                if (!certificate) return std::unexpected(certificate.error());
                // Taken before the secret is read: the certificate already carries what the login
                // needs, and the steps below would refuse this kind.
                if (*certificate) return LoginMethod{std::move(**certificate)};
                auto secret = read_identity_secret(store, *identity);
                if (!secret) return std::unexpected(secret.error());
                return saved_identity_login(*identity, std::move(*secret), ask);
            }
        },
        jump_host.authentication.value);
    // The lambda's result is looked at only here, so an error from any branch leaves by this one
    // return.
    if (!login) return std::unexpected(login.error());
    target.login = std::move(*login);
    return target;
}

std::expected<std::optional<SecretString>, CommandError> resolve_proxy_password(const VaultService& vault,
                                                                                SecretStore& store,
                                                                                const vorlinth_domain::Host& hop) {
    // A proxy without a username needs no password, so that counts as success with nothing to
    // supply.
    if (!hop.proxy || !hop.proxy->username) return std::nullopt;
    // The proxy's credentials may belong to the host or to a group, and the password is stored
    // under the owner's account. For a hop whose owner is a group, both the lookup and the hint
    // therefore use the group, not the hop.
    auto owner = vault.proxy_credential_owner(hop.id.hyphenated());
    if (!owner) return std::unexpected(CommandError(owner.error()));
    if (!*owner) return fail("resolved proxy has no credential owner");
    std::string hint;
    // The hint must match the owner, as each kind has its own command. std::get in the other
    // branch throws for anything but a group owner.
    if (const auto* host = std::get_if<vorlinth_domain::ProxyCredentialOwner::HostOwner>(&(*owner)->value))
        hint = fmt::format("run proxy-password-set {}", host->host_id.hyphenated());
    else
        hint = fmt::format(
            "run group-proxy-password-set {}",
            std::get<vorlinth_domain::ProxyCredentialOwner::GroupOwner>((*owner)->value).group_id.hyphenated());
    auto password = read_entry(store, (*owner)->credential_account());
    if (!password) return std::unexpected(password.error());
    // A username without a stored password is an error, never a prompt, and the hint tells the
    // user how to store one.
    if (!*password) return fail(fmt::format("no proxy password is stored for {}; {}", hop.name, hint));
    return std::move(*password);
}

std::expected<std::optional<SecretString>, CommandError> stored_password(vorlinth_secrets::SecretStore& store,
                                                                         const vorlinth_domain::Host& host,
                                                                         const SshConnectionArgs& args) {
    // Stored passwords are used only on request. Without the option the result is empty, and a
    // password login then prompts.
    if (!args.stored_password) return std::nullopt;
    // Either the command line asks for password login, or it defers to a host saved with that
    // method. A host saved as AskPassword does not count, so the option is refused for it.
    const bool password_login =
        args.auth == CliAuthMethod::Password ||
        (args.auth == CliAuthMethod::Saved && host.authentication.is<HostAuthentication::Password>());
    if (!password_login) return std::unexpected(CommandError("--stored-password requires password authentication"));
    auto read = store.read_secret(vorlinth_secrets::host_password_account(host.id));
    if (!read) return std::unexpected(CommandError(read.error().message()));
    // Having asked for the stored password, the user gets an error when there is none, not a
    // prompt.
    if (!*read) return std::unexpected(CommandError("no password is stored for this host"));
    return SecretString(std::string((*read)->view()));
}

AuthResult destination_login(const vorlinth_vault_service::VaultService& vault, vorlinth_secrets::SecretStore& store,
                             vorlinth_domain::Host& host, const SshConnectionArgs& args) {
    // Comes first because it may replace the username in the caller's host. It leaves
    // host.authentication alone, which both later steps still read.
    auto identity = resolve_host_identity(vault, store, host);
    if (!identity) return std::unexpected(identity.error());
    auto password = stored_password(store, host, args);
    if (!password) return std::unexpected(password.error());
    // The prompt argument is left to its default. The password and the identity are moved in, so
    // neither can be used after this call.
    return ssh_auth_from_args(args, std::move(*password), host.authentication, std::move(*identity));
}

}  // namespace vorlinth_cli
