#include <asio/read.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>

#include "../awaitable_tuple.hpp"
#include "vorlinth_ssh/channels/byte_channel.hpp"

namespace vorlinth_ssh {

namespace {

// Both socket kinds behave alike as byte channels. Bytes already waiting are
// read at once, as writes go out at once below: only an empty socket is
// waited for, so a busy stream costs no completion handed through the
// scheduler per chunk.
template <class Socket>
asio::awaitable<std::expected<std::size_t, IoError>> read_from(Socket& socket, std::span<std::byte> buffer) {
    std::error_code ec;
    if (!socket.non_blocking()) socket.non_blocking(true, ec);
    while (!ec) {
        const auto read = socket.read_some(asio::buffer(buffer.data(), buffer.size()), ec);
        if (!ec) co_return read;
        if (ec != asio::error::would_block && ec != asio::error::try_again) break;
        auto [waited] = co_await socket.async_wait(Socket::wait_read, as_tuple);
        ec = waited;
    }
    if (ec == asio::error::eof) co_return std::size_t{0};
    co_return std::unexpected(IoError::from_code(ec));
}

// A socket with room takes the bytes at once. Writing them here, without
// waiting, spares a completion handed through the scheduler for each chunk
// (which often woke another of its threads); only what the socket cannot
// take yet waits for it to drain.
template <class Socket>
std::size_t write_now(Socket& socket, std::span<const std::byte> bytes, std::error_code& ec) {
    if (!socket.non_blocking()) socket.non_blocking(true, ec);
    if (ec) return 0;
    const auto written = socket.write_some(asio::buffer(bytes.data(), bytes.size()), ec);
    if (ec == asio::error::would_block || ec == asio::error::try_again) ec.clear();
    return ec ? 0 : written;
}

template <class Socket>
asio::awaitable<std::expected<void, IoError>> write_to(Socket& socket, std::span<const std::byte> bytes) {
    std::error_code ec;
    const auto now = write_now(socket, bytes, ec);
    if (ec) co_return std::unexpected(IoError::from_code(ec));
    if (now == bytes.size()) co_return std::expected<void, IoError>{};
    const auto rest = bytes.subspan(now);
    auto [failure, written] = co_await asio::async_write(socket, asio::buffer(rest.data(), rest.size()), as_tuple);
    if (failure) co_return std::unexpected(IoError::from_code(failure));
    if (written != rest.size()) {
        co_return std::unexpected(IoError::custom(std::errc::io_error, "failed to write whole buffer"));
    }
    co_return std::expected<void, IoError>{};
}

template <class Socket>
void shut_down_sending(Socket& socket) {
    std::error_code ignored;
    socket.shutdown(Socket::shutdown_send, ignored);
}

template <class Socket>
void close_now(Socket& socket) {
    std::error_code ignored;
    socket.close(ignored);
}

}  // namespace

asio::awaitable<std::expected<std::size_t, IoError>> TcpByteChannel::read_some(std::span<std::byte> buffer) {
    return read_from(socket_, buffer);
}

asio::awaitable<std::expected<void, IoError>> TcpByteChannel::write_all(std::span<const std::byte> bytes) {
    return write_to(socket_, bytes);
}

void TcpByteChannel::shutdown_write() {
    shut_down_sending(socket_);
}

void TcpByteChannel::close() {
    close_now(socket_);
}

asio::awaitable<std::expected<std::size_t, IoError>> LocalByteChannel::read_some(std::span<std::byte> buffer) {
    return read_from(socket_, buffer);
}

asio::awaitable<std::expected<void, IoError>> LocalByteChannel::write_all(std::span<const std::byte> bytes) {
    return write_to(socket_, bytes);
}

void LocalByteChannel::shutdown_write() {
    shut_down_sending(socket_);
}

void LocalByteChannel::close() {
    close_now(socket_);
}

}  // namespace vorlinth_ssh
