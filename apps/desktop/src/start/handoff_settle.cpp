#include "vorlinth_desktop/start/handoff_settle.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "kestrune_ui_kit/startup/handoff_trace.hpp"

namespace vorlinth_desktop {
namespace {

void saturating_increment(std::uint32_t& counter) {
    if (counter < std::numeric_limits<std::uint32_t>::max()) ++counter;
}

// A presented cover that lags the window by a pixel (rounding of a
// fractional scale) counts as the window's size.
bool sizes_match(const kestrune_ui_kit::PresentRecord& r) {
    return std::abs(r.surface_width - r.window_width) <= 1 && std::abs(r.surface_height - r.window_height) <= 1;
}

}  // namespace

HandoffSettle::HandoffSettle(double now, const std::optional<kestrune_ui_kit::PresentRecord>& presented)
    : start_(now), last_count_(presented ? presented->count : 0) {
    // The per-pass trace lines follow the hand-off's first seconds.
    kestrune_ui_kit::handoff_trace_mark_origin();
}

bool HandoffSettle::update(bool reached, double now, const std::optional<kestrune_ui_kit::PresentRecord>& presented) {
    const double elapsed = now - start_;
    saturating_increment(frames_);
    if (presented && presented->count != last_count_) {
        last_count_ = presented->count;
        change_seen_ = true;
        if (last_reached_ && sizes_match(*presented)) {
            saturating_increment(stable_frames_);
        } else {
            stable_frames_ = 0;
        }
    }
    last_reached_ = reached;
    bool ready = false;
    if (reached) {
        saturating_increment(reached_frames_);
        ready = change_seen_ ? stable_frames_ >= 2 : frames_ >= 4 && reached_frames_ >= 3 && elapsed >= 0.150;
    } else {
        reached_frames_ = 0;
    }
    ready = ready || (elapsed >= 1.0 && frames_ >= 3);
    kestrune_ui_kit::handoff::trace_handoff({.frame = frames_,
                                             .elapsed_ms = static_cast<std::uint64_t>(std::max(elapsed, 0.0) * 1000),
                                             .reached = reached,
                                             .settled = stable_frames_,
                                             .probed = change_seen_,
                                             .last_paint = presented,
                                             .ready = ready});
    return ready;
}

}  // namespace vorlinth_desktop
