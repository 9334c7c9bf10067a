#include "vorlinth_telnet/telnet_session.hpp"

#include <algorithm>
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
#include <asio/write.hpp>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "vorlinth_local/terminal_output_writes.hpp"
#include "vorlinth_telnet/telnet_negotiator.hpp"

namespace vorlinth_telnet {
namespace {

using asio::ip::tcp;
using Outcome = std::expected<void, TelnetError>;
using vorlinth_ssh::TerminalSize;

constexpr std::size_t kBufferBytes = 16384;

// Shared by the session's tasks, touched only on its strand. The socket has
// one writer at a time, so that a NAWS message or a negotiation reply never
// lands inside a run of typed bytes.
struct SessionState {
    SessionState(tcp::socket stream, const asio::any_io_executor& executor, std::string type, TerminalSize size)
        : socket(std::move(stream)),
          wake(executor),
          write_turn(executor),
          terminal_type(std::move(type)),
          columns(static_cast<std::uint16_t>(size.columns)),
          rows(static_cast<std::uint16_t>(size.rows)) {}

    tcp::socket socket;
    asio::steady_timer wake;
    asio::steady_timer write_turn;
    bool writing = false;
    std::string terminal_type;
    std::uint16_t columns;
    std::uint16_t rows;
    TelnetNegotiator negotiator;
    std::optional<Outcome> outcome;
    int running = 0;
    vorlinth_ssh::CancellationToken stop_sizes;

    void end(Outcome result) {
        if (!outcome) outcome = std::move(result);
        wake.cancel();
        write_turn.cancel();
    }
};

Outcome network_failure(std::error_code error) {
    return std::unexpected(TelnetError::network(IoError::from_code(error)));
}

// Waits for the socket's write turn; false when the session ended meanwhile.
asio::awaitable<bool> take_write_turn(SessionState& state) {
    while (state.writing && !state.outcome) {
        std::error_code ignored;
        state.write_turn.expires_at(asio::steady_timer::time_point::max());
        co_await state.write_turn.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
    }
    if (state.outcome) co_return false;
    state.writing = true;
    co_return true;
}

void give_back_write_turn(SessionState& state) {
    state.writing = false;
    state.write_turn.cancel();
}

// Writes all of `bytes` in the socket's turn; false when the session ended.
asio::awaitable<bool> send(SessionState& state, std::string_view bytes) {
    if (bytes.empty()) co_return !state.outcome;
    if (!co_await take_write_turn(state)) co_return false;
    std::error_code error;
    co_await asio::async_write(state.socket, asio::buffer(bytes.data(), bytes.size()),
                               asio::redirect_error(asio::use_awaitable, error));
    give_back_write_turn(state);
    if (state.outcome) co_return false;
    if (error) {
        state.end(network_failure(error));
        co_return false;
    }
    co_return true;
}

asio::awaitable<void> network_to_output(std::shared_ptr<SessionState> state, vorlinth_ssh::TerminalOutput& output) {
    std::vector<char> buffer(kBufferBytes);
    std::string application;
    std::string replies;
    while (!state->outcome) {
        std::error_code error;
        const std::size_t length = co_await state->socket.async_read_some(
            asio::buffer(buffer.data(), buffer.size()), asio::redirect_error(asio::use_awaitable, error));
        if (state->outcome) co_return;
        if (error == asio::error::eof) {
            state->end({});
            co_return;
        }
        if (error) {
            state->end(network_failure(error));
            co_return;
        }
        application.clear();
        replies.clear();
        auto received = state->negotiator.receive(std::string_view(buffer.data(), length), application, replies,
                                                  state->terminal_type, state->columns, state->rows);
        if (!received) {
            state->end(std::unexpected(std::move(received).error()));
            co_return;
        }
        if (!co_await send(*state, replies)) co_return;
        if (application.empty()) continue;
        auto written = co_await vorlinth_local::write_terminal_output(
            output, std::as_bytes(std::span<const char>(application.data(), application.size())));
        if (state->outcome) co_return;
        if (!written) {
            state->end(std::unexpected(TelnetError::network(std::move(written).error())));
            co_return;
        }
    }
}

// The end of the input closes our sending half once queued writes are out.
asio::awaitable<void> half_close(SessionState& state) {
    if (!co_await take_write_turn(state)) co_return;
    std::error_code error;
    state.socket.shutdown(tcp::socket::shutdown_send, error);
    give_back_write_turn(state);
    if (error) state.end(network_failure(error));
}

asio::awaitable<void> input_to_network(std::shared_ptr<SessionState> state, vorlinth_ssh::TerminalInput& input) {
    std::vector<std::byte> buffer(kBufferBytes, std::byte{0});
    while (!state->outcome) {
        auto read = co_await input.read_some(std::span<std::byte>(buffer));
        if (state->outcome) co_return;
        if (!read) {
            state->end(std::unexpected(TelnetError::network(std::move(read).error())));
            co_return;
        }
        const std::size_t length = std::min(*read, buffer.size());
        if (length == 0) {
            co_await half_close(*state);
            co_return;
        }
        const auto chunk = std::span<const std::byte>(buffer.data(), length);
        if (std::find(chunk.begin(), chunk.end(), kTelnetEscapeByte) != chunk.end()) {
            state->end(std::unexpected(TelnetError::cancelled()));
            co_return;
        }
        const auto escaped = escape_telnet_data(std::string_view(reinterpret_cast<const char*>(chunk.data()), length));
        if (!co_await send(*state, escaped)) co_return;
    }
}

asio::awaitable<void> sizes_to_network(std::shared_ptr<SessionState> state, vorlinth_ssh::TerminalSizeReceiver sizes) {
    while (!state->outcome) {
        auto size = co_await sizes.changed(state->stop_sizes);
        if (state->outcome || !size) co_return;
        auto columns = validate_terminal_dimension(size->columns);
        auto rows = validate_terminal_dimension(size->rows);
        if (!columns || !rows) {
            state->end(std::unexpected(columns ? std::move(rows).error() : std::move(columns).error()));
            co_return;
        }
        state->columns = *columns;
        state->rows = *rows;
        // Without NAWS the size waits for the server's DO NAWS.
        if (state->negotiator.local_enabled().test(kOptionNaws) &&
            !co_await send(*state, telnet_naws_message(*columns, *rows)))
            co_return;
    }
}

asio::awaitable<void> wait_for_wake(SessionState& state) {
    std::error_code ignored;
    state.wake.expires_at(asio::steady_timer::time_point::max());
    co_await state.wake.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
}

asio::awaitable<Outcome> relay(std::shared_ptr<SessionState> state, vorlinth_ssh::TerminalSizeReceiver sizes,
                               vorlinth_ssh::TerminalInput& input, vorlinth_ssh::TerminalOutput& output,
                               vorlinth_ssh::CancellationToken cancel) {
    auto executor = co_await asio::this_coro::executor;
    auto registration = cancel.on_cancel([state, executor] {
        asio::post(executor, [state] { state->end(std::unexpected(TelnetError::cancelled())); });
    });
    {
        TelnetNegotiator& negotiator = state->negotiator;
        const std::string offer = telnet_initial_negotiation(negotiator);
        co_await send(*state, offer);
    }
    std::array<asio::cancellation_signal, 3> signals;
    auto finished = [state](std::exception_ptr failure) {
        --state->running;
        if (failure)
            state->end(std::unexpected(TelnetError::network(
                IoError::custom(std::errc::io_error, vorlinth_local::describe_task_failure(failure)))));
        state->wake.cancel();
    };
    if (!state->outcome) {
        state->running = 3;
        asio::co_spawn(executor, network_to_output(state, output),
                       asio::bind_cancellation_slot(signals[0].slot(), finished));
        asio::co_spawn(executor, input_to_network(state, input),
                       asio::bind_cancellation_slot(signals[1].slot(), finished));
        asio::co_spawn(executor, sizes_to_network(state, std::move(sizes)),
                       asio::bind_cancellation_slot(signals[2].slot(), finished));
    }
    while (!state->outcome)
        co_await wait_for_wake(*state);
    registration = {};
    state->stop_sizes.cancel();
    for (auto& signal : signals)
        signal.emit(asio::cancellation_type::terminal);
    std::error_code ignored;
    state->socket.cancel(ignored);
    while (state->running > 0)
        co_await wait_for_wake(*state);
    state->socket.close(ignored);
    co_return std::move(*state->outcome);
}

}  // namespace

asio::awaitable<std::expected<void, TelnetError>> run_telnet_session(
    tcp::socket stream, std::string terminal_type, TerminalSize initial, vorlinth_ssh::TerminalSizeReceiver sizes,
    vorlinth_ssh::TerminalInput& input, vorlinth_ssh::TerminalOutput& output, vorlinth_ssh::CancellationToken cancel) {
    auto columns = validate_terminal_dimension(initial.columns);
    auto rows = validate_terminal_dimension(initial.rows);
    if (!columns) co_return std::unexpected(std::move(columns).error());
    if (!rows) co_return std::unexpected(std::move(rows).error());
    auto strand = asio::make_strand(co_await asio::this_coro::executor);
    auto state = std::make_shared<SessionState>(std::move(stream), strand, std::move(terminal_type), initial);
    co_return co_await asio::co_spawn(strand, relay(state, std::move(sizes), input, output, std::move(cancel)),
                                      asio::use_awaitable);
}

}  // namespace vorlinth_telnet
