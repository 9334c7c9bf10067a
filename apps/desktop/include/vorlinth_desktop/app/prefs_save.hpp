#pragma once

#include <functional>
#include <optional>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop_prefs/ui_prefs.hpp"

namespace vorlinth_desktop {

class DesktopApp;

// How long the preferences stay unchanged before they are written, and how
// long a failed write waits before it is tried again.
inline constexpr double kPrefsSaveDelaySeconds = 0.35;
inline constexpr double kPrefsSaveRetrySeconds = 2.0;

// The debounced save of "ui.json": a change of anything the file keeps (the
// workspace layout, the theme, the window's size and place, the hosts'
// systems, ...) schedules a save 0.35 s later, and each further change moves
// it (the first look only records what was read), so a burst of changes (a
// divider or the window's edge dragged for seconds) is written once, after
// it ends, and a change made just before a crash or a kill is not lost. A
// save that fails stays pending and is tried again every 2 s until one
// succeeds; the save itself reports its first failure.
class PrefsSaveSchedule {
public:
    // One frame's look at the preferences at `now` (seconds); `save` writes
    // them and tells whether it worked. The seconds after which the frame
    // must come back, while a save is pending.
    std::optional<double> step(const vorlinth_desktop_prefs::UiPrefs& snapshot, double now,
                               const std::function<bool()>& save);
    // The preferences were written as they are in `snapshot` outside the
    // schedule (a change saved at once): nothing of it is left to write.
    void written(const vorlinth_desktop_prefs::UiPrefs& snapshot);
    // A write handed to another thread failed: it is tried again after the
    // retry delay from `now`.
    void retry(double now);

    bool pending() const { return pending_; }

private:
    std::optional<vorlinth_desktop_prefs::UiPrefs> saved_{};
    bool pending_ = false;
    double due_ = 0;
};

// The end-of-frame step: the app's preferences against its schedule, with a
// repaint asked for while a save waits.
void run_prefs_save(DesktopApp& app, ui_toolkit::Ui& ui);

}  // namespace vorlinth_desktop
