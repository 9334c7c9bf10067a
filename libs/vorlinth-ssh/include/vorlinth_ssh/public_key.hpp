#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorlinth_ssh {

// An SSH public key in its wire form (the blob that OpenSSH Base64-encodes in
// known_hosts and ".pub" files).
class PublicKey {
public:
    // Checks that the blob is a sequence of SSH strings whose first names the
    // algorithm; nothing when it is not.
    static std::optional<PublicKey> from_blob(std::string blob);
    // "algorithm base64" as one OpenSSH public-key text (a comment is not
    // accepted here); the Base64 must decode to a blob of that algorithm.
    static std::optional<PublicKey> from_openssh(std::string_view algorithm, std::string_view base64);

    const std::string& blob() const { return blob_; }
    // The algorithm name the blob carries ("ssh-ed25519", "ssh-rsa", ...).
    const std::string& algorithm() const { return algorithm_; }
    // "SHA256:" and the unpadded standard Base64 of the blob's SHA-256.
    std::string fingerprint() const;
    // "algorithm base64".
    std::string to_openssh() const;

    bool operator==(const PublicKey& other) const { return blob_ == other.blob_; }

private:
    std::string blob_;
    std::string algorithm_;
};

}  // namespace vorlinth_ssh
