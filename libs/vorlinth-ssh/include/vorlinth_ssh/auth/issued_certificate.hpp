#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "vorlinth_domain/records/vault_records.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_ssh/auth/certificate_issuer.hpp"
#include "vorlinth_ssh/auth/openssh_certificate.hpp"
#include "vorlinth_ssh/secret_string.hpp"

namespace vorlinth_ssh {

class WindowsHelloKeys;

// What a connection keeps for one identity whose certificates are issued on
// demand: where the certificate is cached, the local key it certifies and
// the issuer.
struct IssuedCertificateSource {
    struct PrivateKeyFile {
        std::filesystem::path path;
        std::optional<SecretString> passphrase;
    };
    struct WindowsHelloKey {
        std::string key_name;
        // The store holding it; empty means this platform's own.
        std::shared_ptr<WindowsHelloKeys> keys;
    };

    std::filesystem::path cache_path;  // <cache folder>/<identity id>-cert.pub
    std::variant<PrivateKeyFile, WindowsHelloKey> local_key;
    std::shared_ptr<const CertificateIssuer> issuer;
};

// Prepares the issuer of a VaultCertificate identity. `key_identity` is the
// identity named by the issuer's key identity id; `passphrase` is its stored
// passphrase, if any; `token` the issuer's token.
std::expected<IssuedCertificateSource, IssuerErrorKind> build_certificate_issuer(
    const vorlinth_domain::Uuid& identity_id, const vorlinth_domain::VaultIssuer& issuer,
    const vorlinth_domain::Identity& key_identity, std::optional<SecretString> passphrase, const SecretString& token,
    const std::filesystem::path& cache_folder);

// A certificate from the cache while at least a tenth of its lifetime is left
// (valid_after < valid_before, now < valid_before).
bool issued_certificate_reusable(std::uint64_t valid_after, std::uint64_t valid_before, std::uint64_t now);

// Seconds since 1970-01-01 UTC; 0 when the clock is earlier.
std::uint64_t unix_time_now();

// A certificate for `local_key` and `user`, checked as any user certificate:
// the cached one while it is reusable, otherwise a new one from the issuer,
// which then replaces the cache. When the issuer fails, a cached certificate
// in the last tenth of its lifetime still serves. Blocks during the request.
std::expected<OpenSshCertificate, SshError> obtain_issued_certificate(const IssuedCertificateSource& source,
                                                                      const PublicKey& local_key,
                                                                      std::string_view user);
// The same at a given time.
std::expected<OpenSshCertificate, SshError> obtain_issued_certificate_at(const IssuedCertificateSource& source,
                                                                         const PublicKey& local_key,
                                                                         std::string_view user, std::uint64_t now);

}  // namespace vorlinth_ssh
