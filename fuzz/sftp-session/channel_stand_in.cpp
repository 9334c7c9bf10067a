// The client here only ever runs over the scripted stream: opening an SFTP
// channel on an SSH session, which would bring in the whole SSH client, is
// refused.
#include "subsystem_channel.hpp"

namespace vorlinth_sftp {

asio::awaitable<std::expected<std::unique_ptr<vorlinth_ssh::ByteChannel>, SftpError>> open_sftp_channel(
    const vorlinth_ssh::SshSession&) {
    co_return std::unexpected(SftpError::protocol("no SSH session in the fuzz target"));
}

}  // namespace vorlinth_sftp
