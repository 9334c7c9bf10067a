// The debounced save of the workspace layout into "ui.json".
#include "vorlinth_desktop/workspace/layout_save.hpp"

#include "vorlinth_desktop/app/desktop_app.hpp"

namespace vorlinth_desktop {

LayoutSnapshot layout_snapshot(const DesktopApp& app) {
    return {.terminal_layouts = app.kept.terminal_layouts,
            .desktop_tabs = app.kept.desktop_tabs,
            .split_active = app.terminal_split.active,
            .split_left = app.terminal_split.left,
            .split_right = app.terminal_split.right};
}

std::optional<double> LayoutSaveSchedule::step(const LayoutSnapshot& snapshot, double now,
                                               const std::function<bool()>& save) {
    // The first look sees the layout just read from "ui.json": nothing to
    // write.
    if (!saved_) {
        saved_ = snapshot;
        return std::nullopt;
    }
    if (*saved_ != snapshot) {
        saved_ = snapshot;
        pending_ = true;
        due_ = now + kLayoutSaveDelaySeconds;
    }
    if (!pending_) return std::nullopt;
    if (now < due_) return due_ - now;
    // The save stays pending until it works: clearing it first would leave
    // a failed write unretried until the layout changed again.
    if (save()) {
        pending_ = false;
        return std::nullopt;
    }
    due_ = now + kLayoutSaveRetrySeconds;
    return kLayoutSaveRetrySeconds;
}

void run_layout_save(DesktopApp& app, ui_toolkit::Ui& ui) {
    const auto again = app.layout_save.step(layout_snapshot(app), ui.time(), [&] { return app.save_prefs(); });
    if (again) ui.request_repaint_after(*again);
}

}  // namespace vorlinth_desktop
