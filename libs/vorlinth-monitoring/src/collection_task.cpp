// The collection task of one host monitor: collect, rest, follow the
// commands, end with the session.
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/this_coro.hpp>

#include "vorlinth_monitoring/host_monitor.hpp"

namespace vorlinth_monitoring {

namespace {

// An aborted task ends where it stands, without another write.
asio::awaitable<bool> collection_task_aborted() {
    // This asks about the coroutine's own cancellation, which is separate from the token. Both are
    // checked after a race, because an abort must end the task silently while a cancelled token
    // still leaves a status.
    const auto state = co_await asio::this_coro::cancellation_state;
    co_return state.cancelled() != asio::cancellation_type::none;
}

void collection_task_write_status(const MonitorStateWriter& state, MonitorStatus status) {
    state.change([status](MonitorState& value) {
        value.collection_status = status;
        return true;
    });
}

}  // namespace

// Loops over take, collect and rest until a stop, a cancelled token or a gone command handle ends
// it. What it leaves behind depends on the exit: Stopped for a stop command, Disconnected for a
// cancelled token, and no new status when the task is aborted or the handle is gone.
asio::awaitable<void> collection_task(MonitorCommandReader commands, vorlinth_ssh::SshCommandHandle connection,
                                      vorlinth_ssh::CancellationToken token, vorlinth_sessions::Semaphore limiter,
                                      MonitorStateWriter state, std::shared_ptr<vorlinth_sessions::GuiContext> ui,
                                      MonitorTimings timings) {
    using namespace asio::experimental::awaitable_operators;
    using vorlinth_sessions::WatchEnd;
    const auto repaint = [&ui] {
        if (ui) ui->request_repaint();
    };
    ProbeOs os = ProbeOs::Unknown;
    // True marks the next stored sample as the first of a new run. It goes back to true after a
    // pause or a command change, and only a stored sample clears it, so a failed collection leaves
    // it as it was.
    bool fresh_start = true;
    std::optional<MonitorStatus> exit_status;
    while (true) {
        const MonitorCommand command = commands.take();
        if (token.is_cancelled()) {
            exit_status = MonitorStatus::Disconnected;
            break;
        }
        if (command == MonitorCommand::Stop) {
            exit_status = MonitorStatus::Stopped;
            break;
        }
        if (command == MonitorCommand::Pause) {
            collection_task_write_status(state, MonitorStatus::Paused);
            repaint();
            fresh_start = true;
            auto waiting = commands.changed(token);
            const auto changed = co_await std::move(waiting);
            if (changed) continue;
            // Only a stopped watch is reported as a lost session; any other end breaks or returns
            // with the last written status still standing.
            if (changed.error() == WatchEnd::Stopped) exit_status = MonitorStatus::Disconnected;
            if (changed.error() == WatchEnd::Cancelled) co_return;
            break;
        }

        // Run: one collection, abandoned when the command changes or the
        // session ends first (cancellation looked at first, then the
        // command, then the collection).
        vorlinth_ssh::CancellationToken collection_token = token.child();
        auto command_wait = commands.changed(token);
        auto collection = collect_within_deadline(connection, collection_token, os, limiter, timings.deadline);
        auto first = co_await (std::move(command_wait) || std::move(collection));
        // Done whichever side won and ahead of the exits below, so anything still holding the
        // child token learns that this collection is over.
        collection_token.cancel();
        if (co_await collection_task_aborted()) co_return;
        if (token.is_cancelled()) {
            exit_status = MonitorStatus::Disconnected;
            break;
        }
        // The collection can win the race while a new command is already waiting. Its result is
        // then dropped, so no sample is stored after a pause or stop was asked for.
        if (first.index() == 0 || commands.has_unseen()) {
            if (first.index() == 0 && !std::get<0>(first)) {
                if (std::get<0>(first).error() == WatchEnd::Cancelled) co_return;
                break;  // the handle is gone: no status to leave
            }
            fresh_start = true;
            continue;
        }
        auto& outcome = std::get<1>(first);
        if (outcome) {
            state.change([&](MonitorState& value) {
                push_sample(value, std::move(*outcome), fresh_start, timings.clocks(), timings.max_age);
                return true;
            });
            fresh_start = false;
        } else {
            collection_task_write_status(state, failed_with(outcome.error()));
        }
        repaint();

        // The rest is cut short by a command, which the next pass then takes; index 0 is the
        // command, index 1 the clock.
        auto rest_wait = commands.changed(token);
        auto rest = wait_on_steady_clock(timings.rest);
        auto rested = co_await (std::move(rest_wait) || std::move(rest));
        if (co_await collection_task_aborted()) co_return;
        if (token.is_cancelled()) {
            exit_status = MonitorStatus::Disconnected;
            break;
        }
        if (rested.index() == 0) {
            if (!std::get<0>(rested)) {
                if (std::get<0>(rested).error() == WatchEnd::Cancelled) co_return;
                break;
            }
            fresh_start = true;
        }
    }
    if (exit_status) {
        collection_task_write_status(state, *exit_status);
        repaint();
    }
}

}  // namespace vorlinth_monitoring
