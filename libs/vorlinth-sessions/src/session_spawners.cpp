#include "vorlinth_sessions/session_spawners.hpp"

#include "vorlinth_sessions/sftp_worker.hpp"
#include "vorlinth_sessions/ssh_worker.hpp"

namespace vorlinth_sessions {

namespace {

// Spawns the worker that `make_task` builds from its ends and hands back the
// screen's end of the pair.
template <class Handle, class Ends, class MakeTask>
std::expected<Handle, SessionsError> spawn_host_worker(const SessionRuntimeContext& context,
                                                       std::pair<Handle, Ends> ends, MakeTask make_task) {
    // The worker reads the host, its jump chain and identities from the
    // data file.
    if (!context.vault) return std::unexpected(SessionsError::of(SessionsError::Kind::NoDataFile));
    auto runtime = context.take_runtime();
    if (!runtime) {
        return std::unexpected(runtime.error());
    }
    auto task = (*runtime)->spawn(make_task(std::move(ends.second)));
    if (!task) {
        return std::unexpected(std::move(task.error()));
    }
    return std::move(ends.first);
}

}  // namespace

// A worker lives until its token is cancelled or its session ends; the
// handle is how the screen stops it, so no task needs a keeper.

std::expected<TerminalSessionHandle, SessionsError> spawn_local_terminal(const NativeRuntime& runtime,
                                                                         vorlinth_local::LocalTerminalSpec spec,
                                                                         bool elevated, SessionEventSender events,
                                                                         std::shared_ptr<GuiContext> gui,
                                                                         ElevationAccess elevation) {
    auto [handle, ends] = make_terminal_session();
    auto task = runtime.spawn(run_local_terminal_worker(std::move(events), std::move(spec), std::move(gui), ends.cancel,
                                                        std::move(ends.input), std::move(ends.size), elevated,
                                                        runtime.blocking_executor(), std::move(elevation)));
    if (!task) {
        return std::unexpected(std::move(task.error()));
    }
    return std::move(handle);
}

std::expected<TerminalSessionHandle, SessionsError> spawn_ssh_terminal(
    const SessionRuntimeContext& context, const vorlinth_domain::Uuid& host_id, SessionEventSender events,
    std::shared_ptr<GuiContext> gui, std::optional<vorlinth_domain::Uuid> ask_password_again) {
    return spawn_host_worker(context, make_terminal_session(), [&](TerminalWorkerEnds ends) {
        return run_ssh_terminal_worker(SshWorkerInputs{std::move(events), context.vault, context.secrets,
                                                       context.known_hosts, std::move(gui), context.ssh_runtime,
                                                       std::move(ends), host_id, ask_password_again});
    });
}

std::expected<SftpSessionHandle, SessionsError> spawn_sftp_session(const SessionRuntimeContext& context,
                                                                   const vorlinth_domain::Uuid& host_id,
                                                                   SftpEventSender events,
                                                                   std::shared_ptr<GuiContext> gui) {
    return spawn_host_worker(context, make_sftp_session(), [&](SftpWorkerEnds ends) {
        return run_sftp_worker(SftpWorkerInputs{std::move(events), context.vault, context.secrets,
                                                context.known_hosts, std::move(gui), context.ssh_runtime,
                                                std::move(ends), host_id});
    });
}

}  // namespace vorlinth_sessions
