#include "vorlinth_sessions/byte_pipe.hpp"

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <vector>

#include "vorlinth_sessions/detail/wait_list.hpp"

namespace vorlinth_sessions {
namespace detail {

// One direction: a ring buffer between one writing and one reading end.
struct PipeDirection {
    explicit PipeDirection(std::size_t capacity) : ring(capacity) {}

    std::mutex mutex;
    WaitList waits;  // the reader waiting for bytes, or the writer for room
    std::vector<std::byte> ring;
    std::size_t start = 0;
    std::size_t size = 0;
    bool reader_alive = true;
    bool writer_alive = true;

    std::size_t take(std::span<std::byte> buffer) {
        const std::size_t count = std::min(size, buffer.size());
        for (std::size_t copied = 0; copied < count;) {
            const std::size_t run = std::min(count - copied, ring.size() - start);
            std::copy_n(ring.begin() + static_cast<std::ptrdiff_t>(start), run, buffer.begin() + copied);
            copied += run;
            start = (start + run) % ring.size();
        }
        size -= count;
        return count;
    }

    std::size_t put(std::span<const std::byte> bytes) {
        const std::size_t count = std::min(ring.size() - size, bytes.size());
        for (std::size_t copied = 0; copied < count;) {
            const std::size_t end = (start + size) % ring.size();
            const std::size_t run = std::min(count - copied, ring.size() - end);
            std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(copied), run,
                        ring.begin() + static_cast<std::ptrdiff_t>(end));
            copied += run;
            size += run;
        }
        return count;
    }
};

}  // namespace detail

namespace {

vorlinth_ssh::IoError cancelled() {
    return vorlinth_ssh::IoError::from_code(std::make_error_code(std::errc::operation_canceled));
}

}  // namespace

BytePipeEnd::~BytePipeEnd() {
    {
        detail::WakingLock lock(incoming_->mutex);
        incoming_->reader_alive = false;
        incoming_->waits.wake_all(lock);
    }
    detail::WakingLock lock(outgoing_->mutex);
    outgoing_->writer_alive = false;
    outgoing_->waits.wake_all(lock);
}

asio::awaitable<std::expected<std::size_t, vorlinth_ssh::IoError>> BytePipeEnd::read_some(std::span<std::byte> buffer) {
    if (buffer.empty()) co_return 0;
    auto pipe = incoming_;
    auto waiting = detail::WaitList::until<std::size_t>(
        pipe, pipe->mutex, pipe->waits, {},
        [raw = pipe.get(), buffer](detail::WakingLock& lock) -> std::optional<std::size_t> {
            if (raw->size > 0) {
                const std::size_t count = raw->take(buffer);
                raw->waits.wake_all(lock);
                return count;
            }
            if (!raw->writer_alive) return 0;
            return std::nullopt;
        });
    auto read = co_await std::move(waiting);
    if (!read) co_return std::unexpected(cancelled());
    co_return *read;
}

asio::awaitable<std::expected<std::size_t, vorlinth_ssh::IoError>> BytePipeEnd::write_some(
    std::span<const std::byte> bytes) {
    using Written = std::expected<std::size_t, vorlinth_ssh::IoError>;
    if (bytes.empty()) co_return 0;
    auto pipe = outgoing_;
    auto waiting = detail::WaitList::until<Written>(
        pipe, pipe->mutex, pipe->waits, {},
        [raw = pipe.get(), bytes](detail::WakingLock& lock) -> std::optional<Written> {
            if (!raw->reader_alive) return Written(std::unexpect, vorlinth_ssh::IoError::from_errno(EPIPE));
            if (raw->size == raw->ring.size()) return std::nullopt;
            const std::size_t count = raw->put(bytes);
            raw->waits.wake_all(lock);
            return Written(count);
        });
    auto written = co_await std::move(waiting);
    if (!written) co_return std::unexpected(cancelled());
    co_return std::move(*written);
}

std::pair<std::unique_ptr<BytePipeEnd>, std::unique_ptr<BytePipeEnd>> make_byte_pipe(std::size_t capacity) {
    if (capacity == 0) capacity = 1;
    auto forward = std::make_shared<detail::PipeDirection>(capacity);
    auto backward = std::make_shared<detail::PipeDirection>(capacity);
    return {std::make_unique<BytePipeEnd>(backward, forward), std::make_unique<BytePipeEnd>(forward, backward)};
}

}  // namespace vorlinth_sessions
