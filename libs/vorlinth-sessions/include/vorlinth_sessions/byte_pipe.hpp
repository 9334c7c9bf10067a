#pragma once

#include <asio/awaitable.hpp>
#include <cstddef>
#include <expected>
#include <memory>
#include <span>
#include <utility>

#include "vorlinth_ssh/channels/terminal_io.hpp"
#include "vorlinth_ssh/io_error.hpp"

namespace vorlinth_sessions {

inline constexpr std::size_t kBytePipeCapacity = 65536;

namespace detail {
struct PipeDirection;
}

// One end of an in-memory byte pipe: it reads what the other end writes and
// writes what the other end reads, with a buffer of its own in each
// direction. A write into a full direction waits until the reader takes
// bytes; once the other end is gone, reads give the end of the stream (after
// what is still buffered) and writes fail with a broken pipe. Reads and
// writes honour the task's terminal cancellation, so the end serves as a
// terminal's input (the transport side) or as the input pump's writer.
class BytePipeEnd final : public vorlinth_ssh::TerminalInput, public vorlinth_ssh::TerminalOutput {
public:
    BytePipeEnd(std::shared_ptr<detail::PipeDirection> incoming, std::shared_ptr<detail::PipeDirection> outgoing)
        : incoming_(std::move(incoming)), outgoing_(std::move(outgoing)) {}
    ~BytePipeEnd() override;
    BytePipeEnd(const BytePipeEnd&) = delete;
    BytePipeEnd& operator=(const BytePipeEnd&) = delete;

    asio::awaitable<std::expected<std::size_t, vorlinth_ssh::IoError>> read_some(std::span<std::byte> buffer) override;
    asio::awaitable<std::expected<std::size_t, vorlinth_ssh::IoError>> write_some(
        std::span<const std::byte> bytes) override;

private:
    std::shared_ptr<detail::PipeDirection> incoming_;
    std::shared_ptr<detail::PipeDirection> outgoing_;
};

// Two connected ends, each direction buffering `capacity` bytes.
std::pair<std::unique_ptr<BytePipeEnd>, std::unique_ptr<BytePipeEnd>> make_byte_pipe(
    std::size_t capacity = kBytePipeCapacity);

}  // namespace vorlinth_sessions
