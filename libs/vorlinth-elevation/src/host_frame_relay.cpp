#include "host_frame_relay.hpp"

#include <algorithm>
#include <asio/error.hpp>
#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <cstring>

namespace vorlinth_elevation::detail {

asio::awaitable<std::expected<std::size_t, IoError>> HelperFrameDispatch::read_some(std::span<std::byte> buffer) {
    while (taken_ == pending_.size()) {
        auto item = co_await read_helper_frame(socket_);
        // A read the session itself stopped: it is ending already. (asio's
        // codes have their own category, which std::errc does not match.)
        if (!item && item.error().code == asio::error::operation_aborted) co_return std::unexpected(item.error());
        if (!item || !*item) co_return co_await end_of_frames();
        auto& frame = **item;
        if (frame.is(HelperFrameKind::Input)) {
            pending_ = std::move(frame.payload);
            taken_ = 0;
        } else if (frame.is(HelperFrameKind::Resize)) {
            if (auto size = parse_terminal_size_prefix(frame.payload); size && sizes_)
                sizes_->send({size->first, size->second});
        }
    }
    const std::size_t length = std::min(buffer.size(), pending_.size() - taken_);
    std::memcpy(buffer.data(), pending_.data() + taken_, length);
    taken_ += length;
    co_return length;
}

asio::awaitable<std::expected<std::size_t, IoError>> HelperFrameDispatch::end_of_frames() {
    // The end of the input would only close the shell's input; the desktop
    // is gone, so the whole session ends.
    sizes_.reset();
    cancel_.cancel();
    asio::steady_timer never(co_await asio::this_coro::executor, asio::steady_timer::time_point::max());
    std::error_code error;
    co_await never.async_wait(asio::redirect_error(asio::use_awaitable, error));
    co_return std::unexpected(IoError::custom(std::errc::operation_canceled, "the desktop closed the connection"));
}

asio::awaitable<std::expected<std::size_t, IoError>> HelperOutputPump::write_some(std::span<const std::byte> bytes) {
    const auto frame = bytes.first(std::min(bytes.size(), kMaxOutputFramePayload));
    auto written = co_await write_helper_frame(socket_, HelperFrameKind::Output, frame);
    if (!written) co_return std::unexpected(written.error());
    co_return frame.size();
}

}  // namespace vorlinth_elevation::detail
