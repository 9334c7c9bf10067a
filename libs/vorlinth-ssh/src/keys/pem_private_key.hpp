#pragma once

#include <expected>
#include <string_view>

#include "vorlinth_ssh/keys/private_key.hpp"

namespace vorlinth_ssh::key_files {

// The first private key of a PEM text (PKCS#1, SEC 1, PKCS#8, encrypted
// PKCS#8, or the legacy encryption headers), decoded by OpenSSL.
std::expected<PrivateKey, KeyFormatError> decode_pem_private_key(std::string_view text, const SecretString* passphrase);

}  // namespace vorlinth_ssh::key_files
