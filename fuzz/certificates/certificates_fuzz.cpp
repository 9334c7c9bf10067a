// Feeds arbitrary bytes to the OpenSSH certificate reader: the first byte
// picks the wire blob or the one-line text form. Besides finding crashes it
// checks that a certificate read writes out as a line that reads back to the
// same blob, and runs the signature and login checks on it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "vorlinth_ssh/auth/openssh_certificate.hpp"

using namespace vorlinth_ssh;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    auto certificate =
        (data[0] & 1) != 0 ? OpenSshCertificate::from_openssh(bytes) : OpenSshCertificate::from_blob(bytes);
    if (!certificate) return 0;
    if (!OpenSshCertificate::is_certificate_algorithm(certificate->algorithm())) __builtin_trap();
    auto again = OpenSshCertificate::from_openssh(certificate->to_openssh());
    if (!again || again->blob() != certificate->blob()) __builtin_trap();
    (void)certificate->verify_signature();
    const std::string user = certificate->principals().empty() ? "user" : certificate->principals().front();
    (void)validate_user_certificate_at(*certificate, certificate->key(), user, certificate->valid_after());
    return 0;
}
