#pragma once

#include <cstddef>
#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "vorlinth_ssh/public_key.hpp"
#include "vorlinth_ssh/secret_string.hpp"

namespace vorlinth_ssh {

namespace key_files {
struct PrivateKeyAccess;
}

// The kinds of key the program generates for its own key files.
enum class KeyAlgorithm {
    Ed25519,
    Rsa4096,  // 4,096-bit modulus, public exponent 65537
};

// A failure of a key-format operation (decoding, encoding, generating).
struct KeyFormatError {
    enum class Kind {
        Encrypted,  // the key is encrypted and no passphrase was given
        Invalid,    // damaged, unsupported or not decryptable with the passphrase
    };
    Kind kind = Kind::Invalid;
    std::string text;

    static KeyFormatError invalid(std::string text) { return {Kind::Invalid, std::move(text)}; }
    static KeyFormatError encrypted() { return {Kind::Encrypted, "the private key is encrypted"}; }

    bool is_encrypted() const { return kind == Kind::Encrypted; }
    const std::string& message() const { return text; }
};

// An SSH private key (Ed25519, RSA or ECDSA on the NIST curves) with its
// comment. Copies share the key material, which is never changed; only the
// comment belongs to each copy.
class PrivateKey {
public:
    // A new key from the system's secure random source.
    static std::expected<PrivateKey, KeyFormatError> generate(KeyAlgorithm algorithm);

    // The SSH algorithm name: "ssh-ed25519", "ssh-rsa", "ecdsa-sha2-nistp256", ...
    const std::string& algorithm() const;
    const PublicKey& public_key() const;
    // The size of the key in bits (the modulus for RSA).
    std::size_t bits() const;

    const std::string& comment() const { return comment_; }
    void set_comment(std::string comment) { comment_ = std::move(comment); }

    // The OpenSSH public key line: algorithm, Base64 of the blob and, when
    // there is one, the comment; no line end.
    std::string public_key_line() const;

    struct Material;

private:
    friend struct key_files::PrivateKeyAccess;
    explicit PrivateKey(std::shared_ptr<const Material> material) : material_(std::move(material)) {}

    std::shared_ptr<const Material> material_;
    std::string comment_;
};

// Decodes a private key file: the OpenSSH format (unencrypted, or encrypted
// with bcrypt and AES in CTR or CBC mode) and the PEM forms (PKCS#1, SEC 1,
// PKCS#8, legacy-encrypted and encrypted PKCS#8). A passphrase is used only
// when the key is encrypted. Without one, an encrypted key gives the
// Encrypted error.
std::expected<PrivateKey, KeyFormatError> decode_private_key(std::string_view text,
                                                             const SecretString* passphrase = nullptr);

// The OpenSSH private key file text with LF line ends. Without a passphrase
// the key is stored unencrypted ("none"); with one it is encrypted with
// "aes256-ctr" under a "bcrypt" key from a fresh 16-byte salt and 16 rounds.
// The comment is stored inside, and the check values are random.
std::expected<std::string, KeyFormatError> encode_openssh_private_key(const PrivateKey& key,
                                                                      const SecretString* passphrase = nullptr);

// Whether the bytes parse as an OpenSSH private key file whose key data is
// encrypted; false when they do not parse.
bool openssh_key_is_encrypted(std::string_view bytes);

}  // namespace vorlinth_ssh
