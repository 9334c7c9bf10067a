#pragma once

#include <asio/awaitable.hpp>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vorlinth_domain/records/host_records.hpp"
#include "vorlinth_domain/records/vault_records.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_secrets/secret_store.hpp"
#include "vorlinth_sessions/gui_context.hpp"
#include "vorlinth_sessions/session_event.hpp"
#include "vorlinth_ssh/auth/certificate_issuer.hpp"
#include "vorlinth_ssh/auth/login_method.hpp"
#include "vorlinth_ssh/cancellation.hpp"
#include "vorlinth_ssh/connect_options.hpp"
#include "vorlinth_ssh/keys/managed_key_error.hpp"
#include "vorlinth_ssh/secret_string.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_sessions {

// One hop of a connection: the hop's host (inheritance applied, its user
// name replaced by an identity's own), its login and its proxy's password.
using ConnectTarget = vorlinth_ssh::SshConnectOptions;

// What the user typed during one connection attempt, by hop host id: the
// login password of an "askPassword" hop or of a "password" hop whose
// password is not stored (or was refused), or an identity hop's key
// passphrase. Secrets are wiped when replaced and when the map goes.
class PromptedSecrets {
public:
    void store(const vorlinth_domain::Uuid& host_id, vorlinth_ssh::SecretString secret);
    const vorlinth_ssh::SecretString* find(const vorlinth_domain::Uuid& host_id) const;
    std::size_t size() const { return entries_.size(); }

private:
    std::vector<std::pair<vorlinth_domain::Uuid, vorlinth_ssh::SecretString>> entries_;
};

// How the secret prompt phase ended.
struct SecretPromptOutcome {
    enum class Kind {
        Ready,    // every secret asked for was typed
        Stopped,  // cancelled, a prompt dismissed or its reply dropped: end quietly
        Failed,   // the credential store failed; `failure_text` tells the user
    };
    Kind kind = Kind::Ready;
    PromptedSecrets secrets;
    std::string failure_text;
    // The "password" hops whose stored password the server refused last
    // time: what was typed for them replaces it once the chain logged in.
    std::vector<vorlinth_domain::Uuid> replacing;
};

// Asks, in chain order and one at a time, for each secret the chain needs
// and the store lacks: an "askPassword" hop's password, a "password" hop's
// password when none is stored, and the passphrase of an identity hop's
// encrypted private key when none is stored. The "password" hop
// `ask_again` (one whose stored password the server refused) is asked too:
// the typed password stands in for the stored one on this attempt. Each
// request is a PasswordRequest sent through `events`, naming the hop's host
// and, in a chain of more than one hop, its place; the next one goes out
// only after the previous one was answered. Cancellation wins over a reply
// that is ready at the same moment.
asio::awaitable<SecretPromptOutcome> run_secret_prompt_phase(std::vector<vorlinth_domain::Host> chain,
                                                             std::vector<vorlinth_domain::Identity> identities,
                                                             vorlinth_secrets::SecretStore& store,
                                                             vorlinth_ssh::CancellationToken cancel,
                                                             SessionEventSender events, GuiContext* gui,
                                                             std::optional<vorlinth_domain::Uuid> ask_again = {});

// The targets of a host's chain, jump hosts first; the first failing hop's
// text (in the current language) otherwise, and later hops are not looked at.
std::expected<std::vector<ConnectTarget>, std::string> resolve_connect_targets(
    const vorlinth_vault_service::VaultService& vault, vorlinth_secrets::SecretStore& store,
    const vorlinth_domain::Uuid& host_id, const PromptedSecrets& prompted);

// A "password" hop logs in with the password typed for it on this attempt,
// else the stored one; with neither, the text that none is stored (a caller
// without a prompt phase).
std::expected<ConnectTarget, std::string> resolve_host_authentication(
    const vorlinth_domain::Host& hop, const std::vector<vorlinth_domain::Identity>& identities,
    const vorlinth_vault_service::VaultService& vault, vorlinth_secrets::SecretStore& store,
    const PromptedSecrets& prompted);

std::expected<vorlinth_ssh::LoginMethod, std::string> identity_login(
    vorlinth_secrets::SecretStore& store, const vorlinth_domain::Identity& identity,
    const std::vector<vorlinth_domain::Identity>& identities);

// None when the hop has no proxy or its proxy has no user.
std::expected<std::optional<vorlinth_ssh::SecretString>, std::string> lookup_proxy_password(
    const vorlinth_vault_service::VaultService& vault, vorlinth_secrets::SecretStore& store,
    const vorlinth_domain::Host& hop);

// After a chain logged in: each "password" hop among `replacing` (the
// prompt phase's, whose stored password the server had refused) keeps the
// password it logged in with under its host's account instead. A password
// the store lacked, "askPassword" hops and key passphrases are never kept.
// The first store failure, with the rest still tried.
std::expected<void, vorlinth_secrets::SecretStoreError> keep_typed_passwords(
    vorlinth_secrets::SecretStore& store, const std::vector<ConnectTarget>& targets,
    const std::vector<vorlinth_domain::Uuid>& replacing);

// An equal list that shares nothing with `targets`: a connection attempt
// consumes its copy.
std::vector<ConnectTarget> copy_connect_targets(const std::vector<ConnectTarget>& targets);

struct PrivateKeySummary {
    std::string algorithm;
    std::string fingerprint;  // "SHA256:..."
    std::string public_key;   // the OpenSSH public key line
    bool encrypted = false;
};

// Reads a key file without a passphrase; an encrypted key's failure is
// PassphraseRequired.
std::expected<PrivateKeySummary, vorlinth_ssh::ManagedKeyError> describe_private_key(const std::filesystem::path& path);

std::string missing_data_folder_text();
std::string issuer_error_text(const vorlinth_ssh::IssuerErrorKind& error);

}  // namespace vorlinth_sessions
