#pragma once

#include <openssl/evp.h>

#include <expected>
#include <string>

#include "keys/key_wire.hpp"
#include "vorlinth_ssh/keys/private_key.hpp"

namespace vorlinth_ssh {

// What a private key is made of: the OpenSSL key and its OpenSSH forms.
struct PrivateKey::Material {
    EVP_PKEY* key = nullptr;
    std::string algorithm;
    PublicKey public_key;
    // The key's fields of an OpenSSH private section, algorithm name first,
    // without the comment.
    std::string private_fields;
    std::size_t bits = 0;

    Material() = default;
    Material(const Material&) = delete;
    Material& operator=(const Material&) = delete;
    ~Material();
};

namespace key_files {

struct PrivateKeyAccess {
    // Takes ownership of `key` in every case.
    static std::expected<PrivateKey, KeyFormatError> from_evp(EVP_PKEY* key);
    static const PrivateKey::Material& material(const PrivateKey& key) { return *key.material_; }
};

// Reads one key's fields of an OpenSSH private section (algorithm name
// first, comment not included) and builds the key from them.
std::expected<PrivateKey, KeyFormatError> read_openssh_private_fields(KeyWireReader& reader);

// The last OpenSSL error as text, or `fallback` when OpenSSL recorded none;
// clears OpenSSL's error queue.
std::string openssl_error_text(const char* fallback);

}  // namespace key_files
}  // namespace vorlinth_ssh
