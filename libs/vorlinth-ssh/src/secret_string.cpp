#include "vorlinth_ssh/secret_string.hpp"

#include <openssl/crypto.h>

namespace vorlinth_ssh {

void wipe(std::string& text) noexcept {
    if (text.capacity() > 0) OPENSSL_cleanse(text.data(), text.capacity());
    text.clear();
}

SecretString& SecretString::operator=(const SecretString& other) {
    if (this != &other) {
        wipe(value_);
        value_ = other.value_;
    }
    return *this;
}

SecretString& SecretString::operator=(SecretString&& other) noexcept {
    if (this != &other) {
        wipe(value_);
        value_ = std::move(other.value_);
        wipe(other.value_);
    }
    return *this;
}

}  // namespace vorlinth_ssh
