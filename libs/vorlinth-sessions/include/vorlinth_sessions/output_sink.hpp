#pragma once

#include <algorithm>
#include <asio/awaitable.hpp>
#include <cstddef>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <system_error>
#include <utility>
#include <vector>

#include "vorlinth_sessions/gui_context.hpp"
#include "vorlinth_sessions/queue.hpp"
#include "vorlinth_sessions/semaphore.hpp"
#include "vorlinth_sessions/session_event.hpp"
#include "vorlinth_ssh/cancellation.hpp"
#include "vorlinth_ssh/channels/terminal_io.hpp"

namespace vorlinth_sessions {

inline constexpr std::size_t kOutputPermits = 256;
inline constexpr std::size_t kOutputChunkBytes = 16384;

// The worker's terminal output turned into paced events: each write sends
// at most 16 KiB as one event that carries one of the sink's 256 permits, so
// a GUI that stops taking events stops the worker's reads. A write waits
// while every permit is out. An event sent into an empty queue asks the GUI
// for a repaint; the events sent behind it before the GUI took it need none,
// since the GUI takes a session's events until none is left (or comes back
// at once when it stopped at its limits). A flood then wakes the GUI once a
// batch instead of once a piece.
// Failures, which end the worker's output: "terminal cancelled" (the
// session's token fired; connection aborted), "terminal queue closed" (the
// permits were closed; broken pipe), "terminal view closed" (the event
// receiver is gone; broken pipe).
//
// `Event` is the event type of the receiving view; `wrap` makes one event of
// a chunk and its permit.
template <class Event>
class PacedOutputSink final : public vorlinth_ssh::TerminalOutput {
public:
    using Wrap = Event (*)(std::vector<std::byte> bytes, Permit permit);

    PacedOutputSink(QueueSender<Event> events, std::shared_ptr<GuiContext> gui, vorlinth_ssh::CancellationToken cancel,
                    Wrap wrap)
        : events_(std::move(events)),
          gui_(std::move(gui)),
          permits_(kOutputPermits),
          cancel_(std::move(cancel)),
          wrap_(wrap) {}

    asio::awaitable<std::expected<std::size_t, vorlinth_ssh::IoError>> write_some(
        std::span<const std::byte> bytes) override {
        using vorlinth_ssh::IoError;
        if (bytes.empty()) co_return 0;
        if (cancel_.is_cancelled()) co_return std::unexpected(cancelled_error());
        auto permit = co_await permits_.acquire(cancel_);
        if (!permit) {
            switch (permit.error()) {
                case AcquireRefusal::Closed:
                    co_return std::unexpected(IoError::custom(std::errc::broken_pipe, "terminal queue closed"));
                case AcquireRefusal::Cancelled:
                    co_return std::unexpected(IoError::from_code(std::make_error_code(std::errc::operation_canceled)));
                default:
                    co_return std::unexpected(cancelled_error());
            }
        }
        const auto sent = send(bytes, std::move(*permit));
        if (!sent) co_return std::unexpected(IoError::custom(std::errc::broken_pipe, "terminal view closed"));
        co_return *sent;
    }

    // As many events as free permits allow, without waiting (an SSH
    // channel's output on its session's thread). A cancelled session or a
    // closed view takes nothing: write_some then says which.
    std::size_t write_at_once(std::span<const std::byte> bytes) override {
        std::size_t taken = 0;
        while (taken < bytes.size() && !cancel_.is_cancelled()) {
            auto permit = permits_.try_acquire();
            if (!permit) break;
            const auto sent = send(bytes.subspan(taken), std::move(*permit));
            if (!sent) break;
            taken += *sent;
        }
        return taken;
    }

    // The sink's permits (shared): what is out, and closing them.
    const Semaphore& permits() const { return permits_; }

private:
    // One event of the first 16 KiB (at most) of `bytes` with `permit`: the
    // count sent, none when the view is gone (the event and its permit are
    // dropped then).
    std::optional<std::size_t> send(std::span<const std::byte> bytes, Permit permit) {
        const std::size_t count = std::min(bytes.size(), kOutputChunkBytes);
        std::vector<std::byte> chunk(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
        const auto sent = events_.try_send_to_idle(wrap_(std::move(chunk), std::move(permit)));
        if (!sent) return std::nullopt;
        if (*sent && gui_) gui_->request_repaint();
        return count;
    }

    static vorlinth_ssh::IoError cancelled_error() {
        return vorlinth_ssh::IoError::custom(std::errc::connection_aborted, "terminal cancelled");
    }

    QueueSender<Event> events_;
    std::shared_ptr<GuiContext> gui_;
    Semaphore permits_;
    vorlinth_ssh::CancellationToken cancel_;
    Wrap wrap_;
};

using TerminalOutputSink = PacedOutputSink<SessionEvent>;

// The sink of the SSH, local and elevated workers: PacedOutput events into
// the session's event channel. Sends nothing yet.
std::unique_ptr<TerminalOutputSink> new_terminal_output_sink(SessionEventSender events, std::shared_ptr<GuiContext> gui,
                                                             vorlinth_ssh::CancellationToken cancel);

}  // namespace vorlinth_sessions
