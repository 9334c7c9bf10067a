#include "vorlinth_sessions/local_worker.hpp"

#include <asio/post.hpp>
#include <asio/this_coro.hpp>
#include <optional>
#include <utility>

#include "local_worker_elevated.hpp"
#include "vorlinth_local/local_session.hpp"
#include "vorlinth_local/local_shell.hpp"
#include "vorlinth_sessions/byte_pipe.hpp"
#include "vorlinth_sessions/connection_failure.hpp"
#include "vorlinth_sessions/input_pump.hpp"
#include "vorlinth_sessions/output_sink.hpp"
#include "vorlinth_sessions/task_handle.hpp"

namespace vorlinth_sessions {

namespace {

using vorlinth_local::LocalTerminalError;
using LocalOutcome = std::expected<std::uint32_t, LocalTerminalError>;

// Where the session runs: a shell of this process, or the elevated helper.
struct LocalTransport {
    std::optional<vorlinth_local::SpawnedLocalShell> shell;
    std::unique_ptr<vorlinth_elevation::ElevatedHelper> helper;
};

// The helper ends once its socket is closed; the wait for it to go (and be
// reaped) must not hold a worker thread.
void reap_helper_apart(std::unique_ptr<vorlinth_elevation::ElevatedHelper> helper,
                       const asio::any_io_executor& blocking) {
    if (!helper) return;
    std::error_code ignored;
    helper->socket.close(ignored);
    asio::post(blocking, [helper = std::move(helper)]() mutable { helper.reset(); });
}

// The final event of a run whose session started.
SessionEvent local_final_event(const LocalOutcome& outcome, bool was_cancelled) {
    if (outcome) return session_events::Closed{*outcome};
    if (was_cancelled) return session_events::Closed{0};
    return session_events::Failed{connection_error_text(outcome.error())};
}

}  // namespace

ElevationAccess system_elevation_access() {
    return ElevationAccess{vorlinth_elevation::is_process_elevated(), &vorlinth_elevation::pkexec_launcher};
}

asio::awaitable<void> run_local_terminal_worker(SessionEventSender events, vorlinth_local::LocalTerminalSpec spec,
                                                std::shared_ptr<GuiContext> gui, vorlinth_ssh::CancellationToken cancel,
                                                QueueReceiver<InputChunk> input,
                                                vorlinth_ssh::TerminalSizeReceiver size, bool elevated,
                                                asio::any_io_executor blocking, ElevationAccess elevation) {
    // A session that has gone takes no events; the worker goes on to its end.
    const auto tell = [&events, &gui](SessionEvent event) { send_session_event(events, gui.get(), std::move(event)); };
    tell(session_events::Connecting{});

    LocalTransport transport;
    if (elevated && !elevation.process_elevated) {
        auto opened = co_await local_worker::open_administrator_helper(elevation, cancel);
        if (!opened) {
            if (opened.error().kind() == vorlinth_elevation::ElevationError::Kind::Cancelled) {
                tell(session_events::Closed{0});
            } else {
                tell(session_events::Failed{local_worker::administrator_open_failure(opened.error())});
            }
            co_return;
        }
        transport.helper = std::move(*opened);
    } else {
        auto built =
            vorlinth_local::build_local_shell_command(spec, static_cast<std::uint16_t>(kInitialTerminalSize.columns),
                                                      static_cast<std::uint16_t>(kInitialTerminalSize.rows));
        if (!built) {
            tell(session_events::Failed{connection_error_text(built.error())});
            co_return;
        }
        transport.shell = std::move(*built);
    }
    tell(session_events::Connected{});

    auto [pump_end, session_input] = make_byte_pipe();
    auto pump = spawn_task(co_await asio::this_coro::executor,
                           run_terminal_input_pump(std::move(pump_end), cancel, std::move(input)));
    auto output = new_terminal_output_sink(events, gui, cancel);
    // Not one conditional expression: g++ 12 frees its co_awaited
    // temporaries twice.
    std::optional<LocalOutcome> outcome;
    if (transport.shell) {
        outcome = co_await vorlinth_local::run_local_session(std::move(*transport.shell), *session_input, *output, size,
                                                             cancel);
    } else {
        outcome = co_await local_worker::relay_administrator_shell(*transport.helper, spec, *session_input, *output,
                                                                   size, cancel);
    }

    const bool was_cancelled = cancel.is_cancelled();
    cancel.cancel();
    pump.abort();
    output.reset();
    session_input.reset();
    reap_helper_apart(std::move(transport.helper), blocking);
    tell(local_final_event(*outcome, was_cancelled));
}

}  // namespace vorlinth_sessions
