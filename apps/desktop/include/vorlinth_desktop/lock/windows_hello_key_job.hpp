#pragma once

#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "vorlinth_desktop/library/credential_dialogs.hpp"
#include "vorlinth_ssh/auth/windows_hello.hpp"

// The identity form's Windows Hello key: made in the platform's key store,
// of which the program only ever sees the public half.
namespace vorlinth_desktop {

inline constexpr std::string_view kWindowsHelloKeyComment = "VORLINTH Windows Hello";

// Creates keys in the platform's key store; the call shows the platform's
// own dialog and blocks until the user answers. An existing key of the name
// is KeyExists.
class WindowsHelloKeyStore {
public:
    virtual ~WindowsHelloKeyStore() = default;
    virtual std::expected<vorlinth_ssh::RsaPublicKeyParts, vorlinth_ssh::WindowsHelloError> create_key(
        std::string_view key_name) = 0;
};

// Whether this platform has a Windows Hello key store at all: false here,
// so the identity form offers no Windows Hello key.
bool windows_hello_keys_available();
// This platform's store. Windows Hello exists only on Windows: here every
// creation fails at once as not set up.
std::shared_ptr<WindowsHelloKeyStore> platform_windows_hello_key_store();
// Removes the key named `key_name` from the platform's key store, after its
// credential was deleted. Without Windows Hello there is no key to remove:
// this reports not set up, and callers ignore the result.
std::expected<void, vorlinth_ssh::WindowsHelloError> delete_windows_hello_key(std::string_view key_name);

// The failure's text in the current language: not set up, cancelled, or
// "couldn't use" with the error's own description.
std::string windows_hello_error_text(const vorlinth_ssh::WindowsHelloError& error);

// "SHA256:" and the unpadded standard Base64 of the SHA-256 of the key's wire
// blob, as OpenSSH prints it.
std::string sha256_fingerprint(const vorlinth_ssh::PublicKey& key);

// "ssh-rsa " + the padded Base64 blob + " VORLINTH Windows Hello".
std::string windows_hello_public_key_line(const vorlinth_ssh::PublicKey& key);

// Creates the key named `key_name` and gives its name, public-key line and
// fingerprint, or the failure's text.
HelloKeyResult windows_hello_key_job(WindowsHelloKeyStore& store, const std::string& key_name);

}  // namespace vorlinth_desktop
