/*
 * Translates between a Windows Hello key store and the SSH formats: store errors into key errors,
 * signed messages into bare signatures, RSA numbers into an SSH public key.
 * sign_with_windows_hello returns the store's answer whole, and signature_after is the separate
 * step that takes it apart.
 */
#include "vorlinth_ssh/auth/windows_hello.hpp"

#include "ssh_wire.hpp"

namespace vorlinth_ssh {

std::string WindowsHelloError::message() const {
    switch (kind) {
        case Kind::NotOnThisSystem:
            return "Windows Hello keys are kept on Windows computers; this system has none";
        case Kind::Cancelled:
            return "the user cancelled Windows Hello";
        case Kind::KeyNotFound:
            return "no Windows Hello key with this name";
        case Kind::KeyExists:
            return "a Windows Hello key with this name already exists";
        case Kind::UnexpectedPublicKeyFormat:
            return "unexpected public key format";
        case Kind::Platform:
            return "Windows Hello: " + text;
    }
    // Reached only when `kind` holds a value outside the enumerators.
    return "Windows Hello: " + text;
}

WindowsHelloKeyError to_windows_hello_key_error(const WindowsHelloError& error) {
    using From = WindowsHelloError::Kind;
    using To = WindowsHelloKeyError::Kind;
    switch (error.kind) {
        case From::NotOnThisSystem:
            return WindowsHelloKeyError{To::NotOnThisSystem, {}};
        case From::Cancelled:
            return WindowsHelloKeyError{To::Cancelled, {}};
        case From::KeyNotFound:
            return WindowsHelloKeyError{To::NotFound, {}};
        // KeyExists, UnexpectedPublicKeyFormat and Platform have no case of their own here, so
        // their message travels along as text. A new store error lands here too until it gets a
        // case.
        default:
            return WindowsHelloKeyError{To::Other, error.message()};
    }
}

// Expects the data itself, a four-byte length and the signature, with nothing after it. For 100
// bytes of data and a 256-byte signature that is 360 bytes, and the reader starts at offset 100.
// The result is a copy, as the reader's view points into the caller's buffer.
std::optional<std::string> signature_after(std::string_view signed_data, std::string_view data) {
    if (!signed_data.starts_with(data)) return std::nullopt;
    detail::WireReader reader(signed_data.substr(data.size()));
    auto signature = reader.string();
    if (!signature || !reader.at_end()) return std::nullopt;
    return std::string(*signature);
}

std::expected<std::string, WindowsHelloKeyError> sign_with_windows_hello(WindowsHelloKeys& keys,
                                                                         std::string_view key_name,
                                                                         std::string_view data) {
    auto signed_data = keys.sign(key_name, data);
    if (!signed_data) return std::unexpected(to_windows_hello_key_error(signed_data.error()));
    return std::move(*signed_data);
}

std::expected<PublicKey, std::string> rsa_ssh_public_key(const RsaPublicKeyParts& parts) {
    std::string blob =
        detail::ssh_string("ssh-rsa") + detail::ssh_mpint(parts.exponent) + detail::ssh_mpint(parts.modulus);
    auto key = PublicKey::from_blob(std::move(blob));
    // ssh_mpint drops leading zero bytes, so an empty or all-zero number would be encoded as zero
    // with length 0. Such a key is refused here whatever from_blob says.
    if (!key || parts.modulus.find_first_not_of('\0') == std::string::npos ||
        parts.exponent.find_first_not_of('\0') == std::string::npos)
        return std::unexpected("RSA public key is malformed");
    return std::move(*key);
}

}  // namespace vorlinth_ssh
