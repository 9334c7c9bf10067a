/*
 * A PEM text is handed to OpenSSL, and its failures are sorted into encrypted, wrong passphrase or
 * not a key. The passphrase callback and the decoder share one PassphraseRequest on the stack:
 * OpenSSL fills it in during the read, and the decoder inspects it only if no key came back.
 */
#include "keys/pem_private_key.hpp"

#include <openssl/bio.h>
#include <openssl/pem.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "keys/key_material.hpp"

namespace vorlinth_ssh::key_files {
namespace {

struct PassphraseRequest {
    const SecretString* passphrase = nullptr;
    bool asked = false;
};

// OpenSSL asks only for an encrypted key, so being asked is the sign of one.
int answer_passphrase(char* buffer, int size, int /*rwflag*/, void* user) {
    auto* request = static_cast<PassphraseRequest*>(user);
    // Set before any refusal below, so that a missing or overlong passphrase still shows the key
    // to be encrypted.
    request->asked = true;
    // A negative result makes OpenSSL give up the read. A passphrase that does not fit the buffer
    // is refused rather than cut short.
    if (request->passphrase == nullptr || size <= 0) return -1;
    auto text = request->passphrase->view();
    if (text.size() > static_cast<std::size_t>(size)) return -1;
    std::memcpy(buffer, text.data(), text.size());
    return static_cast<int>(text.size());
}

}  // namespace

std::expected<PrivateKey, KeyFormatError> decode_pem_private_key(std::string_view text,
                                                                 const SecretString* passphrase) {
    // The BIO reads the text in place, so the text must outlive it.
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())),
                                                  BIO_free);
    if (!bio) return std::unexpected(KeyFormatError::invalid(openssl_error_text("out of memory")));
    PassphraseRequest request{passphrase, false};
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio.get(), nullptr, answer_passphrase, &request);
    if (key == nullptr) {
        std::string reason = openssl_error_text("no private key found");
        if (request.asked && passphrase == nullptr) return std::unexpected(KeyFormatError::encrypted());
        if (request.asked) return std::unexpected(KeyFormatError::invalid("the passphrase does not decrypt the key"));
        return std::unexpected(KeyFormatError::invalid(reason));
    }
    return PrivateKeyAccess::from_evp(key);
}

}  // namespace vorlinth_ssh::key_files
