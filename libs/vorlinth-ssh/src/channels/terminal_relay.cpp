#include "terminal_relay.hpp"

#include <algorithm>
#include <array>
#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <exception>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "vorlinth_ssh/channels/relay_tasks.hpp"
#include "vorlinth_ssh/channels/terminal_channel.hpp"

namespace vorlinth_ssh::detail {
namespace {

using Outcome = std::expected<RelayEnd, SshError>;

// Shared by the relay and its tasks; touched only on the relay's strand.
struct RelayState : RelayTasks<Outcome> {
    using RelayTasks::RelayTasks;
};

IoError describe_exception(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return IoError::custom(std::errc::io_error, error.what());
    } catch (...) {
        return IoError::custom(std::errc::io_error, "unknown failure");
    }
}

asio::awaitable<void> pump_input(std::shared_ptr<RelayState> state, SshChannel& channel, TerminalInput& input,
                                 bool escape_disabled) {
    // One buffer for the whole session, zeroed so no stale memory is ever sent.
    std::vector<std::byte> buffer(terminal_input_chunk, std::byte{0});
    while (!state->outcome) {
        auto read = co_await input.read_some(std::span<std::byte>(buffer));
        if (state->outcome) co_return;
        if (!read) {
            state->end(std::unexpected(SshError::io_failure(read.error())));
            co_return;
        }
        const std::size_t length = std::min(*read, buffer.size());
        if (length == 0) {
            // The remote side keeps printing until it closes the channel.
            channel.shutdown_write();
            co_return;
        }
        const std::span<const std::byte> chunk(buffer.data(), length);
        if (contains_escape_byte(escape_disabled, chunk)) {
            channel.close();
            state->end(std::unexpected(SshError::of(SshErrorKind::Cancelled)));
            co_return;
        }
        auto sent = co_await channel.write_all(chunk);
        // A channel that can no longer be written has closed or failed; its
        // reading side reports which, so the outcome is decided there.
        if (!sent) co_return;
    }
}

// The terminal's writer as the taker of the channel's output: what it takes
// at once goes to it on the session's thread, without waking the relay.
class OutputAtOnce final : public ChunkTaker {
public:
    explicit OutputAtOnce(TerminalOutput& output) : output_(output) {}
    // Standard error of any type code goes the same way as standard output.
    std::size_t take(bool, std::string_view bytes) override {
        return output_.write_at_once(std::as_bytes(std::span(bytes.data(), bytes.size())));
    }

private:
    TerminalOutput& output_;
};

asio::awaitable<void> pump_output(std::shared_ptr<RelayState> state, SshChannel& channel, TerminalOutput& output,
                                  CancellationToken stop) {
    // One chunk for the whole session: its buffer goes back to the channel.
    ChannelChunk chunk;
    OutputAtOnce at_once(output);
    while (!state->outcome) {
        auto got = co_await channel.read_chunk_into(chunk, stop, &at_once);
        if (state->outcome) co_return;
        if (!got) {
            state->end(RelayEnd{got.error()});
            co_return;
        }
        if (!*got) {
            state->end(RelayEnd{});
            co_return;
        }
        // Standard error of any type code goes the same way as standard output.
        auto rest = std::as_bytes(std::span<const char>(chunk.bytes));
        while (!rest.empty()) {
            auto written = co_await output.write_some(rest);
            if (state->outcome) co_return;
            if (!written) {
                state->end(std::unexpected(SshError::io_failure(written.error())));
                co_return;
            }
            if (*written == 0) {
                state->end(std::unexpected(
                    SshError::io_failure(IoError::custom(std::errc::io_error, "the terminal output took no bytes"))));
                co_return;
            }
            rest = rest.subspan(std::min(*written, rest.size()));
        }
    }
}

asio::awaitable<void> pump_resize(std::shared_ptr<RelayState> state, SshChannel& channel, TerminalSizeReceiver& resize,
                                  CancellationToken stop) {
    while (!state->outcome) {
        auto size = co_await resize.changed(stop);
        // No size source any more: the session simply keeps its last size.
        if (!size || state->outcome) co_return;
        channel.window_change(size->columns, size->rows);
    }
}

asio::awaitable<Outcome> run_relay(SshChannel& channel, TerminalInput& input, TerminalOutput& output,
                                   TerminalSizeReceiver& resize, bool escape_disabled, CancellationToken cancel) {
    auto executor = co_await asio::this_coro::executor;
    auto state = std::make_shared<RelayState>(executor);
    CancellationToken stop;

    std::array<asio::cancellation_signal, 3> signals;
    auto finished = [state](std::exception_ptr failure) {
        --state->running;
        if (failure && !state->outcome) state->end(std::unexpected(SshError::io_failure(describe_exception(failure))));
        state->wake.cancel();
    };
    state->running = 3;
    asio::co_spawn(executor, pump_input(state, channel, input, escape_disabled),
                   asio::bind_cancellation_slot(signals[0].slot(), finished));
    asio::co_spawn(executor, pump_output(state, channel, output, stop),
                   asio::bind_cancellation_slot(signals[1].slot(), finished));
    asio::co_spawn(executor, pump_resize(state, channel, resize, stop),
                   asio::bind_cancellation_slot(signals[2].slot(), finished));

    // The token may fire on any thread; the relay's state lives on its strand.
    auto registration = cancel.on_cancel([state, executor] {
        asio::post(executor, [state] { state->end(std::unexpected(SshError::of(SshErrorKind::Cancelled))); });
    });

    while (!state->outcome)
        co_await state->sleep();

    // Wind the other tasks down. Closing the channel wakes a task waiting to
    // send or receive on it; the signals stop reads and writes in progress on
    // the caller's side.
    registration = {};
    stop.cancel();
    channel.close();
    for (auto& signal : signals)
        signal.emit(asio::cancellation_type::terminal);
    while (state->running > 0)
        co_await state->sleep();
    co_return std::move(*state->outcome);
}

}  // namespace

asio::awaitable<std::expected<RelayEnd, SshError>> relay_terminal(SshChannel& channel, TerminalInput& input,
                                                                  TerminalOutput& output, TerminalSizeReceiver& resize,
                                                                  bool escape_disabled, CancellationToken cancel) {
    auto strand = asio::make_strand(co_await asio::this_coro::executor);
    co_return co_await asio::co_spawn(strand, run_relay(channel, input, output, resize, escape_disabled, cancel),
                                      asio::use_awaitable);
}

}  // namespace vorlinth_ssh::detail
