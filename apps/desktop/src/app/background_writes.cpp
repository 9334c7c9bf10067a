// The files the program's window hands to writer threads ("ui.json",
// "triggers.json", "trigger-history.json"), and each frame's look at how
// their writes ended.
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/triggers/trigger_page_model.hpp"
#include "vorlinth_triggers/history.hpp"
#include "vorlinth_triggers/trigger_file_texts.hpp"

namespace vorlinth_desktop {

void DesktopApp::write_in_background() {
    writes_in_background = true;
    triggers.write_history = [this](const vorlinth_triggers::History& history,
                                    const std::optional<std::filesystem::path>& file) {
        trigger_history_writer.queue([history, file] { return vorlinth_triggers::save_trigger_history(history, file); });
    };
}

void DesktopApp::take_in_background_writes(ui_toolkit::Ui& ui) {
    if (!writers_wakers_set_) {
        // Held weakly: a writer may end after the window.
        const auto wake = [signal = ui.ctx().repaint_handle()] {
            if (auto alive = signal.lock()) alive->request();
        };
        prefs_writer.set_waker(wake);
        trigger_rules_writer.set_waker(wake);
        trigger_history_writer.set_waker(wake);
        writers_wakers_set_ = true;
    }
    take_in_trigger_rules_writes(triggers, trigger_rules_writer);
    if (auto history = trigger_history_writer.take_outcomes();
        !history.empty() && !history.back().result && history.back().save == trigger_history_writer.last_queued())
        vorlinth_triggers::history_write_failed(triggers,
                                                vorlinth_triggers::triggers_error_text(history.back().result.error()),
                                                trigger_clock->monotonic_now());
    auto outcomes = prefs_writer.take_outcomes();
    // The latest write decides: one that worked holds every change before it.
    if (outcomes.empty() || outcomes.back().result) return;
    report_prefs_failure(outcomes.back().result.error());
    // A record queued after the failed one tells its own outcome.
    if (outcomes.back().save == prefs_writer.last_queued()) prefs_save.retry(ui.time());
}

}  // namespace vorlinth_desktop
