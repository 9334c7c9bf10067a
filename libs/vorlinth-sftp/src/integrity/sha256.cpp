/*
 * Feeds bytes to OpenSSL's SHA-256 and returns the digest.
 */
#include "sha256.hpp"

#include <new>

namespace vorlinth_sftp::detail {

Sha256::Sha256() : context_(EVP_MD_CTX_new()) {
    // A failed allocation and a failed init both throw, so a constructed object is ready for
    // update().
    if (!context_ || EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr) != 1) throw std::bad_alloc();
}

void Sha256::update(std::span<const std::uint8_t> bytes) {
    EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size());
}

void Sha256::update(std::string_view bytes) {
    EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size());
}

// Ends the computation; OpenSSL allows no further update on the context afterwards.
Sha256Digest Sha256::finish() {
    Sha256Digest digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(context_.get(), digest.data(), &length);
    return digest;
}

}  // namespace vorlinth_sftp::detail
