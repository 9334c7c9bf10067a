/*
 * Converts a libssh key by exporting it as Base64 text, which OwnedText frees on every later
 * return, and decoding that into a key blob.
 */
#include "libssh_handles.hpp"

#include "crypto.hpp"

namespace vorlinth_ssh::detail {

std::optional<PublicKey> public_key_of_libssh_key(ssh_key key) {
    char* base64 = nullptr;
    if (ssh_pki_export_pubkey_base64(key, &base64) != SSH_OK || base64 == nullptr) return std::nullopt;
    const OwnedText text(base64);
    auto blob = base64_decode(text.get());
    if (!blob) return std::nullopt;
    return PublicKey::from_blob(std::move(*blob));
}

}  // namespace vorlinth_ssh::detail
