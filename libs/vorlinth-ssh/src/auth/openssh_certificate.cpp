/*
 * Parses OpenSSH certificates and decides whether one may log a user in with a given key. Text
 * goes through from_openssh, which splits the line and decodes its Base64, to from_blob, which
 * reads the binary fields in their fixed order. Parsing settles only the structure: the type,
 * signature, times and principals are judged by validate_user_certificate_at, so a parsed
 * certificate must pass it before use. The signature is checked with the CA key inside the
 * certificate; whether that CA is accepted is not decided here.
 */
#include "vorlinth_ssh/auth/openssh_certificate.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <system_error>

#include "auth/ssh_signature.hpp"
#include "crypto.hpp"
#include "ssh_wire.hpp"
#include "vorlinth_domain/file_read.hpp"

namespace vorlinth_ssh {
namespace {

// Ties a certificate algorithm to that of the key inside it, and tells from_blob how many fields
// to carry over.
struct CertificateLayout {
    std::string_view certificate;
    std::string_view plain;
    int key_fields;  // SSH strings (or mpints) of the certified key after the nonce
};

// The counts match the plain public key blob after its algorithm name: RSA has exponent and
// modulus, ECDSA has curve name and point, and the security-key forms add an application string. A
// wrong count would shift each later field.
constexpr CertificateLayout layouts[] = {
    {"ssh-ed25519-cert-v01@openssh.com", "ssh-ed25519", 1},
    {"ssh-rsa-cert-v01@openssh.com", "ssh-rsa", 2},
    {"ecdsa-sha2-nistp256-cert-v01@openssh.com", "ecdsa-sha2-nistp256", 2},
    {"ecdsa-sha2-nistp384-cert-v01@openssh.com", "ecdsa-sha2-nistp384", 2},
    {"ecdsa-sha2-nistp521-cert-v01@openssh.com", "ecdsa-sha2-nistp521", 2},
    {"sk-ssh-ed25519-cert-v01@openssh.com", "sk-ssh-ed25519@openssh.com", 2},
    {"sk-ecdsa-sha2-nistp256-cert-v01@openssh.com", "sk-ecdsa-sha2-nistp256@openssh.com", 3},
    {"ssh-dss-cert-v01@openssh.com", "ssh-dss", 4},
};

const CertificateLayout* layout_of(std::string_view algorithm) {
    for (const auto& layout : layouts)
        if (layout.certificate == algorithm) return &layout;
    return nullptr;
}

const std::string truncated = "certificate data is truncated";

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && is_space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_space(text.back()))
        text.remove_suffix(1);
    return text;
}

// Goes beyond the bit patterns: overlong forms, surrogates and values above U+10FFFF are refused
// too.
bool valid_utf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        std::uint32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        // The character needs extra + 1 bytes from i on. With two bytes left and extra at 2, the
        // text is cut short.
        if (text.size() - i <= extra) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // The smallest code point for each number of extra bytes. C0 AF decodes to 0x2F with one
        // extra byte, which is below 0x80, so it is refused as overlong.
        static constexpr std::uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (code < minimum[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

SshError invalid(std::string text) {
    return SshError::of(SshErrorKind::InvalidCertificate, std::move(text));
}
SshError certificate_error(std::string text) {
    return SshError::of(SshErrorKind::Certificate, std::move(text));
}

}  // namespace

// Tests the suffix only, so a name can pass here and still have no layout; from_blob then reports
// the type as unsupported.
bool OpenSshCertificate::is_certificate_algorithm(std::string_view algorithm) {
    return algorithm.ends_with("-cert-v01@openssh.com");
}

// The certificate keeps the whole blob, because the signature covers its exact bytes. The reader
// works on that blob, so it is moved into the certificate last, after the fields are copied out.
std::expected<OpenSshCertificate, std::string> OpenSshCertificate::from_blob(std::string blob) {
    OpenSshCertificate cert;
    detail::WireReader reader(blob);
    auto algorithm = reader.string();
    if (!algorithm) return std::unexpected(truncated);
    const CertificateLayout* layout = layout_of(*algorithm);
    if (!layout) return std::unexpected(fmt::format("unsupported certificate type {}", *algorithm));
    if (!reader.string()) return std::unexpected(truncated);  // nonce
    std::size_t key_start = reader.position();
    for (int i = 0; i < layout->key_fields; ++i)
        if (!reader.string()) return std::unexpected(truncated);
    // The plain algorithm name followed by the raw key fields rebuilds an ordinary public key
    // blob, so key() can be compared with a local key. For an RSA certificate that is "ssh-rsa",
    // the exponent and the modulus.
    std::string key_blob = detail::ssh_string(layout->plain);
    key_blob.append(std::string_view(blob).substr(key_start, reader.position() - key_start));
    auto key = PublicKey::from_blob(std::move(key_blob));
    if (!key) return std::unexpected("certificate key is malformed");

    // The format has no field tags, so this order is fixed. The results are tested together below,
    // and whichever is missing gives the same truncation error.
    auto serial = reader.u64();
    auto type = reader.u32();
    auto key_id = reader.string();
    auto principals = reader.string();
    auto valid_after = reader.u64();
    auto valid_before = reader.u64();
    auto critical_options = reader.string();
    auto extensions = reader.string();
    auto reserved = reader.string();
    auto signature_key = reader.string();
    // The signature covers everything before it, from the algorithm name through the CA key, so
    // the length is taken before the signature is read.
    std::size_t signed_length = reader.position();
    auto signature = reader.string();
    if (!serial || !type || !key_id || !principals || !valid_after || !valid_before || !critical_options ||
        !extensions || !reserved || !signature_key || !signature)
        return std::unexpected(truncated);
    // Bytes after the signature would be covered by nothing, yet kept in blob_.
    if (!reader.at_end()) return std::unexpected("certificate data has trailing bytes");

    // An empty field skips the loop and leaves the list empty, which validation takes as no limit
    // on the user name.
    detail::WireReader principal_reader(*principals);
    while (!principal_reader.at_end()) {
        auto principal = principal_reader.string();
        if (!principal) return std::unexpected("certificate principals are malformed");
        cert.principals_.emplace_back(*principal);
    }
    auto ca = PublicKey::from_blob(std::string(*signature_key));
    // The signing key must be a plain key; a certificate in its place would form a chain, which
    // the format does not allow.
    if (!ca || is_certificate_algorithm(ca->algorithm()))
        return std::unexpected("certificate signature key is malformed");

    cert.algorithm_ = std::string(*algorithm);
    cert.key_ = std::move(*key);
    cert.serial_ = *serial;
    cert.type_ = *type;
    cert.key_id_ = std::string(*key_id);
    cert.valid_after_ = *valid_after;
    cert.valid_before_ = *valid_before;
    cert.signature_key_ = std::move(*ca);
    cert.signature_ = std::string(*signature);
    cert.signed_length_ = signed_length;
    cert.blob_ = std::move(blob);
    return cert;
}

// Takes the type, the Base64 data and an optional comment, separated by any run of whitespace.
// Everything after the data, further lines included, becomes the comment.
std::expected<OpenSshCertificate, std::string> OpenSshCertificate::from_openssh(std::string_view text) {
    text = trim(text);
    auto space = std::find_if(text.begin(), text.end(), is_space);
    std::string_view type = text.substr(0, static_cast<std::size_t>(space - text.begin()));
    std::string_view rest = trim(text.substr(type.size()));
    auto data_end = std::find_if(rest.begin(), rest.end(), is_space);
    std::string_view data = rest.substr(0, static_cast<std::size_t>(data_end - rest.begin()));
    std::string_view comment = trim(rest.substr(data.size()));
    if (!is_certificate_algorithm(type)) return std::unexpected("not an OpenSSH certificate");
    if (data.empty()) return std::unexpected("certificate data is missing");
    auto blob = detail::base64_decode(data);
    if (!blob) return std::unexpected("certificate data is not valid Base64");
    auto cert = from_blob(std::move(*blob));
    if (!cert) return cert;
    // The type stands both in front of the data and inside it. Parsing follows the inner one, so a
    // different label is an error.
    if (cert->algorithm_ != type) return std::unexpected("certificate type does not match its data");
    cert->comment_ = std::string(comment);
    return cert;
}

// Leaves out the comment, so a certificate written and read back has lost it.
std::string OpenSshCertificate::to_openssh() const {
    return algorithm_ + " " + detail::base64_encode(blob_);
}

// Shows that the key carried in the certificate signed the bytes before the signature field, not
// that this key belongs to a known CA.
std::expected<void, std::string> OpenSshCertificate::verify_signature() const {
    return detail::verify_ssh_signature(signature_key_, signature_, std::string_view(blob_).substr(0, signed_length_));
}

// The order of the checks decides which error is reported when several apply: type, key,
// signature, time, then principal.
std::expected<void, SshError> validate_user_certificate_at(const OpenSshCertificate& certificate,
                                                           const PublicKey& public_key, std::string_view user,
                                                           std::uint64_t now) {
    if (certificate.type() != static_cast<std::uint32_t>(OpenSshCertificate::Type::User))
        return std::unexpected(invalid("a host certificate cannot authenticate a user"));
    if (!(certificate.key() == public_key))
        return std::unexpected(invalid("the certificate does not match the selected private key"));
    if (auto verified = certificate.verify_signature(); !verified) return std::unexpected(invalid(verified.error()));
    // The range is half open: a certificate valid from 1000 to 2000 passes at 1000 and at 1999,
    // and has expired at 2000.
    if (now < certificate.valid_after()) return std::unexpected(invalid("the certificate is not valid yet"));
    if (now >= certificate.valid_before()) return std::unexpected(invalid("the certificate has expired"));
    const auto& principals = certificate.principals();
    // Names are compared byte for byte, so a wildcard in a principal has no special meaning.
    if (!principals.empty() && std::find(principals.begin(), principals.end(), user) == principals.end())
        return std::unexpected(invalid(fmt::format("the certificate does not allow principal {}", user)));
    return {};
}

std::expected<void, SshError> validate_user_certificate(const OpenSshCertificate& certificate,
                                                        const PublicKey& public_key, std::string_view user) {
    // The time checks come after the key checks, so a wrong key is reported
    // even when the clock cannot be read.
    if (certificate.type() != static_cast<std::uint32_t>(OpenSshCertificate::Type::User))
        return std::unexpected(invalid("a host certificate cannot authenticate a user"));
    if (!(certificate.key() == public_key))
        return std::unexpected(invalid("the certificate does not match the selected private key"));
    auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    // Without a usable time the signature is still checked first, so a bad one is reported ahead
    // of the clock, as in validate_user_certificate_at.
    if (since_epoch.count() < 0) {
        if (auto verified = certificate.verify_signature(); !verified)
            return std::unexpected(invalid(verified.error()));
        return std::unexpected(invalid("the system clock is set before 1970-01-01"));
    }
    auto now = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count());
    return validate_user_certificate_at(certificate, public_key, user, now);
}

std::expected<OpenSshCertificate, SshError> read_certificate_file(const std::filesystem::path& path) {
    auto read = vorlinth_domain::read_regular_file(path, certificate_max_bytes);
    if (!read) {
        if (read.error().too_large_size())
            return std::unexpected(
                certificate_error(fmt::format("certificate file exceeds {} bytes", certificate_max_bytes)));
        if (const auto* os = read.error().get_if<vorlinth_domain::FileReadError::Os>())
            return std::unexpected(certificate_error(os->error.code.message()));
        return std::unexpected(certificate_error("certificate file " + read.error().message()));
    }
    const std::string& text = *read;
    // from_openssh does not look at the encoding and keeps the comment as it stands, so the text
    // is checked before it is parsed.
    if (!valid_utf8(text)) return std::unexpected(certificate_error("certificate file is not valid UTF-8"));
    auto cert = OpenSshCertificate::from_openssh(text);
    if (!cert) return std::unexpected(certificate_error(cert.error()));
    return std::move(*cert);
}

}  // namespace vorlinth_ssh
