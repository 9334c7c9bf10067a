// The app's half of the shutdown: what is saved and stopped, in order.
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>
#include <vector>

#include "kestrune_ui_kit/account/account_service.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/start/exit_trace.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"

namespace vorlinth_desktop {

void DesktopApp::shutdown() {
    if (shut_down_) return;
    shut_down_ = true;
    {
        // The account workers are told first and not waited for: each ends
        // after its current step, and none holds anything the saves need.
        const ExitTraceStep step = exit_trace_step("stop account services");
        kestrune_ui_kit::account::stop_account_services();
        exit_trace_step_end(step);
    }
    // A webhook address still being typed is the rule's now; the trigger
    // history's runs of the last 3 seconds are still unsaved. The credential
    // store's answers for the webhook secrets are waited for a little, not
    // for a keyring's question nobody answers.
    const auto secrets_until = std::chrono::steady_clock::now() + kShutdownSecretWait;
    commit_webhook_draft_and_save(triggers, trigger_writer());
    settle_webhook_secret_jobs(triggers, trigger_writer(), secrets_until);
    vorlinth_triggers::flush_trigger_history(triggers);
    trigger_rules_writer.wait();
    trigger_history_writer.wait();
    // The credential store's entries the rules written last no longer name
    // go now, not at a next start that would not know them.
    take_in_trigger_rules_writes(triggers, trigger_rules_writer);
    settle_webhook_secret_jobs(triggers, trigger_writer(), secrets_until);
    save_prefs_step();
    {
        const ExitTraceStep step = exit_trace_step("save session logs");
        save_session_logs_at_exit();
        exit_trace_step_end(step);
    }
    {
        const ExitTraceStep step = exit_trace_step("write the data file");
        wait_for_saves();
        exit_trace_step_end(step);
    }
    stop_sessions_and_runtime();
}

void DesktopApp::save_session_logs_at_exit() {
    std::vector<vorlinth_sessions::SessionLogRecord> records;
    for (auto& session : session_registry.sessions) {
        if (auto record = session.finish("app exit", vault_view.recording_enabled()))
            records.push_back(std::move(*record));
    }
    std::vector<vorlinth_vault_service::FinishedSession> finished;
    for (const auto& record : records)
        finished.push_back(record.finished());
    save_session_logs(finished);
}

void DesktopApp::save_prefs_step() {
    const ExitTraceStep step = exit_trace_step("save prefs");
    // A write still on its way would land after this one and undo it.
    prefs_writer.wait();
    if (auto saved = vorlinth_desktop_prefs::save_ui_prefs(prefs_snapshot()); !saved) {
        // The window closes either way, but a user whose settings vanish
        // should be able to find out why.
        fmt::print(stderr, "preferences not saved: {}\n", saved.error().message());
    }
    exit_trace_step_end(step);
}

void DesktopApp::stop_sessions_and_runtime() {
    const ExitTraceStep step = exit_trace_step("stop sessions and runtime");
    // Dropping a session cancels its worker; the workers then end on the
    // runtime, and the SSH core's network threads after them.
    session_registry.sessions.clear();
    serial_console.disconnect();
    // The SFTP page's worker runs on the same runtime: its handle goes
    // before the runtime it points into.
    if (auto handle = std::exchange(sftp.link.handle, std::nullopt)) handle->cancel.cancel();
    sftp.link.events.reset();
    // The monitors' tasks are stopped while the runtime still runs them.
    monitoring.monitors.clear();
    std::optional<vorlinth_sessions::NativeRuntime> runtime = std::move(runtime_);
    runtime_.reset();
    if (runtime) runtime->shutdown(vorlinth_sessions::kNativeShutdownLimit);
    // A connection still starting completes on an SSH thread into the
    // worker's executor: those threads end before the workers' runtime is
    // freed, and so does the SSH core when nothing else holds it.
    if (session_registry.ssh_runtime) {
        session_registry.ssh_runtime->stop();
        session_registry.ssh_runtime.reset();
    }
    runtime.reset();
    runtime_shut_down_ = true;
    exit_trace_step_end(step);
}

}  // namespace vorlinth_desktop
