#include "vorlinth_sessions/session_spawners.hpp"

namespace vorlinth_sessions {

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
    // The worker lives until its token is cancelled or its shell ends; the
    // handle is how the session stops it, so the task needs no keeper.
    return std::move(handle);
}

}  // namespace vorlinth_sessions
