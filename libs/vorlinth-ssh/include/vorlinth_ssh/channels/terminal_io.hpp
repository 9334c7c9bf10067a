#pragma once

#include <asio/awaitable.hpp>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <utility>

#include "vorlinth_ssh/cancellation.hpp"
#include "vorlinth_ssh/io_error.hpp"

namespace vorlinth_ssh {

// A terminal's size in character cells.
struct TerminalSize {
    std::uint32_t columns = 0;
    std::uint32_t rows = 0;

    friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// Where a terminal's keystrokes and pasted text come from.
//
// The terminal stops a read in progress through the coroutine's per-operation
// cancellation slot (terminal cancellation) when the session ends for another
// reason, and waits for it to finish: a reader must honour that, as Asio's own
// stream operations do, or the session cannot end while it waits for input.
class TerminalInput {
public:
    virtual ~TerminalInput() = default;
    // Up to `buffer.size()` bytes; 0 at the end of the input.
    virtual asio::awaitable<std::expected<std::size_t, IoError>> read_some(std::span<std::byte> buffer) = 0;
};

// Where everything the remote side prints goes. A write may take only part of
// the bytes; the terminal writes the rest again. Taking none is a failure.
// Cancellation works as for `TerminalInput`.
class TerminalOutput {
public:
    virtual ~TerminalOutput() = default;
    virtual asio::awaitable<std::expected<std::size_t, IoError>> write_some(std::span<const std::byte> bytes) = 0;
    // Takes what it can of `bytes` now, without waiting, on the session's
    // thread (never while a write_some runs): the count taken, 0 for none. The
    // terminal writes what it leaves with write_some, which then waits or
    // fails as it would have. A writer that only waits takes none.
    virtual std::size_t write_at_once(std::span<const std::byte> bytes) {
        static_cast<void>(bytes);
        return 0;
    }
};

namespace detail {
struct SizeWatchState;
}

// The sending side of a terminal-size watch: the view sends each new size;
// only the latest one not yet taken is kept. Dropping it tells the receiver
// that no more sizes will come. Usable from any thread.
class TerminalSizeSender {
public:
    explicit TerminalSizeSender(std::shared_ptr<detail::SizeWatchState> state) : state_(std::move(state)) {}
    ~TerminalSizeSender();
    TerminalSizeSender(TerminalSizeSender&&) noexcept = default;
    TerminalSizeSender& operator=(TerminalSizeSender&& other) noexcept;
    TerminalSizeSender(const TerminalSizeSender&) = delete;
    TerminalSizeSender& operator=(const TerminalSizeSender&) = delete;

    void send(TerminalSize size) const;
    // Sends `size` only when it differs from the last size sent (or the
    // watch's first one), compared under the watch's lock; whether it went.
    bool publish(TerminalSize size) const;
    // False once the receiver is gone: nobody takes sizes any more.
    bool has_receiver() const { return state_ && state_.use_count() > 1; }

private:
    void hang_up();

    std::shared_ptr<detail::SizeWatchState> state_;
};

// The receiving side: waits for sizes newer than the last one it took.
class TerminalSizeReceiver {
public:
    explicit TerminalSizeReceiver(std::shared_ptr<detail::SizeWatchState> state);

    // The newest size, marked as taken.
    TerminalSize take();

    // The newest size not taken yet; none once the sender is gone and every
    // size was taken, or when `stop` fires first.
    asio::awaitable<std::optional<TerminalSize>> changed(CancellationToken stop);

private:
    std::shared_ptr<detail::SizeWatchState> state_;
    std::uint64_t seen_ = 0;
};

// A watch whose receiver starts with `initial` already taken.
std::pair<TerminalSizeSender, TerminalSizeReceiver> make_terminal_size_watch(TerminalSize initial);

}  // namespace vorlinth_ssh
