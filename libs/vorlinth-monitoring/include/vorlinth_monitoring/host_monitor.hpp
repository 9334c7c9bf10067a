#pragma once

#include <asio/awaitable.hpp>
#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>

#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_monitoring/collection_deadline.hpp"
#include "vorlinth_monitoring/monitor_sample.hpp"
#include "vorlinth_sessions/gui_context.hpp"
#include "vorlinth_sessions/native_runtime.hpp"
#include "vorlinth_sessions/semaphore.hpp"
#include "vorlinth_sessions/task_handle.hpp"
#include "vorlinth_sessions/watch_cell.hpp"
#include "vorlinth_ssh/cancellation.hpp"
#include "vorlinth_ssh/channels/ssh_channel.hpp"

namespace vorlinth_monitoring {

// The rest between the end of one collection and the start of the next.
inline constexpr std::chrono::seconds kCollectionRest{5};

// The times a host monitor's tasks keep and the clock their samples are
// stamped with; tests shorten the times and give a clock of their own.
struct MonitorTimings {
    MonitorClock::duration deadline = kCollectionDeadline;
    MonitorClock::duration rest = kCollectionRest;
    MonitorClock::duration max_age = kMaxSampleAge;
    std::function<SampleClocks()> clocks = clocks_now;
};

using MonitorStateWriter = vorlinth_sessions::WatchWriter<MonitorState>;
using MonitorStateReader = vorlinth_sessions::WatchReader<MonitorState>;
using MonitorCommandWriter = vorlinth_sessions::WatchWriter<MonitorCommand>;
using MonitorCommandReader = vorlinth_sessions::WatchReader<MonitorCommand>;

// One host's monitor as the GUI keeps it (by pointer: it never moves).
// Dropping it stops the monitor: the collection token is cancelled and the
// collection task aborted, then the expiry token and the expiry task; the
// cells' ends go last.
class MonitorHandle {
public:
    MonitorHandle(MonitorStateReader state_reader, MonitorCommandWriter commands,
                  vorlinth_ssh::CancellationToken collector_token, vorlinth_sessions::TaskHandle collector_task,
                  vorlinth_sessions::TaskHandle expiry_task, vorlinth_ssh::CancellationToken expiry_token)
        : state_reader(std::move(state_reader)),
          commands(std::move(commands)),
          collector_token(std::move(collector_token)),
          collector_task(std::move(collector_task)),
          expiry_task(std::move(expiry_task)),
          expiry_token(std::move(expiry_token)) {}
    MonitorHandle(MonitorHandle&&) = delete;
    MonitorHandle& operator=(MonitorHandle&&) = delete;
    MonitorHandle(const MonitorHandle&) = delete;
    ~MonitorHandle() { stop(); }

    // A monitor is running while its collection task has not finished.
    bool running() const { return !collector_task.is_finished(); }

    MonitorStateReader state_reader;
    MonitorCommandWriter commands;
    vorlinth_ssh::CancellationToken collector_token;
    vorlinth_sessions::TaskHandle collector_task;
    vorlinth_sessions::TaskHandle expiry_task;
    vorlinth_ssh::CancellationToken expiry_token;
    // The session whose connection it collects over.
    vorlinth_domain::Uuid source_session;

private:
    void stop() const {
        collector_token.cancel();
        collector_task.abort();
        expiry_token.cancel();
        expiry_task.abort();
    }
};

// Starts a host monitor's two tasks on the runtime: the collection task
// over `connection` (its token a child of `session_token`) and the sample
// expiry task. Its source session is for the caller to fill in.
std::expected<std::unique_ptr<MonitorHandle>, vorlinth_sessions::SessionsError> spawn_host_monitor(
    const vorlinth_sessions::NativeRuntime& runtime, vorlinth_ssh::SshCommandHandle connection,
    const vorlinth_ssh::CancellationToken& session_token, vorlinth_sessions::Semaphore limiter,
    std::shared_ptr<vorlinth_sessions::GuiContext> ui, MonitorTimings timings = {});

// Collects, rests and follows the commands until it is stopped, paused
// into a session end, or its handle goes.
asio::awaitable<void> collection_task(MonitorCommandReader commands, vorlinth_ssh::SshCommandHandle connection,
                                      vorlinth_ssh::CancellationToken token, vorlinth_sessions::Semaphore limiter,
                                      MonitorStateWriter state, std::shared_ptr<vorlinth_sessions::GuiContext> ui,
                                      MonitorTimings timings);

// Removes samples as they reach the age limit; ends once the monitor is
// stopped or disconnected and its queue is empty.
asio::awaitable<void> sample_expiry_task(MonitorStateWriter writer, MonitorStateReader reader,
                                         vorlinth_ssh::CancellationToken token, MonitorTimings timings);

// A copy of the state under the read lock: the samples shared, nothing
// marked as seen.
MonitorSnapshot read_monitor_snapshot(const MonitorHandle& handle);
// The newest sample, or none.
SharedSample read_latest_raw_snapshot(const MonitorHandle& handle);
// The status as it stands.
MonitorStatus read_monitor_status(const MonitorHandle& handle);

// Writes a command while the collection task still reads them; otherwise
// it is dropped without notice. Whether it was written.
bool send_monitor_command(const MonitorHandle& handle, MonitorCommand command);

}  // namespace vorlinth_monitoring
