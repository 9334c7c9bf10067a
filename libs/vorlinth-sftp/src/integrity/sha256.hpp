/*
 * Wraps an OpenSSL digest context: feed it with update() in data order, then call finish() once.
 */
#pragma once

#include <openssl/evp.h>

#include <memory>
#include <span>
#include <string_view>

#include "vorlinth_sftp/integrity.hpp"

namespace vorlinth_sftp::detail {

// A running SHA-256 computation.
class Sha256 {
public:
    Sha256();
    void update(std::span<const std::uint8_t> bytes);
    void update(std::string_view bytes);
    Sha256Digest finish();

private:
    // Lets unique_ptr release the context through OpenSSL's own call.
    struct Free {
        void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
    };
    std::unique_ptr<EVP_MD_CTX, Free> context_;
};

}  // namespace vorlinth_sftp::detail
