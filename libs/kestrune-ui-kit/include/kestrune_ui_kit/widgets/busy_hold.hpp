#pragma once

#include "ui_toolkit/ui.hpp"

namespace kestrune_ui_kit {

// How long a retry's busy look stays at least, on the input clock.
inline constexpr double kBusyHoldSeconds = 1.0;

// Keeps a short job's busy look on screen for a moment: a retry that fails
// at once (no network, an address that does not resolve) would otherwise
// flash for a frame and leave the same failure, as if the button did
// nothing. The moment is counted from the first frame that shows the busy
// look, so a slow frame after the press does not eat it.
class BusyHold {
public:
    void start() {
        started_ = true;
        since_ = -1;
    }
    // Whether the busy look is shown this frame; asks for the frame that
    // ends the hold.
    bool held(ui_toolkit::Ui& ui) {
        if (!started_) return false;
        const double now = ui.time();
        if (since_ < 0) since_ = now;
        if (now >= since_ + kBusyHoldSeconds) {
            started_ = false;
            return false;
        }
        ui.request_repaint_after(since_ + kBusyHoldSeconds - now);
        return true;
    }

private:
    bool started_ = false;
    double since_ = -1;
};

}  // namespace kestrune_ui_kit
