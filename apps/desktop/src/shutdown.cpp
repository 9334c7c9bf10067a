// The app's half of the shutdown: what is saved and stopped, in order.
#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "vorlinth_desktop/desktop_app.hpp"
#include "vorlinth_desktop/exit_trace.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"

namespace vorlinth_desktop {

void DesktopApp::shutdown() {
    if (shut_down_) return;
    shut_down_ = true;
    // No account workers or trigger history exist yet to stop or write.
    save_prefs_step();
    {
        const ExitTraceStep step = exit_trace_step("save session logs");
        save_session_logs_at_exit();
        exit_trace_step_end(step);
    }
    stop_sessions_and_runtime();
}

void DesktopApp::save_session_logs_at_exit() {
    const std::uint64_t now = vorlinth_vault_service::now_unix_ms();
    std::vector<vorlinth_vault_service::FinishedSession> finished;
    for (const OpenSession& session : session_registry.sessions) {
        if (!session.host_id) continue;
        // A clock set back during the session must not lose the log.
        finished.push_back({.reason = "app exit",
                            .exit_code = std::nullopt,
                            .content = session.transcript,
                            .host_id = *session.host_id,
                            .started_at_ms = std::min(session.started_at_ms, now),
                            .ended_at_ms = now});
    }
    save_session_logs(finished);
}

void DesktopApp::save_prefs_step() {
    const ExitTraceStep step = exit_trace_step("save prefs");
    if (auto saved = vorlinth_desktop_prefs::save_ui_prefs(prefs_snapshot()); !saved) {
        // The window closes either way, but a user whose settings vanish
        // should be able to find out why.
        fmt::print(stderr, "preferences not saved: {}\n", saved.error().message());
    }
    exit_trace_step_end(step);
}

void DesktopApp::stop_sessions_and_runtime() {
    const ExitTraceStep step = exit_trace_step("stop sessions and runtime");
    if (runtime_) {
        std::optional<vorlinth_sessions::NativeRuntime> runtime = std::move(runtime_);
        runtime_.reset();
        runtime->shutdown(vorlinth_sessions::kNativeShutdownLimit);
    }
    runtime_shut_down_ = true;
    exit_trace_step_end(step);
}

}  // namespace vorlinth_desktop
