// The app's half of the shutdown: what is saved and stopped, in order.
#include <fmt/format.h>

#include <cstdio>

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
        // No sessions exist yet, so no session logs are left to store.
        const ExitTraceStep step = exit_trace_step("save session logs");
        exit_trace_step_end(step);
    }
    stop_sessions_and_runtime();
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
