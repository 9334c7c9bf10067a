// Apart from the error's other members: following a cause reaches the
// messages of every error it can wrap, which small programs that only build
// and print SSH errors (the fuzz targets) do not link.
#include "vorlinth_ssh/ssh_error.hpp"

namespace vorlinth_ssh {

std::optional<vorlinth_domain::ErrorCause> SshError::cause() const {
    using vorlinth_domain::ErrorCause;
    using vorlinth_domain::ErrorView;
    if (const auto* p = protocol_source()) return ErrorCause(ErrorView(*p));
    if (const auto* i = io_source()) return ErrorCause(i);
    if (const auto* h = hop_source()) return ErrorCause(ErrorView(*h));
    if (kind == SshErrorKind::CertificateIssue && issuer) return ErrorCause(ErrorView(*issuer));
    if (kind == SshErrorKind::WindowsHello && windows_hello) return ErrorCause(ErrorView(*windows_hello));
    return std::nullopt;
}

}  // namespace vorlinth_ssh
