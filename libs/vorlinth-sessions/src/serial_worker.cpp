#include "vorlinth_sessions/serial_worker.hpp"

#include <asio/this_coro.hpp>
#include <utility>

#include "vorlinth_sessions/byte_pipe.hpp"
#include "vorlinth_sessions/connection_failure.hpp"
#include "vorlinth_sessions/input_pump.hpp"
#include "vorlinth_sessions/task_handle.hpp"

namespace vorlinth_sessions {

asio::awaitable<void> run_serial_worker(vorlinth_serial::SerialSettings settings, std::shared_ptr<GuiContext> gui,
                                        vorlinth_ssh::CancellationToken cancel, QueueReceiver<InputChunk> input,
                                        SerialEventSender events, asio::any_io_executor blocking,
                                        vorlinth_serial::SerialPortOpener opener) {
    const auto tell = [&events, &gui](SerialEvent event) { send_serial_event(events, gui.get(), std::move(event)); };
    tell(serial_events::Connecting{});

    // A cancellation while the port opens is a failure like the others:
    // the session never started.
    auto port = co_await vorlinth_serial::open_serial_session_port(std::move(settings), std::move(blocking), cancel,
                                                                   std::move(opener));
    if (!port) {
        tell(serial_events::Failed{connection_error_text(port.error())});
        co_return;
    }
    tell(serial_events::Connected{});

    auto [pump_end, session_input] = make_byte_pipe();
    auto pump = spawn_task(co_await asio::this_coro::executor,
                           run_terminal_input_pump(std::move(pump_end), cancel, std::move(input)));
    auto output = new_serial_output_sink(events, gui, cancel);
    auto ended = co_await vorlinth_serial::relay_serial_session(std::move(*port), *session_input, *output, cancel);
    pump.abort();
    output.reset();
    session_input.reset();

    if (ended || cancel.is_cancelled()) {
        tell(serial_events::Closed{});
    } else {
        tell(serial_events::Failed{connection_error_text(ended.error())});
    }
}

}  // namespace vorlinth_sessions
