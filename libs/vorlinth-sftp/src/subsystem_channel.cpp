/*
 * Turns a connected SSH session into a byte stream for SFTP: it opens a session channel, starts
 * the subsystem on it and hands the channel to the caller.
 */
#include "subsystem_channel.hpp"

#include "vorlinth_ssh/channels/ssh_channel.hpp"

namespace vorlinth_sftp {

asio::awaitable<std::expected<std::unique_ptr<vorlinth_ssh::ByteChannel>, SftpError>> open_sftp_channel(
    const vorlinth_ssh::SshSession& session) {
    namespace operation = vorlinth_ssh::channel_operation;
    // Checked first, so a session without a connection gives a clear Ssh error before a command
    // handle is taken from it.
    if (!session.has_connection()) {
        co_return std::unexpected(SftpError::from_ssh(vorlinth_ssh::SshError::connection(
            {vorlinth_ssh::ProtocolErrorClass::Other, "the SSH session is not connected", std::nullopt})));
    }
    // The session's thread opens channels one at a time; nothing else of
    // the connection is held while the server answers.
    auto channel = co_await vorlinth_ssh::SshChannel::open_session(vorlinth_ssh::SshCommandHandle::of(session),
                                                                   operation::opening_subsystem_channel);
    if (!channel) co_return std::unexpected(SftpError::from_ssh(std::move(channel.error())));
    // Must succeed before the channel is handed out; on failure the local owner destroys the
    // channel on return.
    auto started = co_await (*channel)->request_subsystem("sftp", operation::requesting_subsystem);
    if (!started) co_return std::unexpected(SftpError::from_ssh(std::move(started.error())));
    co_return std::unique_ptr<vorlinth_ssh::ByteChannel>(std::move(*channel));
}

}  // namespace vorlinth_sftp
