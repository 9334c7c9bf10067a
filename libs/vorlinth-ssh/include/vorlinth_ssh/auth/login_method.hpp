#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "vorlinth_ssh/auth/agent_client.hpp"
#include "vorlinth_ssh/auth/issued_certificate.hpp"
#include "vorlinth_ssh/auth/keyboard_interactive.hpp"
#include "vorlinth_ssh/auth/windows_hello.hpp"
#include "vorlinth_ssh/secret_string.hpp"

namespace vorlinth_ssh {

// The one way a hop logs in, resolved by the caller from the host's
// authentication and its identity.
struct LoginMethod {
    struct Password {
        SecretString password;
    };
    struct KeyboardInteractive {
        std::shared_ptr<KeyboardInteractiveResponder> responder;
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
    // A key that never leaves the platform's key store; it signs rsa-sha2-256.
    struct WindowsHello {
        std::string key_name;
        // The store holding it; empty means this platform's own.
        std::shared_ptr<WindowsHelloKeys> keys;
    };
    struct VaultCertificate {
        IssuedCertificateSource source;
    };

    std::variant<Password, KeyboardInteractive, PrivateKey, Certificate, Agent, SecurityKey, WindowsHello,
                 VaultCertificate>
        value;
};

}  // namespace vorlinth_ssh
