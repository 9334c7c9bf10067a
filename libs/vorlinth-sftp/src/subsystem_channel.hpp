#pragma once

#include <asio/awaitable.hpp>
#include <expected>
#include <memory>

#include "vorlinth_sftp/sftp_error.hpp"
#include "vorlinth_ssh/chain/ssh_session.hpp"
#include "vorlinth_ssh/channels/byte_channel.hpp"

namespace vorlinth_sftp {

// A session channel with the "sftp" subsystem started on it, each step
// bounded by the session's channel time-out. Failures are Ssh.
asio::awaitable<std::expected<std::unique_ptr<vorlinth_ssh::ByteChannel>, SftpError>> open_sftp_channel(
    const vorlinth_ssh::SshSession& session);

}  // namespace vorlinth_sftp
