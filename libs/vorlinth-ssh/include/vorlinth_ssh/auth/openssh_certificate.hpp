#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_ssh/public_key.hpp"
#include "vorlinth_ssh/ssh_error.hpp"

namespace vorlinth_ssh {

// The largest certificate text or file accepted.
inline constexpr std::uintmax_t certificate_max_bytes = 65536;

// An OpenSSH certificate ("…-cert-v01@openssh.com"), parsed from its wire
// form. Only what the local checks and the login need is kept apart; the
// whole blob is kept for offering it to a server.
class OpenSshCertificate {
public:
    enum class Type : std::uint32_t { User = 1, Host = 2 };

    // The wire blob; the error is the parser's text.
    static std::expected<OpenSshCertificate, std::string> from_blob(std::string blob);
    // The one-line form "type base64 [comment]".
    static std::expected<OpenSshCertificate, std::string> from_openssh(std::string_view text);

    // True for algorithm names of the "…-cert-v01@openssh.com" family.
    static bool is_certificate_algorithm(std::string_view algorithm);

    const std::string& blob() const { return blob_; }
    const std::string& algorithm() const { return algorithm_; }
    // The certified key as a plain public key ("ssh-ed25519", ...).
    const PublicKey& key() const { return key_; }
    std::uint64_t serial() const { return serial_; }
    std::uint32_t type() const { return type_; }
    const std::string& key_id() const { return key_id_; }
    const std::vector<std::string>& principals() const { return principals_; }
    std::uint64_t valid_after() const { return valid_after_; }
    std::uint64_t valid_before() const { return valid_before_; }
    const PublicKey& signature_key() const { return signature_key_; }
    const std::string& comment() const { return comment_; }

    // "type base64".
    std::string to_openssh() const;

    // Checks the certificate's signature with the key it names; the error is
    // the verifier's text.
    std::expected<void, std::string> verify_signature() const;

private:
    std::string blob_;
    std::string algorithm_;
    PublicKey key_;
    std::uint64_t serial_ = 0;
    std::uint32_t type_ = 0;
    std::string key_id_;
    std::vector<std::string> principals_;
    std::uint64_t valid_after_ = 0;
    std::uint64_t valid_before_ = 0;
    PublicKey signature_key_;
    std::string signature_;
    std::size_t signed_length_ = 0;
    std::string comment_;
};

// Checks that a certificate can serve this login before it is offered: a user
// certificate, for the key that will sign, with a valid signature, inside its
// validity window now, and allowing the user name. The error is
// InvalidCertificate with the failed check's text.
std::expected<void, SshError> validate_user_certificate(const OpenSshCertificate& certificate,
                                                        const PublicKey& public_key, std::string_view user);
// The same at a given time in whole seconds since the Unix epoch.
std::expected<void, SshError> validate_user_certificate_at(const OpenSshCertificate& certificate,
                                                           const PublicKey& public_key, std::string_view user,
                                                           std::uint64_t now);

// Reads a certificate file as a login offers it: at most 65,536 bytes (larger
// files are refused without being read), UTF-8 text, one certificate line.
// Every failure is Certificate with the failure's text.
std::expected<OpenSshCertificate, SshError> read_certificate_file(const std::filesystem::path& path);

}  // namespace vorlinth_ssh
