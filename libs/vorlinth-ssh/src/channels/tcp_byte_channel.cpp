#include <asio/experimental/as_tuple.hpp>
#include <asio/read.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>

#include "vorlinth_ssh/channels/byte_channel.hpp"

namespace vorlinth_ssh {

namespace {
constexpr auto as_tuple = asio::experimental::as_tuple(asio::use_awaitable);

// Both socket kinds behave alike as byte channels.
template <class Socket>
asio::awaitable<std::expected<std::size_t, IoError>> read_from(Socket& socket, std::span<std::byte> buffer) {
    auto [ec, read] = co_await socket.async_read_some(asio::buffer(buffer.data(), buffer.size()), as_tuple);
    if (ec == asio::error::eof) co_return std::size_t{0};
    if (ec) co_return std::unexpected(IoError::from_code(ec));
    co_return read;
}

template <class Socket>
asio::awaitable<std::expected<void, IoError>> write_to(Socket& socket, std::span<const std::byte> bytes) {
    auto [ec, written] = co_await asio::async_write(socket, asio::buffer(bytes.data(), bytes.size()), as_tuple);
    if (ec) co_return std::unexpected(IoError::from_code(ec));
    if (written != bytes.size()) {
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

void TcpByteChannel::shutdown_write() { shut_down_sending(socket_); }

void TcpByteChannel::close() { close_now(socket_); }

asio::awaitable<std::expected<std::size_t, IoError>> LocalByteChannel::read_some(std::span<std::byte> buffer) {
    return read_from(socket_, buffer);
}

asio::awaitable<std::expected<void, IoError>> LocalByteChannel::write_all(std::span<const std::byte> bytes) {
    return write_to(socket_, bytes);
}

void LocalByteChannel::shutdown_write() { shut_down_sending(socket_); }

void LocalByteChannel::close() { close_now(socket_); }

}  // namespace vorlinth_ssh
