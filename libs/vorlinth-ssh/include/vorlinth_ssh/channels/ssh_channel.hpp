#pragma once

#include <asio/awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "vorlinth_ssh/cancellation.hpp"
#include "vorlinth_ssh/channels/byte_channel.hpp"
#include "vorlinth_ssh/connect.hpp"
#include "vorlinth_ssh/ssh_error.hpp"

namespace vorlinth_ssh {

namespace detail {
struct ChannelCore;
}
class SshSession;

// What channel work needs of a session: its thread (not kept alive by this)
// and the time limit of each channel operation. Cheap to copy, so background
// tasks can use a connection they do not own.
struct SshCommandHandle {
    std::weak_ptr<detail::SessionThread> session;
    std::chrono::milliseconds channel_timeout{std::chrono::seconds(15)};

    static SshCommandHandle of(const HopSession& hop, std::chrono::milliseconds channel_timeout) {
        return SshCommandHandle{hop.thread_ref(), channel_timeout};
    }
    // The destination hop of a connected chain, with the session's channel
    // time-out.
    static SshCommandHandle of(const SshSession& session);
};

// One piece of what a session channel received: channel data, or extended
// data (standard error) of any type code.
struct ChannelChunk {
    bool extended = false;
    std::string bytes;
};

// What takes a channel's received pieces on the session's thread while the
// channel's reader waits in read_chunk_into with nothing left to hand out:
// nothing crosses to the reader's thread and nothing waits in the channel's
// buffer. Pieces of either stream come in the order they arrived.
class ChunkTaker {
public:
    virtual ~ChunkTaker() = default;
    // Session thread, with the channel's lock held: must neither touch the
    // channel nor wait. Takes a leading part of `bytes` (all of them, or less
    // when it is full or failing); what it leaves is read_chunk_into's next
    // piece, and so is everything after it until the reader waits again.
    virtual std::size_t take(bool extended, std::string_view bytes) = 0;
};

// An open SSH channel driven by its session's thread. Reads and writes are
// awaited on the caller's executor; incoming data is only taken from the
// session while there is room in a bounded buffer, so a slow reader holds the
// server back through the channel window. Dropping the object closes the
// channel.
class SshChannel final : public ByteChannel {
public:
    // A "session" channel; `operation` names it in a ChannelTimeout.
    static asio::awaitable<std::expected<std::unique_ptr<SshChannel>, SshError>> open_session(
        SshCommandHandle handle, std::string operation);
    // A "direct-tcpip" channel to the request's host (sent untrimmed) and port.
    static asio::awaitable<std::expected<std::unique_ptr<SshChannel>, SshError>> open_direct_tcpip(
        SshCommandHandle handle, DirectTcpipRequest request);

    explicit SshChannel(std::shared_ptr<detail::ChannelCore> core, SshCommandHandle handle);
    ~SshChannel() override;
    SshChannel(const SshChannel&) = delete;
    SshChannel& operator=(const SshChannel&) = delete;

    // Channel requests with the reply awaited, each bounded by the channel
    // time-out under its operation text. A refusal is an error, except for
    // "env", whose refusal is `false`.
    asio::awaitable<std::expected<void, SshError>> request_exec(std::string command, std::string operation);
    asio::awaitable<std::expected<void, SshError>> request_pty(std::string term, std::uint32_t columns,
                                                               std::uint32_t rows, std::string operation);
    asio::awaitable<std::expected<void, SshError>> request_shell(std::string operation);
    // "subsystem" (such as "sftp"): the channel then carries that protocol.
    asio::awaitable<std::expected<void, SshError>> request_subsystem(std::string name, std::string operation);
    asio::awaitable<std::expected<bool, SshError>> request_env(std::string name, std::string value,
                                                               std::string operation);
    // "pty-req" whose refusal is `false`: a shell runs without a terminal too.
    asio::awaitable<std::expected<bool, SshError>> try_request_pty(std::string term, std::uint32_t columns,
                                                                   std::uint32_t rows, std::string operation);
    // "auth-agent-req@openssh.com": lets programs on the server reach the
    // agent this session forwards. Sent without asking for a reply, as
    // OpenSSH does; a server that refuses simply opens no agent channels.
    asio::awaitable<std::expected<void, SshError>> request_auth_agent(std::string operation);
    // "window-change" asks for no reply.
    void window_change(std::uint32_t columns, std::uint32_t rows);

    // The next received piece of either stream, in arrival order per stream;
    // none once the channel has closed and everything was read. Cancelled when
    // `cancel` fires first.
    asio::awaitable<std::expected<std::optional<ChannelChunk>, SshError>> read_chunk(CancellationToken cancel);
    // The same into `chunk`, whose buffer (its bytes already used) goes back
    // to the session, which receives what comes next into it: a reader that
    // keeps one chunk allocates and regrows nothing per piece. False where
    // read_chunk gives none. With a taker, what arrives while the call waits
    // goes to the taker (which must outlive the call); the call returns with
    // what the taker left, or at the end.
    asio::awaitable<std::expected<bool, SshError>> read_chunk_into(ChannelChunk& chunk, CancellationToken cancel,
                                                                   ChunkTaker* taker = nullptr);

    // Channel data only (a byte stream such as "direct-tcpip"); 0 at EOF.
    asio::awaitable<std::expected<std::size_t, IoError>> read_some(std::span<std::byte> buffer) override;
    // The same; while it waits, the session's thread sends channel data
    // straight to the sink's socket (a copy of its descriptor, kept until the
    // stream ends or the channel closes).
    asio::awaitable<std::expected<std::size_t, IoError>> read_some_or_pass(std::span<std::byte> buffer,
                                                                           DirectSink& sink) override;
    // Completes once the session took the bytes, within a bounded backlog.
    asio::awaitable<std::expected<void, IoError>> write_all(std::span<const std::byte> bytes) override;
    void shutdown_write() override;
    void close() override;
    // Asks the server to send `signal` (its name without "SIG", such as
    // "KILL") to the channel's command, then closes the channel: a command
    // left before it ended does not go on running on the server.
    void close_with_signal(std::string signal);

    // The last "exit-status" and the "exit-signal" name seen so far.
    std::optional<std::uint32_t> exit_status() const;
    std::optional<std::string> exit_signal() const;

private:
    asio::awaitable<std::expected<std::size_t, IoError>> read_into(std::span<std::byte> buffer, DirectSink* sink);
    asio::awaitable<std::expected<void, SshError>> request(int kind, std::string a, std::string b,
                                                           std::uint32_t columns, std::uint32_t rows,
                                                           std::string operation, bool* refused);

    std::shared_ptr<detail::ChannelCore> core_;
    SshCommandHandle handle_;
    // Received channel data being handed out by read_some().
    std::string reading_;
    std::size_t reading_at_ = 0;
    // The size of the last piece read_chunk_into handed out: the buffer the
    // session fills next is given room for as much.
    std::size_t last_chunk_ = 0;
};

// Opens "direct-tcpip" channels on one session for local and dynamic forwards.
class SessionChannelOpener final : public ChannelOpener {
public:
    explicit SessionChannelOpener(SshCommandHandle handle) : handle_(std::move(handle)) {}
    asio::awaitable<std::expected<std::unique_ptr<ByteChannel>, SshError>> open_direct_tcpip(
        DirectTcpipRequest request) override;

private:
    SshCommandHandle handle_;
};

}  // namespace vorlinth_ssh
