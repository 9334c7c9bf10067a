#include "jump_link.hpp"

#include <sys/socket.h>
#include <unistd.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <cerrno>

#include "../awaitable_tuple.hpp"
#include "../log.hpp"
#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_ssh/channels/relay.hpp"

namespace vorlinth_ssh::detail {
namespace {

// The relay's end of the socket pair. Its peer is the hop's own session, and
// that peer going away is the end of the hop's stream, however it went: a
// socket closed with input unread reads as reset, and writing to a closed one
// fails. Taken as errors, either would end the relay at once and cut off what
// the hop wrote last but the relay had not carried yet, often the hop's own
// disconnect (its server would then see the connection drop without a
// reason). So the reset reads as the end of the stream, and bytes for a hop
// that is gone are dropped while the hop's last bytes still go out.
class HopEnd final : public ByteChannel {
public:
    explicit HopEnd(asio::local::stream_protocol::socket socket) : socket_(std::move(socket)) {}

    asio::awaitable<std::expected<std::size_t, IoError>> read_some(std::span<std::byte> buffer) override {
        auto read = co_await socket_.read_some(buffer);
        if (!read && peer_gone(read.error())) co_return std::size_t{0};
        co_return read;
    }
    asio::awaitable<std::expected<void, IoError>> write_all(std::span<const std::byte> bytes) override {
        auto written = co_await socket_.write_all(bytes);
        if (!written && peer_gone(written.error())) co_return std::expected<void, IoError>{};
        co_return written;
    }
    void shutdown_write() override { socket_.shutdown_write(); }
    void close() override { socket_.close(); }
    // What the socket refuses to take directly is written as above.
    int socket_handle() override { return socket_.socket_handle(); }

private:
    static bool peer_gone(const IoError& error) {
        // asio's own error category: its codes do not compare equal to std::errc.
        return error.code == asio::error::connection_reset || error.code == asio::error::broken_pipe;
    }

    LocalByteChannel socket_;
};

asio::awaitable<void> relay(std::unique_ptr<SshChannel> channel, asio::local::stream_protocol::socket near,
                            CancellationToken stop, std::shared_ptr<std::atomic<bool>> finished) {
    HopEnd local(std::move(near));
    auto result = co_await relay_bytes(local, *channel, std::move(stop));
    if (result.error) logger()->debug("jump host relay ended: {}", result.error->message());
    channel->close();
    local.close();
    finished->store(true);
}

}  // namespace

std::expected<JumpLink::Started, SshError> JumpLink::start(asio::any_io_executor relay_executor,
                                                           asio::any_io_executor hop_executor,
                                                           std::unique_ptr<SshChannel> channel) {
    int fds[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
        return std::unexpected(SshError::io_failure(IoError::from_errno(errno)));
    }
    asio::local::stream_protocol::socket near(relay_executor);
    asio::local::stream_protocol::socket hop_end(hop_executor);
    vorlinth_domain::UniqueFd near_fd(fds[0]);
    vorlinth_domain::UniqueFd hop_fd(fds[1]);
    std::error_code near_error;
    std::error_code hop_error;
    // Each socket owns its descriptor once it took it.
    near.assign(asio::local::stream_protocol(), near_fd.get(), near_error);
    if (!near_error) static_cast<void>(near_fd.release());
    hop_end.assign(asio::local::stream_protocol(), hop_fd.get(), hop_error);
    if (!hop_error) static_cast<void>(hop_fd.release());
    if (near_error || hop_error) {
        return std::unexpected(SshError::io_failure(IoError::from_code(near_error ? near_error : hop_error)));
    }

    auto link = std::make_shared<JumpLink>();
    asio::co_spawn(relay_executor, relay(std::move(channel), std::move(near), link->stop_, link->finished_),
                   asio::detached);
    return Started{std::move(link), std::move(hop_end)};
}

asio::awaitable<void> JumpLink::drained_by(std::chrono::steady_clock::time_point until) const {
    asio::steady_timer timer(co_await asio::this_coro::executor);
    while (!finished() && std::chrono::steady_clock::now() < until) {
        timer.expires_after(std::chrono::milliseconds(5));
        co_await timer.async_wait(as_tuple);
    }
}

}  // namespace vorlinth_ssh::detail
