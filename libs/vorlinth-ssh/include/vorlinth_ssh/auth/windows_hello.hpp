#pragma once

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "vorlinth_ssh/public_key.hpp"
#include "vorlinth_ssh/ssh_error.hpp"

namespace vorlinth_ssh {

// A failure of a key store for Windows Hello keys. `NotOnThisSystem` is
// this system's answer: Windows Hello keys are kept on Windows computers.
struct WindowsHelloError {
    enum class Kind { NotOnThisSystem, Cancelled, KeyNotFound, KeyExists, UnexpectedPublicKeyFormat, Platform };
    Kind kind = Kind::Platform;
    std::string text;  // for Platform

    std::string message() const;
};

WindowsHelloKeyError to_windows_hello_key_error(const WindowsHelloError& error);

// An RSA public key as big-endian unsigned magnitudes.
struct RsaPublicKeyParts {
    std::string modulus;
    std::string exponent;
};

// Keys that never leave the platform's key store. Calls block (the platform
// may ask the user to confirm) and run on a worker thread.
class WindowsHelloKeys {
public:
    virtual ~WindowsHelloKeys() = default;
    // The public key of an existing key; never creates one.
    virtual std::expected<RsaPublicKeyParts, WindowsHelloError> public_key(std::string_view key_name) = 0;
    // RSASSA-PKCS1-v1_5 with SHA-256 over `data`, returned as `data` followed
    // by uint32 length and the SSH signature (string "rsa-sha2-256", string
    // raw signature).
    virtual std::expected<std::string, WindowsHelloError> sign(std::string_view key_name, std::string_view data) = 0;
};

// The key store of this system. Windows Hello keys are kept on Windows
// computers: here every call answers `NotOnThisSystem`.
std::shared_ptr<WindowsHelloKeys> platform_windows_hello_keys();

// The SSH signature a store's `sign` result carries after `data`; none when
// the result is not `data` followed by one length-prefixed signature.
std::optional<std::string> signature_after(std::string_view signed_data, std::string_view data);

// Signs with a store, its errors as a login reports them. Blocks.
std::expected<std::string, WindowsHelloKeyError> sign_with_windows_hello(WindowsHelloKeys& keys,
                                                                         std::string_view key_name,
                                                                         std::string_view data);

// The "ssh-rsa" public key of RSA parts (string "ssh-rsa", mpint e, mpint n).
std::expected<PublicKey, std::string> rsa_ssh_public_key(const RsaPublicKeyParts& parts);

}  // namespace vorlinth_ssh
