#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "vorlinth_ssh/public_key.hpp"

namespace vorlinth_ssh::detail {

// Verifies an SSH signature blob (string algorithm, string signature) over
// `data` with an SSH public key: Ed25519, ECDSA on the NIST curves and RSA
// (SHA-1, SHA-256 and SHA-512). The error is the verifier's text.
std::expected<void, std::string> verify_ssh_signature(const PublicKey& key, std::string_view signature_blob,
                                                      std::string_view data);

}  // namespace vorlinth_ssh::detail
