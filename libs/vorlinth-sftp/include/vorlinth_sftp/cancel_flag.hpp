#pragma once

#include <expected>

#include "vorlinth_sftp/sftp_error.hpp"
#include "vorlinth_ssh/cancellation.hpp"

namespace vorlinth_sftp {

// The caller's cancellation flag, shared by its copies; once set it stays so.
// Walks and hashes read it before each step, from any thread.
class CancelFlag {
public:
    void cancel() const { token_.cancel(); }
    bool is_cancelled() const { return token_.is_cancelled(); }

private:
    vorlinth_ssh::CancellationToken token_;
};

inline std::expected<void, SftpError> check_cancelled(const CancelFlag& flag) {
    if (flag.is_cancelled()) return std::unexpected(SftpError::of(SftpErrorKind::Cancelled));
    return {};
}

}  // namespace vorlinth_sftp
