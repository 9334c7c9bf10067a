/*
 * Creates identities of each kind, along with the key metadata some of them carry. Each public
 * constructor gets a base record from identity_base(), checks the data of its own kind and then
 * sets the kind, so shared errors are reported before kind-specific ones. The vault certificate is
 * the exception, because its issuer is normalised and checked first. A failed check returns at
 * once and the half-built identity is dropped.
 */
#include "validation/trim.hpp"
#include "vorlinth_domain/expected.hpp"
#include "vorlinth_domain/field_rules.hpp"
#include "vorlinth_domain/records/vault_records.hpp"
#include "vorlinth_domain/text.hpp"

namespace vorlinth_domain {

using Kind = ValidationError::Kind;

namespace {

// The steps every identity constructor shares: a new id, the name and the
// optional user name. The kind's own data follows.
std::expected<Identity, ValidationError> identity_base(Uuid vault_id, std::string name,
                                                       std::optional<std::string> username) {
    Identity identity;
    // The id is drawn before the checks; if one fails, it is discarded with the record.
    identity.id = Uuid::new_v4();
    identity.vault_id = vault_id;
    identity.name = VL_TRY(validate_identity_field(std::move(name), labels::kIdentityName));
    identity.username = VL_TRY(validate_identity_username(std::move(username)));
    // These start absent and are filled in later by the constructors that need them: the key by
    // private_key() and windows_hello(), the agent fields by agent().
    identity.key.reset();
    identity.agent_backend.reset();
    identity.agent_identity_fingerprint.reset();
    return identity;
}

// Removes each trailing copy of the character, so "ssh//" becomes "ssh" and a text of slashes
// alone becomes empty.
void trim_trailing(std::string& text, char c) {
    while (!text.empty() && text.back() == c)
        text.pop_back();
}

void trim_leading(std::string& text, char c) {
    // For "//ssh" the first other character is at 2, so two are erased. If there is none, the
    // whole text goes.
    const std::size_t first = text.find_first_not_of(c);
    text.erase(0, first == std::string::npos ? text.size() : first);
}

VaultIssuer normalize_issuer(VaultIssuer issuer) {
    // Spaces have to go before slashes, since a trailing space would hide the slash from
    // trim_trailing(). A mount of " /ssh/ " becomes "/ssh/", then "/ssh", then "ssh". The address
    // loses only its trailing slashes.
    detail::trim_in_place(issuer.address);
    trim_trailing(issuer.address, '/');
    detail::trim_in_place(issuer.mount);
    trim_trailing(issuer.mount, '/');
    trim_leading(issuer.mount, '/');
    detail::trim_in_place(issuer.role);
    detail::trim_in_place(issuer.ttl);
    if (issuer.ca_file) {
        detail::trim_in_place(*issuer.ca_file);
        // A CA file of blanks alone counts as not given, so a present value has some text in it.
        if (issuer.ca_file->empty()) issuer.ca_file.reset();
    }
    return issuer;
}

}  // namespace

std::expected<SshKeyMetadata, ValidationError> SshKeyMetadata::create(std::string algorithm, std::string fingerprint,
                                                                      std::string public_key, bool encrypted,
                                                                      bool managed) {
    SshKeyMetadata key;
    // The fingerprint comes first, so a key that lacks every text reports the fingerprint and not
    // the algorithm. The prefix test below is case-sensitive, so "sha256:" is refused.
    key.fingerprint = VL_TRY(require_non_empty(std::move(fingerprint), labels::kKeyFingerprint));
    // Only the prefix is checked: key files carry digests of other lengths.
    if (!key.fingerprint.starts_with("SHA256:")) return std::unexpected(ValidationError(Kind::InvalidKeyFingerprint));
    key.algorithm = VL_TRY(require_non_empty(std::move(algorithm), labels::kKeyAlgorithm));
    key.public_key = VL_TRY(require_non_empty(std::move(public_key), labels::kPublicKey));
    key.encrypted = encrypted;
    key.managed = managed;
    return key;
}

std::expected<Identity, ValidationError> Identity::password(Uuid vault_id, std::string name,
                                                            std::optional<std::string> username) {
    Identity identity = VL_TRY(identity_base(vault_id, std::move(name), std::move(username)));
    // The kind is only a marker: no password is passed in here or kept in the identity.
    identity.kind = IdentityKind{IdentityKind::Password{}};
    return identity;
}

std::expected<Identity, ValidationError> Identity::private_key(Uuid vault_id, std::string name,
                                                               std::optional<std::string> username,
                                                               std::string private_key_path, SshKeyMetadata key) {
    Identity identity = VL_TRY(identity_base(vault_id, std::move(name), std::move(username)));
    // The path is checked after the shared fields, so a blank name is reported before a blank
    // path.
    std::string path = VL_TRY(require_non_empty(std::move(private_key_path), labels::kPrivateKeyPath));
    identity.kind = IdentityKind{IdentityKind::PrivateKey{std::move(path)}};
    // The key fields are checked in SshKeyMetadata::create(), so the metadata is only moved in
    // here.
    identity.key = std::move(key);
    return identity;
}

std::expected<Identity, ValidationError> Identity::certificate(Uuid vault_id, std::string name,
                                                               std::optional<std::string> username,
                                                               std::string key_path, std::string certificate_path) {
    Identity identity = VL_TRY(identity_base(vault_id, std::move(name), std::move(username)));
    // Both paths are required, and the key path is reported first. No key metadata is taken, so
    // identity.key stays absent for this kind.
    std::string key = VL_TRY(require_non_empty(std::move(key_path), labels::kPrivateKeyPath));
    std::string certificate = VL_TRY(require_non_empty(std::move(certificate_path), labels::kCertificatePath));
    identity.kind = IdentityKind{IdentityKind::Certificate{std::move(key), std::move(certificate)}};
    return identity;
}

std::expected<Identity, ValidationError> Identity::windows_hello(Uuid vault_id, std::string name,
                                                                 std::optional<std::string> username,
                                                                 std::string key_name, SshKeyMetadata key) {
    Identity identity = VL_TRY(identity_base(vault_id, std::move(name), std::move(username)));
    // The key is identified by a name instead of a path; its metadata is stored as for a private
    // key.
    std::string trimmed = VL_TRY(require_non_empty(std::move(key_name), labels::kWindowsHelloKeyName));
    identity.kind = IdentityKind{IdentityKind::WindowsHello{std::move(trimmed)}};
    identity.key = std::move(key);
    return identity;
}

std::expected<Identity, ValidationError> Identity::agent(Uuid vault_id, std::string name,
                                                         std::optional<std::string> username, SshAgentBackend backend,
                                                         std::optional<std::string> key_fingerprint) {
    Identity identity = VL_TRY(identity_base(vault_id, std::move(name), std::move(username)));
    // Backend and fingerprint go into the identity's own fields and not into the kind, whereas
    // HostAuthentication::Agent carries both inside the alternative. Code that reads an agent
    // identity has to look at these fields.
    identity.agent_identity_fingerprint = VL_TRY(normalize_agent_fingerprint(std::move(key_fingerprint)));
    identity.kind = IdentityKind{IdentityKind::Agent{}};
    identity.agent_backend = backend;
    return identity;
}

std::expected<Identity, ValidationError> Identity::vault_certificate(Uuid vault_id, std::string name,
                                                                     std::optional<std::string> username,
                                                                     VaultIssuer issuer) {
    // The issuer is checked before the name.
    VaultIssuer normalized = normalize_issuer(std::move(issuer));
    // The check runs on the normalised issuer, so it judges the same text that is stored below.
    VL_TRY_VOID(validate_vault_issuer(normalized));
    // The issuer rule leaves the CA file alone, but a stored text must be UTF-8.
    if (normalized.ca_file && !is_valid_utf8(*normalized.ca_file)) {
        return std::unexpected(ValidationError(Kind::InvalidIdentityProfile));
    }
    Identity identity = VL_TRY(identity_base(vault_id, std::move(name), std::move(username)));
    identity.kind = IdentityKind{IdentityKind::VaultCertificate{std::move(normalized)}};
    return identity;
}

}  // namespace vorlinth_domain
