#include "vorlinth_local/local_session.hpp"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/posix/stream_descriptor.hpp>
#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>
#include <cerrno>
#include <chrono>
#include <exception>
#include <memory>
#include <span>
#include <vector>

#include "vorlinth_local/terminal_output_writes.hpp"
#include "vorlinth_ssh/channels/relay_tasks.hpp"

namespace vorlinth_local {
namespace {

using Outcome = std::expected<std::uint32_t, LocalTerminalError>;
using Clock = std::chrono::steady_clock;
using asio::posix::stream_descriptor;
using Kind = LocalTerminalError::Kind;

// After the shell's exit, its last output may still be on the way.
constexpr auto kDrainTime = std::chrono::seconds(1);
// How long a shell that was killed gets to be reaped before the session
// returns without it (the waiter still reaps it later).
constexpr auto kChildJoinTime = std::chrono::seconds(1);

// Shared by the session and its tasks; touched only on the session's strand.
struct SessionState : vorlinth_ssh::RelayTasks<Outcome> {
    using RelayTasks::RelayTasks;

    bool child_exited = false;
    bool output_open = true;
    // Set once the output pump is being stopped; whatever it meets after
    // that is the stop itself.
    bool stopping = false;
    // A failed write of the shell's output also replaces an exit code while
    // the last output drains.
    void output_failed(IoError error) {
        if (stopping) return;
        if (!outcome || outcome->has_value()) outcome = std::unexpected(LocalTerminalError::io(std::move(error)));
        wake.cancel();
    }
    void notify() { wake.cancel(); }
};

// Waits (on the strand) until `done` holds or the deadline passes.
template <class Done>
asio::awaitable<void> wait_until(SessionState& state, Done done, Clock::time_point deadline) {
    while (!done() && Clock::now() < deadline) {
        std::error_code ignored;
        state.wake.expires_at(deadline);
        co_await state.wake.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
    }
}

asio::awaitable<void> wait_for_child(std::shared_ptr<SessionState> state, std::shared_ptr<LocalChild> child,
                                     int exit_watch) {
    stream_descriptor watch(co_await asio::this_coro::executor, exit_watch);
    while (true) {
        std::error_code error;
        co_await watch.async_wait(stream_descriptor::wait_read, asio::redirect_error(asio::use_awaitable, error));
        if (error) {
            state->end(std::unexpected(LocalTerminalError::pty("child wait task failed: " + error.message())));
            co_return;
        }
        auto exited = child->try_wait();
        if (!exited) {
            state->end(std::unexpected(LocalTerminalError::io(exited.error())));
            co_return;
        }
        if (*exited) {
            state->child_exited = true;
            state->end(**exited);
            co_return;
        }
    }
}

// What one pass over the descriptor found.
struct WaitingOutput {
    std::size_t taken = 0;
    bool drained = false;  // the descriptor had nothing more to give now
    bool ended = false;    // the end, or a failure: no process holds the slave side
};

// Reads what the descriptor holds into `room`, without waiting (the
// descriptor is non-blocking), until the room is full or nothing waits.
WaitingOutput read_waiting_output(int descriptor, std::span<std::byte> room) {
    WaitingOutput found;
    while (found.taken < room.size()) {
        const ssize_t got = ::read(descriptor, room.data() + found.taken, room.size() - found.taken);
        if (got > 0) {
            found.taken += static_cast<std::size_t>(got);
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                found.drained = true;
            } else {
                found.ended = true;
            }
            break;
        }
    }
    return found;
}

// One batch: everything the descriptor holds, handed on in pieces of at most
// the buffer's size. A batch always ends on a read that found nothing (or
// the end): the reactor's readiness is edge-triggered, and only a read that
// drained the descriptor makes sure the next output wakes the reader.
asio::awaitable<std::expected<WaitingOutput, IoError>> hand_over_batch(stream_descriptor& reader,
                                                                      std::span<std::byte> buffer,
                                                                      std::size_t first,
                                                                      vorlinth_ssh::TerminalOutput& output) {
    WaitingOutput batch;
    std::size_t length = first;
    while (true) {
        const WaitingOutput found = read_waiting_output(reader.native_handle(), buffer.subspan(length));
        length += found.taken;
        batch.taken += found.taken;
        if (length > 0 && (length == buffer.size() || found.drained || found.ended)) {
            auto written = co_await write_terminal_output(output, buffer.first(length));
            if (!written) co_return std::unexpected(written.error());
            length = 0;
        }
        if (found.drained || found.ended) {
            batch.drained = found.drained;
            batch.ended = found.ended;
            co_return batch;
        }
    }
}

asio::awaitable<void> pump_output(std::shared_ptr<SessionState> state, stream_descriptor& reader,
                                  vorlinth_ssh::TerminalOutput& output) {
    std::vector<std::byte> buffer(kLocalSessionOutputBytes);
    std::error_code mode_error;
    // Asio reads through the reactor either way; the reads of a batch must
    // not block.
    reader.non_blocking(true, mode_error);
    if (mode_error) {
        state->output_failed(IoError::from_code(mode_error));
        co_return;
    }
    const auto output_ended = [&state] {
        state->output_open = false;
        state->notify();
    };
    while (true) {
        // A batch ends on a read that found nothing: the reactor is waited
        // for only then.
        std::error_code error;
        const std::size_t first = co_await reader.async_read_some(asio::buffer(buffer.data(), buffer.size()),
                                                                  asio::redirect_error(asio::use_awaitable, error));
        if (state->stopping) co_return;
        // Once no process holds the terminal's slave side any more, a read
        // fails with EIO: that is the end of the output.
        if (error || first == 0) co_return output_ended();
        auto batch = co_await hand_over_batch(reader, buffer, first, output);
        if (state->stopping) co_return;
        if (!batch) co_return state->output_failed(batch.error());
        if (batch->ended) co_return output_ended();
    }
}

// Closing a descriptor of the master does not close the shell's input: the
// line discipline's end-of-file character does, as a typed Ctrl+D would.
asio::awaitable<void> close_shell_input(stream_descriptor& writer, int master) {
    termios modes{};
    if (::tcgetattr(master, &modes) != 0 || modes.c_cc[VEOF] == _POSIX_VDISABLE) co_return;
    const std::array<unsigned char, 1> end_of_file{modes.c_cc[VEOF]};
    std::error_code ignored;
    co_await asio::async_write(writer, asio::buffer(end_of_file), asio::redirect_error(asio::use_awaitable, ignored));
}

asio::awaitable<void> pump_input(std::shared_ptr<SessionState> state, stream_descriptor& writer,
                                 vorlinth_ssh::TerminalInput& input, int master) {
    // One buffer for the whole session, zeroed so no stale memory is ever sent.
    std::vector<std::byte> buffer(kLocalSessionChunkBytes, std::byte{0});
    bool writer_broken = false;
    while (true) {
        auto read = co_await input.read_some(std::span<std::byte>(buffer));
        if (state->outcome) co_return;
        if (!read) {
            state->end(std::unexpected(LocalTerminalError::io(read.error())));
            co_return;
        }
        const std::size_t length = std::min(*read, buffer.size());
        if (length == 0) {
            if (!writer_broken) co_await close_shell_input(writer, master);
            co_return;
        }
        // A write that failed closed the way into the shell; the input that
        // follows has nowhere to go.
        if (writer_broken) {
            state->end(std::unexpected(LocalTerminalError::pty("PTY input channel closed")));
            co_return;
        }
        std::error_code error;
        co_await asio::async_write(writer, asio::buffer(buffer.data(), length),
                                   asio::redirect_error(asio::use_awaitable, error));
        if (state->outcome) co_return;
        if (error) writer_broken = true;
    }
}

asio::awaitable<void> pump_sizes(std::shared_ptr<SessionState> state, vorlinth_ssh::TerminalSizeReceiver& sizes,
                                 const vorlinth_domain::UniqueFd& master, vorlinth_ssh::CancellationToken stop) {
    while (true) {
        auto size = co_await sizes.changed(stop);
        // No size source any more: the terminal keeps its last size.
        if (!size || state->outcome) co_return;
        auto columns = validate_local_dimension(size->columns);
        auto rows = columns ? validate_local_dimension(size->rows) : columns;
        if (!columns || !rows) {
            state->end(std::unexpected(columns ? rows.error() : columns.error()));
            co_return;
        }
        if (auto resized = resize_local_pty(master, *columns, *rows); !resized) {
            state->end(std::unexpected(resized.error()));
            co_return;
        }
    }
}

asio::awaitable<Outcome> run_session(SpawnedLocalShell shell, vorlinth_ssh::TerminalInput& input,
                                     vorlinth_ssh::TerminalOutput& output, vorlinth_ssh::TerminalSizeReceiver& sizes,
                                     vorlinth_ssh::CancellationToken cancel) {
    if (!shell.reader.valid()) co_return std::unexpected(LocalTerminalError::pty("PTY reader was already taken"));
    if (!shell.writer.valid()) co_return std::unexpected(LocalTerminalError::pty("PTY writer was already taken"));
    if (!shell.child) co_return std::unexpected(LocalTerminalError::pty("PTY child was already started"));

    auto executor = co_await asio::this_coro::executor;
    auto child = std::make_shared<LocalChild>(std::move(*shell.child));
    shell.child.reset();
    const int exit_watch = ::fcntl(child->pidfd(), F_DUPFD_CLOEXEC, 0);
    if (exit_watch < 0) co_return std::unexpected(LocalTerminalError::io(IoError::last_os_error()));
    stream_descriptor reader(executor, shell.reader.release());
    stream_descriptor writer(executor, shell.writer.release());
    auto state = std::make_shared<SessionState>(executor);
    vorlinth_ssh::CancellationToken stop;

    // The waiter is left running when the session returns before the shell
    // was reaped: it reaps it when it ends.
    asio::co_spawn(executor, wait_for_child(state, child, exit_watch), [state](std::exception_ptr failure) {
        if (failure)
            state->end(
                std::unexpected(LocalTerminalError::pty("child wait task failed: " + describe_task_failure(failure))));
    });
    std::array<asio::cancellation_signal, 3> signals;  // output, input, sizes
    auto finished = [state](std::exception_ptr failure) {
        --state->running;
        if (failure && !state->outcome)
            state->end(std::unexpected(
                LocalTerminalError::io(IoError::custom(std::errc::io_error, describe_task_failure(failure)))));
        state->notify();
    };
    state->running = 3;
    asio::co_spawn(executor, pump_output(state, reader, output),
                   asio::bind_cancellation_slot(signals[0].slot(), finished));
    asio::co_spawn(executor, pump_input(state, writer, input, shell.master.get()),
                   asio::bind_cancellation_slot(signals[1].slot(), finished));
    asio::co_spawn(executor, pump_sizes(state, sizes, shell.master, stop),
                   asio::bind_cancellation_slot(signals[2].slot(), finished));

    // The token may fire on any thread; the state lives on the strand.
    auto registration = cancel.on_cancel([state, executor] {
        asio::post(executor, [state] { state->end(std::unexpected(LocalTerminalError::of(Kind::Cancelled))); });
    });

    co_await wait_until(
        *state, [&] { return state->outcome.has_value(); }, Clock::time_point::max());
    registration = {};

    // Input and sizes have nothing more to do.
    stop.cancel();
    signals[1].emit(asio::cancellation_type::terminal);
    signals[2].emit(asio::cancellation_type::terminal);
    writer.cancel();

    if (state->outcome->has_value()) {
        const auto deadline = Clock::now() + kDrainTime;
        co_await wait_until(
            *state, [&] { return !state->output_open || !state->outcome->has_value(); }, deadline);
    }
    if (!state->outcome->has_value()) {
        if (shell.stop_grace.count() > 0 && !state->child_exited) {
            // Asked first, a program can end in order (mosh-client tells its
            // server); its last output still reaches the console meanwhile.
            child->signal_groups(shell.master.get(), SIGTERM);
            const auto deadline = Clock::now() + shell.stop_grace;
            co_await wait_until(
                *state, [&] { return state->child_exited; }, deadline);
        }
        child->kill_groups(shell.master.get());
    }

    state->stopping = true;
    signals[0].emit(asio::cancellation_type::terminal);
    reader.cancel();
    co_await wait_until(
        *state, [&] { return state->running == 0; }, Clock::time_point::max());

    if (!state->child_exited) {
        const auto deadline = Clock::now() + kChildJoinTime;
        co_await wait_until(
            *state, [&] { return state->child_exited; }, deadline);
    }
    co_return std::move(*state->outcome);
}

}  // namespace

asio::awaitable<std::expected<std::uint32_t, LocalTerminalError>> run_local_session(
    SpawnedLocalShell shell, vorlinth_ssh::TerminalInput& input, vorlinth_ssh::TerminalOutput& output,
    vorlinth_ssh::TerminalSizeReceiver& sizes, vorlinth_ssh::CancellationToken cancel) {
    auto strand = asio::make_strand(co_await asio::this_coro::executor);
    co_return co_await asio::co_spawn(strand, run_session(std::move(shell), input, output, sizes, std::move(cancel)),
                                      asio::use_awaitable);
}

}  // namespace vorlinth_local
