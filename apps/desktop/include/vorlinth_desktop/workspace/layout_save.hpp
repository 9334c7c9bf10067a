#pragma once

#include <functional>
#include <optional>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop_prefs/workspace/desktop.hpp"
#include "vorlinth_desktop_prefs/workspace/settings.hpp"

namespace vorlinth_desktop {

class DesktopApp;

// How long the workspace layout stays unchanged before it is written, and
// how long a failed write waits before it is tried again.
inline constexpr double kLayoutSaveDelaySeconds = 0.35;
inline constexpr double kLayoutSaveRetrySeconds = 2.0;

// What the workspace layout is made of, compared field by field. Until the
// live workspace exists, its stored records and the session split stand for
// it.
struct LayoutSnapshot {
    vorlinth_desktop_prefs::workspace::Settings terminal_layouts;
    vorlinth_desktop_prefs::workspace::Desktop desktop_tabs;
    bool split_active = false;
    std::size_t split_left = 0;
    std::size_t split_right = 0;
    friend bool operator==(const LayoutSnapshot&, const LayoutSnapshot&) = default;
};

LayoutSnapshot layout_snapshot(const DesktopApp& app);

// The debounced save of the layout: a change schedules a save 0.35 s later,
// and each further change moves it (the first look only records it), so a burst of changes (a divider
// dragged for seconds) is written once, after it ends. A save that fails
// stays pending and is tried again every 2 s until one succeeds; the save
// itself reports its first failure.
class LayoutSaveSchedule {
public:
    // One frame's look at the layout at `now` (seconds); `save` writes the
    // preferences and tells whether it worked. The seconds after which the
    // frame must come back, while a save is pending.
    std::optional<double> step(const LayoutSnapshot& snapshot, double now, const std::function<bool()>& save);

    bool pending() const { return pending_; }

private:
    std::optional<LayoutSnapshot> saved_{};
    bool pending_ = false;
    double due_ = 0;
};

// The end-of-frame step: the app's layout against its schedule, with a
// repaint asked for while a save waits.
void run_layout_save(DesktopApp& app, ui_toolkit::Ui& ui);

}  // namespace vorlinth_desktop
