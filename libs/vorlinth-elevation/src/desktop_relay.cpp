#include "vorlinth_elevation/desktop_relay.hpp"

#include <array>
#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/post.hpp>
#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <memory>
#include <vector>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_local/terminal_output_writes.hpp"

namespace vorlinth_elevation {

namespace {

using Outcome = std::expected<std::uint32_t, ElevationError>;

// Wakes every task waiting on it; waits never re-arm the timer, so two
// waiters cannot wake each other in turn.
class Notifier {
public:
    explicit Notifier(const asio::any_io_executor& executor)
        : timer_(executor, asio::steady_timer::time_point::max()) {}
    asio::awaitable<void> wait() {
        std::error_code ignored;
        co_await timer_.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
    }
    void notify() { timer_.cancel(); }

private:
    asio::steady_timer timer_;
};

// Shared by the relay's tasks; touched only on its strand.
struct RelayState {
    explicit RelayState(const asio::any_io_executor& executor) : changed(executor) {}

    Notifier changed;
    std::optional<Outcome> outcome;
    int running = 0;
    bool writing = false;  // a frame is being written: frames never interleave

    void end(Outcome result) {
        if (!outcome) outcome = std::move(result);
        changed.notify();
    }
};

ElevationError protocol_failure(std::string_view detail) {
    return ElevationError::failed(elevated_host_error(detail));
}

// What ends the wait for Hello besides the frame itself. Its handlers run on
// the relay's strand and do nothing once the frame was read, so a late one
// cannot cancel the relay's later reads.
struct HelloWait {
    bool waiting = true;
    bool timed_out = false;
    bool cancelled = false;
};

asio::awaitable<std::expected<void, ElevationError>> await_hello(HelperSocket& socket, std::string_view token,
                                                                 std::chrono::milliseconds timeout,
                                                                 const vorlinth_ssh::CancellationToken& cancel) {
    auto executor = co_await asio::this_coro::executor;
    auto wait = std::make_shared<HelloWait>();
    asio::steady_timer limit(executor);
    limit.expires_after(timeout);
    limit.async_wait([&socket, wait](std::error_code error) {
        if (error || !wait->waiting) return;
        wait->timed_out = true;
        socket.cancel();
    });
    auto registration = cancel.on_cancel([&socket, wait, executor] {
        asio::post(executor, [&socket, wait] {
            if (!wait->waiting) return;
            wait->cancelled = true;
            socket.cancel();
        });
    });
    auto first = co_await read_helper_frame(socket);
    wait->waiting = false;
    limit.cancel();
    if (wait->cancelled) co_return std::unexpected(ElevationError::cancelled());
    if (!first && !wait->timed_out) co_return std::unexpected(ElevationError::io(first.error()));
    if (!first || !*first || !(*first)->is(HelperFrameKind::Hello) || !tokens_match((*first)->payload, token))
        co_return std::unexpected(protocol_failure("the host did not prove itself"));
    co_return std::expected<void, ElevationError>();
}

asio::awaitable<std::expected<void, IoError>> send_frame(RelayState& state, HelperSocket& socket, HelperFrameKind kind,
                                                         std::span<const std::byte> payload) {
    while (state.writing)
        co_await state.changed.wait();
    state.writing = true;
    auto written = co_await write_helper_frame(socket, kind, payload);
    state.writing = false;
    state.changed.notify();
    co_return written;
}

asio::awaitable<void> frames_in(std::shared_ptr<RelayState> state, HelperSocket& socket,
                                vorlinth_ssh::TerminalOutput& output) {
    while (!state->outcome) {
        auto item = co_await read_helper_frame(socket);
        if (state->outcome) co_return;
        if (!item) {
            state->end(std::unexpected(ElevationError::io(item.error())));
            co_return;
        }
        if (!*item) {
            state->end(std::unexpected(protocol_failure("the host closed the connection")));
            co_return;
        }
        const auto& frame = **item;
        if (frame.is(HelperFrameKind::Output) && !frame.payload.empty()) {
            auto written = co_await vorlinth_local::write_terminal_output(output, frame.payload);
            if (!written && !state->outcome) state->end(std::unexpected(ElevationError::io(written.error())));
        } else if (frame.is(HelperFrameKind::Exit)) {
            // A short Exit frame is damage, not a success.
            if (frame.payload.size() < 4) {
                state->end(std::unexpected(protocol_failure("bad exit")));
            } else {
                std::uint32_t code = 0;
                for (int i = 3; i >= 0; --i)
                    code = (code << 8) | std::to_integer<std::uint32_t>(frame.payload[static_cast<std::size_t>(i)]);
                state->end(code);
            }
        } else if (frame.is(HelperFrameKind::Error)) {
            state->end(std::unexpected(ElevationError::failed(vorlinth_domain::lossy_utf8(frame.payload))));
        }
    }
}

asio::awaitable<void> keyboard_out(std::shared_ptr<RelayState> state, HelperSocket& socket,
                                   vorlinth_ssh::TerminalInput& input) {
    // A large paste goes in several frames instead of one the helper refuses.
    std::vector<std::byte> buffer(kMaxInputFramePayload, std::byte{0});
    while (!state->outcome) {
        auto read = co_await input.read_some(std::span<std::byte>(buffer));
        if (state->outcome) co_return;
        if (!read) {
            state->end(std::unexpected(ElevationError::io(read.error())));
            co_return;
        }
        // No more keyboard input: the shell's output still comes.
        if (*read == 0) co_return;
        auto sent = co_await send_frame(*state, socket, HelperFrameKind::Input,
                                        std::span<const std::byte>(buffer.data(), std::min(*read, buffer.size())));
        if (!sent && !state->outcome) state->end(std::unexpected(ElevationError::io(sent.error())));
    }
}

asio::awaitable<void> sizes_out(std::shared_ptr<RelayState> state, HelperSocket& socket,
                                vorlinth_ssh::TerminalSizeReceiver& sizes, vorlinth_ssh::CancellationToken stop) {
    while (!state->outcome) {
        auto size = co_await sizes.changed(stop);
        if (!size || state->outcome) co_return;
        const auto payload =
            terminal_size_payload(clamp_terminal_dimension(size->columns), clamp_terminal_dimension(size->rows));
        auto sent = co_await send_frame(*state, socket, HelperFrameKind::Resize, payload);
        if (!sent && !state->outcome) state->end(std::unexpected(ElevationError::io(sent.error())));
    }
}

asio::awaitable<Outcome> relay(HelperSocket& socket, std::string_view token,
                               const vorlinth_local::LocalTerminalSpec& spec, vorlinth_ssh::TerminalSize size,
                               vorlinth_ssh::TerminalInput& input, vorlinth_ssh::TerminalOutput& output,
                               vorlinth_ssh::TerminalSizeReceiver& sizes, vorlinth_ssh::CancellationToken cancel,
                               std::chrono::milliseconds hello_timeout) {
    auto hello = co_await await_hello(socket, token, hello_timeout, cancel);
    if (!hello) co_return std::unexpected(hello.error());

    auto json = vorlinth_local::write_local_terminal_spec(spec);
    if (!json) co_return std::unexpected(protocol_failure("bad spec"));
    const auto prefix =
        terminal_size_payload(clamp_terminal_dimension(size.columns), clamp_terminal_dimension(size.rows));
    std::vector<std::byte> start(prefix.begin(), prefix.end());
    const auto json_bytes = text_bytes(*json);
    start.insert(start.end(), json_bytes.begin(), json_bytes.end());
    if (auto sent = co_await write_helper_frame(socket, HelperFrameKind::Start, start); !sent)
        co_return std::unexpected(ElevationError::io(sent.error()));

    auto executor = co_await asio::this_coro::executor;
    auto state = std::make_shared<RelayState>(executor);
    vorlinth_ssh::CancellationToken stop;
    std::array<asio::cancellation_signal, 3> signals;
    auto finished = [state](std::exception_ptr failure) {
        --state->running;
        if (failure)
            state->end(std::unexpected(ElevationError::failed(vorlinth_local::describe_task_failure(failure))));
        state->changed.notify();
    };
    state->running = 3;
    asio::co_spawn(executor, frames_in(state, socket, output),
                   asio::bind_cancellation_slot(signals[0].slot(), finished));
    asio::co_spawn(executor, keyboard_out(state, socket, input),
                   asio::bind_cancellation_slot(signals[1].slot(), finished));
    asio::co_spawn(executor, sizes_out(state, socket, sizes, stop),
                   asio::bind_cancellation_slot(signals[2].slot(), finished));
    auto registration = cancel.on_cancel([state, executor] {
        asio::post(executor, [state] { state->end(std::unexpected(ElevationError::cancelled())); });
    });

    while (!state->outcome)
        co_await state->changed.wait();
    registration = {};
    stop.cancel();
    for (auto& signal : signals)
        signal.emit(asio::cancellation_type::terminal);
    socket.cancel();
    while (state->running > 0)
        co_await state->changed.wait();
    co_return std::move(*state->outcome);
}

}  // namespace

bool tokens_match(std::span<const std::byte> received, std::string_view token) {
    if (received.size() != token.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < token.size(); ++i)
        difference |= std::to_integer<unsigned char>(received[i]) ^ static_cast<unsigned char>(token[i]);
    return difference == 0;
}

asio::awaitable<std::expected<std::uint32_t, ElevationError>> run_elevated_terminal(
    HelperSocket& socket, std::string_view token, const vorlinth_local::LocalTerminalSpec& spec,
    vorlinth_ssh::TerminalSize size, vorlinth_ssh::TerminalInput& input, vorlinth_ssh::TerminalOutput& output,
    vorlinth_ssh::TerminalSizeReceiver& sizes, vorlinth_ssh::CancellationToken cancel,
    std::chrono::milliseconds hello_timeout) {
    auto strand = asio::make_strand(co_await asio::this_coro::executor);
    co_return co_await asio::co_spawn(
        strand, relay(socket, token, spec, size, input, output, sizes, std::move(cancel), hello_timeout),
        asio::use_awaitable);
}

}  // namespace vorlinth_elevation
