/*
 * Connects a terminal session to the process's standard streams. Input goes through a descriptor
 * the object owns, so asynchronous reads can run on it, while output is written synchronously and
 * mirrored into the optional transcript. Raw mode is a separate guard that the caller holds for as
 * long as it is needed.
 */
#include "run/console_terminal/console_streams.hpp"

#include <fcntl.h>
#include <poll.h>

#include <asio/redirect_error.hpp>
#include <asio/use_awaitable.hpp>
#include <cerrno>

namespace vorlinth_cli {

namespace {

using vorlinth_ssh::IoError;

// A terminal opened again is a file description of our own; anything else is
// copied and shares its mode with the caller's descriptor.
int own_descriptor(int fd, std::optional<int>& restore_flags) {
    // Opening through /proc gives a new file description with status flags of its own, so there is
    // nothing to restore. If the open fails, the copy below serves instead.
    if (::isatty(fd) == 1) {
        const std::string path = "/proc/self/fd/" + std::to_string(fd);
        const int reopened = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
        if (reopened >= 0) return reopened;
    }
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy >= 0) {
        const int flags = ::fcntl(copy, F_GETFL);
        // Saved before the descriptor reaches Asio, whose asynchronous reads switch it to
        // non-blocking mode.
        if (flags >= 0) restore_flags = flags;
    }
    return copy;
}

}  // namespace

ConsoleInput::ConsoleInput(const asio::any_io_executor& executor, int fd) : stream_(executor) {
    const int own = own_descriptor(fd, restore_flags_);
    // Leaves the stream closed; the failure then shows as EBADF at the first read.
    if (own < 0) return;
    std::error_code error;
    stream_.assign(own, error);
    // A failed assign does not take ownership, so the descriptor has to be closed here.
    if (error) ::close(own);
}

// The flags must go back while the descriptor is still open, since the stream member closes it
// right after this body. Setting them on the copy also resets the caller's descriptor, because
// both share one file description.
ConsoleInput::~ConsoleInput() {
    if (!stream_.is_open()) return;
    if (restore_flags_) ::fcntl(stream_.native_handle(), F_SETFL, *restore_flags_);
}

asio::awaitable<std::expected<std::size_t, IoError>> ConsoleInput::read_some(std::span<std::byte> buffer) {
    if (!stream_.is_open()) co_return std::unexpected(IoError::from_errno(EBADF));
    std::error_code error;
    const std::size_t length = co_await stream_.async_read_some(asio::buffer(buffer.data(), buffer.size()),
                                                                asio::redirect_error(asio::use_awaitable, error));
    // Asio reports the end of input as an error; the session expects a length of 0.
    if (error == asio::error::eof) co_return 0;
    if (error) co_return std::unexpected(IoError::from_code(error));
    co_return length;
}

asio::awaitable<std::expected<std::size_t, IoError>> RecordingStdout::write_some(std::span<const std::byte> bytes) {
    if (bytes.empty()) co_return 0;
    for (;;) {
        const auto written = ::write(fd_, bytes.data(), bytes.size());
        if (written > 0) {
            // Only the accepted part is recorded. If 4 of 10 bytes are written, 4 are appended and
            // 4 returned; when the caller offers the other 6 again, nothing is recorded twice.
            if (transcript_) transcript_->append(bytes.first(static_cast<std::size_t>(written)));
            co_return static_cast<std::size_t>(written);
        }
        if (written == 0) co_return 0;
        if (errno == EINTR) continue;
        // A standard output that another program left non-blocking.
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // Waits without a time limit and blocks the thread. The result of poll is not needed,
            // as the next write shows whether the output is ready or has failed.
            pollfd ready{fd_, POLLOUT, 0};
            ::poll(&ready, 1, -1);
            continue;
        }
        co_return std::unexpected(IoError::from_errno(errno));
    }
}

// The mode lasts as long as the returned guard, so the caller has to keep it for the whole
// session.
std::expected<posix::TerminalModeGuard, std::string> enter_raw_console() {
    auto guard = posix::TerminalModeGuard::apply(STDIN_FILENO, posix::make_raw);
    if (!guard) return std::unexpected("cannot switch the console to raw mode: " + guard.error());
    return guard;
}

}  // namespace vorlinth_cli
