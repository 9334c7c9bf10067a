#include <asio/experimental/as_tuple.hpp>
#include <asio/read.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>

#include "vorlinth_ssh/channels/byte_channel.hpp"

namespace vorlinth_ssh {

namespace {
constexpr auto as_tuple = asio::experimental::as_tuple(asio::use_awaitable);
}

asio::awaitable<std::expected<std::size_t, IoError>> TcpByteChannel::read_some(std::span<std::byte> buffer) {
    auto [ec, read] = co_await socket_.async_read_some(asio::buffer(buffer.data(), buffer.size()), as_tuple);
    if (ec == asio::error::eof) co_return std::size_t{0};
    if (ec) co_return std::unexpected(IoError::from_code(ec));
    co_return read;
}

asio::awaitable<std::expected<void, IoError>> TcpByteChannel::write_all(std::span<const std::byte> bytes) {
    auto [ec, written] = co_await asio::async_write(socket_, asio::buffer(bytes.data(), bytes.size()), as_tuple);
    if (ec) co_return std::unexpected(IoError::from_code(ec));
    if (written != bytes.size()) {
        co_return std::unexpected(IoError::custom(std::errc::io_error, "failed to write whole buffer"));
    }
    co_return std::expected<void, IoError>{};
}

void TcpByteChannel::shutdown_write() {
    std::error_code ignored;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
}

void TcpByteChannel::close() {
    std::error_code ignored;
    socket_.close(ignored);
}

}  // namespace vorlinth_ssh
