#pragma once

#include <asio/awaitable.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/local/stream_protocol.hpp>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>

#include "vorlinth_ssh/io_error.hpp"
#include "vorlinth_ssh/ssh_error.hpp"

namespace vorlinth_ssh {

// A socket that a stream's source may write to itself while the stream's
// reader waits: the relay hands it over once everything it read before has
// been written there, so the bytes stay in order. `written` counts what went
// that way, for the reader to add to what it carried.
struct DirectSink {
    int socket = -1;
    std::uint64_t written = 0;
};

// A bidirectional byte stream a relay can move data through: an SSH channel
// a TCP connection or a local socket. Its operations run on the calling coroutine's
// executor (one strand per relayed connection).
class ByteChannel {
public:
    virtual ~ByteChannel() = default;

    // Up to `buffer.size()` bytes; 0 at the end of the stream.
    virtual asio::awaitable<std::expected<std::size_t, IoError>> read_some(std::span<std::byte> buffer) = 0;
    // As read_some, but while it waits with nothing to hand out the source
    // may send what arrives straight to `sink.socket` (without blocking; what
    // the socket does not take is handed out as usual). A stream that cannot
    // simply reads.
    virtual asio::awaitable<std::expected<std::size_t, IoError>> read_some_or_pass(std::span<std::byte> buffer,
                                                                                   DirectSink& sink) {
        static_cast<void>(sink);
        return read_some(buffer);
    }
    // The connected socket behind the stream, for a DirectSink; -1 for none.
    virtual int socket_handle() { return -1; }
    // The whole of `bytes`, or an error.
    virtual asio::awaitable<std::expected<void, IoError>> write_all(std::span<const std::byte> bytes) = 0;
    // Nothing more will be written: EOF on a channel, a write shutdown on TCP.
    virtual void shutdown_write() = 0;
    // Ends the stream now; reads and writes in progress fail. Called on the
    // channel's executor.
    virtual void close() = 0;
};

// A "direct-tcpip" channel request.
struct DirectTcpipRequest {
    std::string host;  // as given, untrimmed
    std::uint16_t port = 0;
    std::string originator_address;
    std::uint16_t originator_port = 0;
};

// What a local or dynamic forward needs of its session: opening one
// "direct-tcpip" channel at a time, bounded by the session's channel time-out.
// Failures: ChannelTimeout ("opening a forwarding channel") or Connection.
class ChannelOpener {
public:
    virtual ~ChannelOpener() = default;
    virtual asio::awaitable<std::expected<std::unique_ptr<ByteChannel>, SshError>> open_direct_tcpip(
        DirectTcpipRequest request) = 0;
};

// A TCP connection as a byte channel.
class TcpByteChannel final : public ByteChannel {
public:
    explicit TcpByteChannel(asio::ip::tcp::socket socket) : socket_(std::move(socket)) {}

    asio::awaitable<std::expected<std::size_t, IoError>> read_some(std::span<std::byte> buffer) override;
    asio::awaitable<std::expected<void, IoError>> write_all(std::span<const std::byte> bytes) override;
    void shutdown_write() override;
    void close() override;
    int socket_handle() override { return socket_.native_handle(); }

    asio::ip::tcp::socket& socket() { return socket_; }

private:
    asio::ip::tcp::socket socket_;
};

// A local (Unix) stream socket as a byte channel: an agent connection, or the
// relay's end of the socket pair that carries a hop behind a jump host.
class LocalByteChannel final : public ByteChannel {
public:
    explicit LocalByteChannel(asio::local::stream_protocol::socket socket) : socket_(std::move(socket)) {}

    asio::awaitable<std::expected<std::size_t, IoError>> read_some(std::span<std::byte> buffer) override;
    asio::awaitable<std::expected<void, IoError>> write_all(std::span<const std::byte> bytes) override;
    void shutdown_write() override;
    void close() override;
    int socket_handle() override { return socket_.native_handle(); }

private:
    asio::local::stream_protocol::socket socket_;
};

}  // namespace vorlinth_ssh
