#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "vorlinth_ssh/secret_string.hpp"

namespace vorlinth_ssh {

inline constexpr std::chrono::seconds issuer_request_timeout{15};
inline constexpr std::uintmax_t issuer_ca_file_max_bytes = 1048576;
inline constexpr std::size_t issued_certificate_max_bytes = 65536;
inline constexpr std::size_t issuer_error_text_max_chars = 200;
inline constexpr const char* issuer_user_agent = "VORLINTH certificate-issuer";

// Why the certificate issuer (a Vault SSH certificate authority) gave no certificate.
struct IssuerErrorKind {
    enum class Kind { Network, Timeout, TrustRoot, Auth, Role, Rejected, Response, Other };
    Kind kind = Kind::Other;
    std::string text;  // for Rejected and Other

    static IssuerErrorKind of(Kind kind, std::string text = {}) { return IssuerErrorKind{kind, std::move(text)}; }
    std::string message() const;
    bool operator==(const IssuerErrorKind&) const = default;
};

// The service that signs a public key for a login user.
class CertificateIssuer {
public:
    virtual ~CertificateIssuer() = default;
    // For logs; never shows the token.
    virtual std::string debug() const = 0;
    // One blocking request; returns the signed certificate text.
    virtual std::expected<std::string, IssuerErrorKind> sign_public_key(std::string_view public_key,
                                                                        std::string_view principal) const = 0;
};

// The HTTPS client of a Vault SSH "sign" endpoint. `ca_pem` adds the roots of
// a PEM bundle to the system's trusted roots. Addresses other than "https://"
// are refused, as is an empty token.
std::expected<std::shared_ptr<const CertificateIssuer>, IssuerErrorKind> build_issuer_http_client(
    std::string_view address, std::string_view mount, std::string_view role, std::string_view ttl,
    const SecretString& token, const std::optional<std::string>& ca_pem);

// The compact JSON request body, keys in sorted order; "ttl" only when set.
std::string issuer_request_body(std::string_view public_key, std::string_view principal, std::string_view ttl);
// The certificate text of a 2xx answer.
std::expected<std::string, IssuerErrorKind> read_issuer_response(std::string_view body);
// The kind of any other answer, from its status and the "errors" of its body.
IssuerErrorKind classify_issuer_failure(long status, std::string_view body);

}  // namespace vorlinth_ssh
