// The debounced save of the preferences into "ui.json".
#include "vorlinth_desktop/app/prefs_save.hpp"

#include "vorlinth_desktop/app/desktop_app.hpp"

namespace vorlinth_desktop {

std::optional<double> PrefsSaveSchedule::step(const vorlinth_desktop_prefs::UiPrefs& snapshot, double now,
                                              const std::function<bool()>& save) {
    // The first look sees the preferences just read from "ui.json": nothing
    // to write.
    if (!saved_) {
        saved_ = snapshot;
        return std::nullopt;
    }
    if (*saved_ != snapshot) {
        saved_ = snapshot;
        pending_ = true;
        due_ = now + kPrefsSaveDelaySeconds;
    }
    if (!pending_) return std::nullopt;
    if (now < due_) return due_ - now;
    // The save stays pending until it works: clearing it first would leave
    // a failed write unretried until the preferences changed again.
    if (save()) {
        pending_ = false;
        return std::nullopt;
    }
    due_ = now + kPrefsSaveRetrySeconds;
    return kPrefsSaveRetrySeconds;
}

void PrefsSaveSchedule::written(const vorlinth_desktop_prefs::UiPrefs& snapshot) {
    // The file now holds `snapshot`: only a change made after it is left.
    saved_ = snapshot;
    pending_ = false;
}

void PrefsSaveSchedule::retry(double now) {
    pending_ = true;
    due_ = now + kPrefsSaveRetrySeconds;
}

void run_prefs_save(DesktopApp& app, ui_toolkit::Ui& ui) {
    app.take_in_background_writes(ui);
    // A divider dragged across the workspace is written once, when it is let go.
    if (app.workspace.layout_dragging) return;
    const auto again = app.prefs_save.step(app.prefs_snapshot(), ui.time(), [&] { return app.save_prefs(); });
    if (again) ui.request_repaint_after(*again);
}

}  // namespace vorlinth_desktop
