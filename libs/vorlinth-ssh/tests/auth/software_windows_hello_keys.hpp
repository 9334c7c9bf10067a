#pragma once

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "test_support/gate.hpp"
#include "vorlinth_ssh/auth/windows_hello.hpp"

namespace vorlinth_ssh::testing {

// An SSH wire string: its length as a big-endian uint32, then its bytes.
inline std::string windows_hello_wire_string(std::string_view bytes) {
    std::string out;
    const auto size = static_cast<std::uint32_t>(bytes.size());
    for (const int shift : {24, 16, 8, 0})
        out.push_back(static_cast<char>((size >> shift) & 0xff));
    out.append(bytes);
    return out;
}

// What the platform's store hands back from `sign`: `data`, then the SSH
// signature (string "rsa-sha2-256", string `raw_signature`) as one string.
inline std::string framed_rsa_sha256_signature(std::string_view data, std::string_view raw_signature) {
    return std::string(data) + windows_hello_wire_string(windows_hello_wire_string("rsa-sha2-256") +
                                                         windows_hello_wire_string(raw_signature));
}

// A Windows Hello key store for tests: RSA-2048 keys held in memory that sign
// as the platform would (PKCS#1 v1.5 with SHA-256). It can stand for a user
// who is slow to confirm or dismisses the prompt.
class SoftwareWindowsHelloKeys : public WindowsHelloKeys {
public:
    ~SoftwareWindowsHelloKeys() override {
        for (auto& [name, key] : keys_)
            EVP_PKEY_free(key);
    }

    void add_key(const std::string& name) {
        std::lock_guard lock(mutex_);
        keys_[name] = EVP_RSA_gen(2048);
    }

    // "ssh-rsa <base64>" of a key, for authorized_keys.
    std::string authorized_key(const std::string& name) {
        auto parts = public_key(name);
        return rsa_ssh_public_key(*parts)->to_openssh();
    }

    std::expected<RsaPublicKeyParts, WindowsHelloError> public_key(std::string_view key_name) override {
        std::lock_guard lock(mutex_);
        auto it = keys_.find(std::string(key_name));
        if (it == keys_.end()) return std::unexpected(WindowsHelloError{WindowsHelloError::Kind::KeyNotFound, {}});
        return RsaPublicKeyParts{number(it->second, OSSL_PKEY_PARAM_RSA_N), number(it->second, OSSL_PKEY_PARAM_RSA_E)};
    }

    std::expected<std::string, WindowsHelloError> sign(std::string_view key_name, std::string_view data) override {
        ++sign_calls;
        confirmation.pass();
        if (refuse_with) return std::unexpected(*refuse_with);
        std::lock_guard lock(mutex_);
        auto it = keys_.find(std::string(key_name));
        if (it == keys_.end()) return std::unexpected(WindowsHelloError{WindowsHelloError::Kind::KeyNotFound, {}});
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        std::size_t length = 0;
        std::string raw;
        if (EVP_DigestSignInit(context, nullptr, EVP_sha256(), nullptr, it->second) == 1 &&
            EVP_DigestSign(context, nullptr, &length, reinterpret_cast<const unsigned char*>(data.data()),
                           data.size()) == 1) {
            raw.resize(length);
            if (EVP_DigestSign(context, reinterpret_cast<unsigned char*>(raw.data()), &length,
                               reinterpret_cast<const unsigned char*>(data.data()), data.size()) != 1)
                raw.clear();
            raw.resize(length);
        }
        EVP_MD_CTX_free(context);
        if (raw.empty()) return std::unexpected(WindowsHelloError{WindowsHelloError::Kind::Platform, "signing failed"});
        return framed_rsa_sha256_signature(data, raw);
    }

    std::atomic<int> sign_calls{0};
    // Held: every confirmation waits, the user has not answered yet.
    test_support::Gate confirmation;
    // Set: every signature fails so (Cancelled: the user dismissed the prompt).
    std::optional<WindowsHelloError> refuse_with;

private:
    static std::string number(EVP_PKEY* key, const char* name) {
        BIGNUM* value = nullptr;
        EVP_PKEY_get_bn_param(key, name, &value);
        std::string bytes(static_cast<std::size_t>(BN_num_bytes(value)), '\0');
        BN_bn2bin(value, reinterpret_cast<unsigned char*>(bytes.data()));
        BN_free(value);
        return bytes;
    }

    std::mutex mutex_;
    std::map<std::string, EVP_PKEY*> keys_;
};

}  // namespace vorlinth_ssh::testing
