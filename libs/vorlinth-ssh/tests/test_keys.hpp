#pragma once

#include <string>

#include "vorlinth_ssh/public_key.hpp"

namespace vorlinth_ssh::testing {

// An Ed25519 key and its fingerprint as `ssh-keygen -lf` prints it.
inline constexpr const char* ed25519_base64 = "AAAAC3NzaC1lZDI1NTE5AAAAIKM3N+6AwxB5EATMa15vVz5ew2lw+7Q6nMDIJ+7pmrTr";
inline constexpr const char* ed25519_fingerprint = "SHA256:o2qH8q+UxY31UPNc8ibmAf1krG7xslhSvFEn5tffv3c";

inline PublicKey ed25519_key() {
    return *PublicKey::from_openssh("ssh-ed25519", ed25519_base64);
}

}  // namespace vorlinth_ssh::testing

namespace vorlinth_ssh::testing {

// A syntactically valid key blob of the given algorithm whose key bytes are
// all `seed`: enough for everything that compares, records and fingerprints keys.
inline PublicKey fake_key(const std::string& algorithm, char seed) {
    auto ssh_string = [](const std::string& bytes) {
        std::string out(4, '\0');
        for (int i = 0; i < 4; ++i)
            out[i] = static_cast<char>((bytes.size() >> (8 * (3 - i))) & 0xFF);
        return out + bytes;
    };
    return *PublicKey::from_blob(ssh_string(algorithm) + ssh_string(std::string(32, seed)));
}

}  // namespace vorlinth_ssh::testing
