#pragma once

#include <asio/awaitable.hpp>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>

#include "vorlinth_sftp/protocol/sftp_client.hpp"

namespace vorlinth_sftp::protocol {

namespace detail {
struct WindowState;
}

// Keeps up to `depth` WRITEs of one handle in flight, so an upload is not
// held to one round trip per chunk. Used by one task at a time.
class WriteWindow {
public:
    WriteWindow(std::shared_ptr<SftpClient> client, const RemoteHandle& file, std::size_t depth = 16);
    ~WriteWindow();
    WriteWindow(const WriteWindow&) = delete;
    WriteWindow& operator=(const WriteWindow&) = delete;

    // Sends one WRITE (at most the client's max_write_length() bytes), waiting
    // first while `depth` are unanswered. Fails with the first failure of any
    // earlier WRITE, and sends nothing more after one.
    asio::awaitable<std::expected<void, SftpClientError>> write(std::uint64_t offset, std::string data);
    // Waits until the server answered every WRITE sent; their first failure.
    asio::awaitable<std::expected<void, SftpClientError>> flush();

private:
    std::shared_ptr<detail::WindowState> state_;
};

}  // namespace vorlinth_sftp::protocol
