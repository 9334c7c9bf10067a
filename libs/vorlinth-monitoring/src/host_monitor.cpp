// A host monitor's start and what the GUI reads of it and writes into it.
#include "vorlinth_monitoring/host_monitor.hpp"

namespace vorlinth_monitoring {

// Starts two tasks that share one state cell: one expires samples, the other collects them. On
// success the handle owns both tasks, their tokens, the state reader and the command writer; on
// failure the caller gets the error and no handle.
std::expected<std::unique_ptr<MonitorHandle>, vorlinth_sessions::SessionsError> spawn_host_monitor(
    const vorlinth_sessions::NativeRuntime& runtime, vorlinth_ssh::SshCommandHandle connection,
    const vorlinth_ssh::CancellationToken& session_token, vorlinth_sessions::Semaphore limiter,
    std::shared_ptr<vorlinth_sessions::GuiContext> ui, MonitorTimings timings) {
    // Closing the session cancels the collector; cancelling the collector
    // leaves the session alone.
    vorlinth_ssh::CancellationToken collector_token = session_token.child();
    auto [state_writer, state_reader] = vorlinth_sessions::watch_cell(MonitorState{});
    // The expiry task outlives a session's end, so its token is its own.
    vorlinth_ssh::CancellationToken expiry_token;
    // This task gets clones because the originals are still needed: the writer moves into the
    // collector and the reader into the handle.
    auto expiry_task = runtime.spawn(
        sample_expiry_task(state_writer.clone(), state_reader.clone(), expiry_token, timings));
    if (!expiry_task) return std::unexpected(expiry_task.error());
    // The cell starts at Run, so the collector has a command to read before the GUI has sent one.
    auto [command_writer, command_reader] = vorlinth_sessions::watch_cell(MonitorCommand::Run);
    auto collector_task =
        runtime.spawn(collection_task(std::move(command_reader), std::move(connection), collector_token,
                                      std::move(limiter), std::move(state_writer), std::move(ui), std::move(timings)));
    if (!collector_task) {
        // The expiry task is already running at this point and no handle will exist to stop it, so
        // it has to be ended here.
        expiry_token.cancel();
        expiry_task->abort();
        return std::unexpected(collector_task.error());
    }
    return std::make_unique<MonitorHandle>(std::move(state_reader), std::move(command_writer),
                                           std::move(collector_token), std::move(*collector_task),
                                           std::move(*expiry_task), std::move(expiry_token));
}

// Takes all three fields in a single read, so they belong to the same state; separate calls could
// fall on either side of an update. The recent samples are copied out, which makes this the
// costliest of the three readers.
MonitorSnapshot read_monitor_snapshot(const MonitorHandle& handle) {
    return handle.state_reader.read([](const MonitorState& state) {
        return MonitorSnapshot{.recent_samples = {state.recent_samples.begin(), state.recent_samples.end()},
                               .latest_sample = state.latest_sample,
                               .collection_status = state.collection_status};
    });
}

SharedSample read_latest_raw_snapshot(const MonitorHandle& handle) {
    return handle.state_reader.read([](const MonitorState& state) { return state.latest_sample; });
}

MonitorStatus read_monitor_status(const MonitorHandle& handle) {
    return handle.state_reader.read([](const MonitorState& state) { return state.collection_status; });
}

bool send_monitor_command(const MonitorHandle& handle, MonitorCommand command) {
    // The only reader was moved into the collector task, so none left means that task has let go
    // of it. A true result says the command was put in the cell, not that it was carried out.
    if (!handle.commands.has_reader()) return false;
    handle.commands.send(command);
    return true;
}

}  // namespace vorlinth_monitoring
