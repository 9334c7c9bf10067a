#pragma once

#include <system_error>

#include "vorlinth_sftp/protocol/client_error.hpp"
#include "vorlinth_sftp/sftp_error.hpp"

namespace vorlinth_sftp::detail {

// A failure of a READ or WRITE (or the flush and close after them) while a
// file is copied or hashed: the transfers report it as I/O of the file's
// byte stream, except a reply that breaks the protocol (one that does not
// decode, or a DATA longer than its READ asked for), which is the server's
// fault and reported as Protocol.
inline SftpError copy_io_error(const protocol::SftpClientError& error) {
    using Kind = protocol::SftpClientError::Kind;
    if (error.kind == Kind::Other || error.kind == Kind::UnexpectedPacket) return sftp_protocol_error(error);
    return SftpError::from_io(vorlinth_domain::IoError::custom(std::errc::io_error, error.message()));
}

}  // namespace vorlinth_sftp::detail
