#pragma once

#include <string>

#include "vorlinth_ssh/public_key.hpp"

namespace vorlinth_ssh::testing {

// An Ed25519 key and its fingerprint as `ssh-keygen -lf` prints it.
inline constexpr const char* ed25519_base64 = "AAAAC3NzaC1lZDI1NTE5AAAAIKM3N+6AwxB5EATMa15vVz5ew2lw+7Q6nMDIJ+7pmrTr";
inline constexpr const char* ed25519_fingerprint = "SHA256:o2qH8q+UxY31UPNc8ibmAf1krG7xslhSvFEn5tffv3c";

inline PublicKey ed25519_key() { return *PublicKey::from_openssh("ssh-ed25519", ed25519_base64); }

}  // namespace vorlinth_ssh::testing
