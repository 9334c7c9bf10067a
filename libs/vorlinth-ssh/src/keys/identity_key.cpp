/*
 * Tells whether an identity's private key needs a passphrase, from the key details already held
 * or, without them, by trying to read the file with none.
 */
#include "vorlinth_ssh/keys/identity_key.hpp"

#include "vorlinth_ssh/keys/managed_key_files.hpp"

namespace vorlinth_ssh {

bool identity_key_encrypted(const vorlinth_domain::Identity& identity) {
    using Kind = vorlinth_domain::IdentityKind;
    const std::string* path = nullptr;
    if (const auto* key = identity.kind.get_if<Kind::PrivateKey>())
        path = &key->path;
    else if (const auto* certificate = identity.kind.get_if<Kind::Certificate>())
        path = &certificate->key_path;
    if (path == nullptr) return false;
    if (identity.key) return identity.key->encrypted;
    auto loaded = read_private_key(*path, std::nullopt);
    // A failure of another kind counts as not encrypted.
    return !loaded && loaded.error().kind == ManagedKeyErrorKind::PassphraseRequired;
}

}  // namespace vorlinth_ssh
