#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "vorlinth_ssh/auth/agent_client.hpp"
#include "vorlinth_ssh/auth/issued_certificate.hpp"
#include "vorlinth_ssh/secret_string.hpp"

namespace vorlinth_ssh {

// The one way a hop logs in, resolved by the caller from the host's
// authentication and its identity.
struct LoginMethod {
    struct Password {
        SecretString password;
    };
    struct PrivateKey {
        std::filesystem::path path;
        std::optional<SecretString> passphrase;
    };
    struct Certificate {
        std::filesystem::path key_path;
        std::filesystem::path certificate_path;
        std::optional<SecretString> passphrase;
    };
    struct Agent {
        SshAgentBackend backend = SshAgentBackend::Auto;
        std::optional<std::string> identity_fingerprint;
    };
    struct SecurityKey {
        SshAgentBackend backend = SshAgentBackend::Auto;
        std::optional<std::string> identity_fingerprint;
    };
    struct VaultCertificate {
        IssuedCertificateSource source;
    };

    std::variant<Password, PrivateKey, Certificate, Agent, SecurityKey, VaultCertificate> value;
};

}  // namespace vorlinth_ssh
