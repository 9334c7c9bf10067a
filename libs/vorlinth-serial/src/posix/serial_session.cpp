#include "vorlinth_serial/serial_session.hpp"

#include <algorithm>
#include <array>
#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/posix/stream_descriptor.hpp>
#include <asio/post.hpp>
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
#include <optional>
#include <vector>

#include "vorlinth_local/terminal_output_writes.hpp"
#include "vorlinth_ssh/channels/relay_tasks.hpp"

namespace vorlinth_serial {
namespace {

using Outcome = std::expected<void, SerialError>;
using Opened = std::expected<vorlinth_domain::UniqueFd, SerialError>;
using asio::posix::stream_descriptor;

constexpr std::size_t kChunkBytes = 16384;

// Decides the opening race on the session's strand: the first of the
// opener's result, the time-out and the cancellation wins. A port that
// opens after the race was lost is closed again.
struct OpenRace {
    explicit OpenRace(const asio::any_io_executor& executor) : wake(executor), limit(executor) {}

    asio::steady_timer wake;
    asio::steady_timer limit;
    std::optional<Opened> result;

    void settle(Opened opened) {
        if (result) return;
        result = std::move(opened);
        limit.cancel();
        wake.cancel();
    }
};

asio::awaitable<Opened> open_port(const SerialSettings& settings, asio::any_io_executor blocking,
                                  vorlinth_ssh::CancellationToken cancel, SerialPortOpener opener) {
    auto executor = co_await asio::this_coro::executor;
    auto race = std::make_shared<OpenRace>(executor);
    asio::post(blocking, [race, settings, opener = std::move(opener), executor]() mutable {
        Opened opened = std::unexpected(SerialError::worker("the opening task ended without a result"));
        try {
            auto port = opener(settings);
            if (port) {
                opened = std::move(*port);
            } else {
                opened = std::unexpected(SerialError::port(std::move(port).error()));
            }
        } catch (...) {
            opened =
                std::unexpected(SerialError::worker(vorlinth_local::describe_task_failure(std::current_exception())));
        }
        asio::post(executor, [race, opened = std::move(opened)]() mutable { race->settle(std::move(opened)); });
    });
    race->limit.expires_after(std::chrono::milliseconds(settings.open_timeout_ms));
    race->limit.async_wait([race](std::error_code error) {
        if (!error) race->settle(std::unexpected(SerialError::timeout()));
    });
    auto registration = cancel.on_cancel([race, executor] {
        asio::post(executor, [race] { race->settle(std::unexpected(SerialError::cancelled())); });
    });
    while (!race->result) {
        std::error_code ignored;
        race->wake.expires_at(asio::steady_timer::time_point::max());
        co_await race->wake.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
    }
    co_return std::move(*race->result);
}

// Shared by the two directions of a running session; touched on its strand.
struct RelayState : vorlinth_ssh::RelayTasks<Outcome> {
    using RelayTasks::RelayTasks;
};

asio::awaitable<void> port_to_output(std::shared_ptr<RelayState> state, stream_descriptor& port,
                                     vorlinth_ssh::TerminalOutput& output) {
    std::vector<std::byte> buffer(kChunkBytes);
    while (!state->outcome) {
        std::error_code error;
        const std::size_t length = co_await port.async_read_some(asio::buffer(buffer.data(), buffer.size()),
                                                                 asio::redirect_error(asio::use_awaitable, error));
        if (state->outcome) co_return;
        // The end of the port's data ends the session normally: a device that
        // reports end of file, or a pseudo terminal whose far end closed, which
        // Linux reports as EIO or as end of file depending on timing.
        if (error == asio::error::eof || error == asio::error_code(EIO, asio::error::get_system_category()) ||
            (!error && length == 0)) {
            state->end({});
            co_return;
        }
        if (error) {
            state->end(std::unexpected(SerialError::io(IoError::from_code(error))));
            co_return;
        }
        auto written =
            co_await vorlinth_local::write_terminal_output(output, std::span<const std::byte>(buffer.data(), length));
        if (state->outcome) co_return;
        if (!written) {
            state->end(std::unexpected(SerialError::io(written.error())));
            co_return;
        }
    }
}

asio::awaitable<void> input_to_port(std::shared_ptr<RelayState> state, stream_descriptor& port,
                                    vorlinth_ssh::TerminalInput& input, vorlinth_ssh::CancellationToken cancel) {
    std::vector<std::byte> buffer(kChunkBytes, std::byte{0});
    while (!state->outcome) {
        auto read = co_await input.read_some(std::span<std::byte>(buffer));
        if (state->outcome) co_return;
        if (!read) {
            state->end(std::unexpected(SerialError::io(read.error())));
            co_return;
        }
        const std::size_t length = std::min(*read, buffer.size());
        // No more keyboard input: the port's data still comes.
        if (length == 0) co_return;
        const auto chunk = std::span<const std::byte>(buffer.data(), length);
        if (std::find(chunk.begin(), chunk.end(), kSerialEscapeByte) != chunk.end()) {
            // The owner's cancellation came first: closing is what it asked for.
            state->end(cancel.is_cancelled() ? Outcome() : Outcome(std::unexpected(SerialError::cancelled())));
            co_return;
        }
        std::error_code error;
        co_await asio::async_write(port, asio::buffer(chunk.data(), chunk.size()),
                                   asio::redirect_error(asio::use_awaitable, error));
        if (state->outcome) co_return;
        if (error) {
            state->end(std::unexpected(SerialError::io(IoError::from_code(error))));
            co_return;
        }
    }
}

asio::awaitable<Outcome> relay(vorlinth_domain::UniqueFd opened, vorlinth_ssh::TerminalInput& input,
                               vorlinth_ssh::TerminalOutput& output, vorlinth_ssh::CancellationToken cancel) {
    auto executor = co_await asio::this_coro::executor;
    stream_descriptor port(executor, opened.release());
    auto state = std::make_shared<RelayState>(executor);
    std::array<asio::cancellation_signal, 2> signals;
    auto finished = [state](std::exception_ptr failure) {
        --state->running;
        if (failure)
            state->end(std::unexpected(
                SerialError::io(IoError::custom(std::errc::io_error, vorlinth_local::describe_task_failure(failure)))));
        state->wake.cancel();
    };
    state->running = 2;
    asio::co_spawn(executor, port_to_output(state, port, output),
                   asio::bind_cancellation_slot(signals[0].slot(), finished));
    asio::co_spawn(executor, input_to_port(state, port, input, cancel),
                   asio::bind_cancellation_slot(signals[1].slot(), finished));
    auto registration = cancel.on_cancel([state, executor] {
        asio::post(executor, [state] { state->end(std::unexpected(SerialError::cancelled())); });
    });

    while (!state->outcome)
        co_await state->sleep();
    registration = {};
    for (auto& signal : signals)
        signal.emit(asio::cancellation_type::terminal);
    port.cancel();
    while (state->running > 0)
        co_await state->sleep();
    co_return std::move(*state->outcome);
}

asio::awaitable<Opened> checked_open(SerialSettings settings, asio::any_io_executor blocking,
                                     vorlinth_ssh::CancellationToken cancel, SerialPortOpener opener) {
    if (!serial_settings_valid(settings))
        co_return std::unexpected(SerialError::invalid_settings(std::string(kSerialSettingsOutOfBounds)));
    co_return co_await open_port(settings, std::move(blocking), std::move(cancel), std::move(opener));
}

asio::awaitable<Outcome> run_session(SerialSettings settings, asio::any_io_executor blocking,
                                     vorlinth_ssh::TerminalInput& input, vorlinth_ssh::TerminalOutput& output,
                                     vorlinth_ssh::CancellationToken cancel, SerialPortOpener opener) {
    auto opened = co_await checked_open(std::move(settings), std::move(blocking), cancel, std::move(opener));
    if (!opened) co_return std::unexpected(std::move(opened).error());
    co_return co_await relay(std::move(*opened), input, output, std::move(cancel));
}

}  // namespace

asio::awaitable<std::expected<void, SerialError>> run_serial_session(
    SerialSettings settings, asio::any_io_executor blocking, vorlinth_ssh::TerminalInput& input,
    vorlinth_ssh::TerminalOutput& output, vorlinth_ssh::CancellationToken cancel, SerialPortOpener opener) {
    auto strand = asio::make_strand(co_await asio::this_coro::executor);
    co_return co_await asio::co_spawn(
        strand,
        run_session(std::move(settings), std::move(blocking), input, output, std::move(cancel), std::move(opener)),
        asio::use_awaitable);
}

asio::awaitable<std::expected<vorlinth_domain::UniqueFd, SerialError>> open_serial_session_port(
    SerialSettings settings, asio::any_io_executor blocking, vorlinth_ssh::CancellationToken cancel,
    SerialPortOpener opener) {
    auto strand = asio::make_strand(co_await asio::this_coro::executor);
    co_return co_await asio::co_spawn(
        strand, checked_open(std::move(settings), std::move(blocking), std::move(cancel), std::move(opener)),
        asio::use_awaitable);
}

asio::awaitable<std::expected<void, SerialError>> relay_serial_session(vorlinth_domain::UniqueFd port,
                                                                       vorlinth_ssh::TerminalInput& input,
                                                                       vorlinth_ssh::TerminalOutput& output,
                                                                       vorlinth_ssh::CancellationToken cancel) {
    auto strand = asio::make_strand(co_await asio::this_coro::executor);
    co_return co_await asio::co_spawn(strand, relay(std::move(port), input, output, std::move(cancel)),
                                      asio::use_awaitable);
}

}  // namespace vorlinth_serial
